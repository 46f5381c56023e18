// pelham-cli check FILE.tcf: reads a clone data file as the program opens one and reports
// the first file error (exit Exit_Trouble); a readable file then goes through every data
// check, and each error and warning is listed with its sheet, row and reason on standard
// output, their count on standard error (exit Exit_Differ when there is an error). A file that opens only with corrections for the destination is
// reported and, without data errors, exits Exit_Corrections.

#include "CliDocument.h"

#include "model/cmcDataChecks.h"
#include "model/cmcDuplicates.h"

#include <cstdio>

namespace {

// --duplicates: one line for each channel whose frequency and mode, or whose name, an
// earlier channel has; Exit_Differ when there is one.
int ListDuplicates(CliDocument& document) {
    const std::vector<clsDuplicate> found = FindDuplicates(document.Organisation());
    for (const clsDuplicate& duplicate : found) {
        const bool name = duplicate.what == clsDuplicate::What::Name;
        std::printf("group:%d row %d: %s %s, as group:%d row %d\n", duplicate.group, duplicate.row,
                    name ? "name" : "frequency", DuplicateValueText(duplicate).c_str(),
                    duplicate.twinGroup, duplicate.twinRow);
    }
    return found.empty() ? Exit_Ok : Exit_Differ;
}

int RunCheck(const CliArgs& args) {
    if (args.positional.size() != 1) return CliUsageError("check", "check takes one file");
    CliDocument document;
    // The file error, if any, has been shown on standard error already.
    if (int code = document.Open(args, "check", args.positional[0]); code != 0) return code;
    if (args.has("--duplicates")) return ListDuplicates(document);
    // The findings are data, on standard output; their count is for people.
    const std::vector<clsDataFinding> findings = RunDataChecks(document.Organisation());
    int errors = 0;
    for (const clsDataFinding& finding : findings) {
        std::printf("%s\n", CliFindingText(finding).c_str());
        errors += finding.error ? 1 : 0;
    }
    if (!findings.empty())
        std::fprintf(stderr, "%d errors, %d warnings\n", errors, int(findings.size()) - errors);
    if (HasErrors(findings)) return Exit_Differ;
    if (document.Corrections().Any()) {
        std::fprintf(stderr, "%s\n",
                     LoadCorrectionText(loadtext::CheckNote,
                                        {indDestination::Label(document.Destination().Index())})
                         .c_str());
        return Exit_Corrections;
    }
    return 0;
}

const CliRegistration
    registration({"check", "FILE.tcf [--duplicates]", "--duplicates", RunCheck,
                  "Reports file errors, then the data checks. Exit status: 0 no findings\n"
                  "(warnings only included); 1 data errors; 10 no data errors, but the file\n"
                  "opens only with corrections for the destination (listed on standard error);\n"
                  "2 the file cannot be opened or read; 64 a usage error.\n"
                  "--duplicates instead lists the channels whose frequency and mode, or whose\n"
                  "name, an earlier channel has (\"group:G row R: frequency 145.000000 FM, as\n"
                  "group:G row R\"), across all groups; exit 1 when there is one."});

} // namespace
