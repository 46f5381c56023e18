// pelham-cli new [--destination D] OUT.tcf: writes the new document of a destination as the
// program saves it.

#include "CliDocument.h"

namespace {

int RunNew(const CliArgs& args) {
    if (args.positional.size() != (args.value("-o") ? 0u : 1u))
        return CliUsageError("new", "one output file is needed");
    CliDocument document;
    if (int status = document.TakeDestination(args, "new"); status != 0) return status;
    document.New();
    return document.Save(*args.output(0));
}

const CliRegistration registration({"new", "[--destination D] (OUT.tcf | -o OUT.tcf)", "-o=", RunNew,
                                    "Writes the default image of the destination."});

} // namespace
