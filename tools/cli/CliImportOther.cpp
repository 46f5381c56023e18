// pelham-cli import-other FILE.tcf IN [--format auto|generic|bookmarks|scanner|columns]
// [--map frequency=COL,...] [--into group:N | --into last | --new-groups] [--dry-run]
// [-o OUT.tcf]: reads a channel list of another program as File > Import > From Other
// Tools... does. Every row is printed with its notes on standard output, then the summary;
// without --dry-run the rows are imported and the document saved. The exit status says
// whether every row was stored (0), some were left out (4, each named on standard error)
// or none could be (3); --dry-run answers as the import would.

#include "CliCsvOptions.h"
#include "CliExit.h"

#include "catalogue/cmcGTex.h"
#include "files/cmcOtherList.h"
#include "files/cmcTcfFile.h"

#include <cstdio>

namespace {

// Takes the text after the last '/' (the whole path when there is none, since npos + 1 is 0) and
// drops the last extension, so "lists/air.bands.csv" gives "air.bands". A name whose only dot is
// its first character, such as ".air", is kept whole.
std::string baseName(const std::string& path) {
    std::string name = path.substr(path.find_last_of('/') + 1);
    const size_t dot = name.find_last_of('.');
    return dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
}

// Looks the key up in the process's text catalogue and prints the message on standard error. It
// returns the status unchanged, so callers can write return fail(key, status).
int fail(const std::string& key, int status) {
    std::fprintf(stderr, "pelham-cli: %s\n", cmcGTex::Process().GetText(key).c_str());
    return status;
}

// Runs before anything is stored, and prints the same whether or not --dry-run is given. An
// imported row shows its parsed values and the group it goes to. A left-out row shows its
// frequency text as listed, if any, and its listed name. Every row then shows its notes in
// parentheses.
void printPlan(const clsOtherRead& read, const clsOtherPlan& plan, const clsOtherTarget& target) {
    std::printf("format: %s\nmap: %s\n", std::string(OtherFormatName(read.table.format)).c_str(),
                OtherMapText(read.mapping).c_str());
    for (const clsOtherPlanRow& row : plan.rows) {
        if (row.empty) continue; // counted in the summary
        std::printf("%d:", row.line);
        if (row.imported) {
            std::printf(" %s \"%s\" %s %s %s %s %s", CsvFormatMegahertz(row.hertz, '.').c_str(),
                        row.name.c_str(), row.mode.c_str(), row.step.c_str(), row.tone.c_str(),
                        row.duplex.c_str(), row.skip.c_str());
            if (row.priority == "ON") std::printf(" PRIO");
            std::printf(" [%s]", OtherRowGroupName(row).c_str());
        } else {
            if (!row.frequency.empty()) std::printf(" %s", row.frequency.c_str());
            std::printf(" \"%s\"", row.listedName.c_str());
        }
        for (const clsOtherNote& note : row.notes)
            std::printf(" (%s)", OtherNoteText(note).c_str());
        std::printf("\n");
    }
    std::printf("%s\n", OtherSummaryText(plan, target).c_str());
}

// The rows left out, on standard error: what a script reads when the status is 4.
int leftOut(const clsOtherPlan& plan) {
    // Returns Exit_Ok when nothing was left out, so callers can use the result as the final
    // status.
    if (plan.leftOut == 0) return Exit_Ok;
    // The total is leftOut plus importable, so empty rows count in neither number.
    std::fprintf(stderr, "pelham-cli: %d of %d rows left out:\n", plan.leftOut,
                 plan.leftOut + plan.importable);
    for (const clsOtherPlanRow& row : plan.rows)
        if (!row.imported && !row.empty)
            std::fprintf(stderr, "  line %d: %s\n", row.line, OtherLeftOutText(row).c_str());
    return Exit_Partial;
}

// --into group:N, --into last or --new-groups (the default).
bool readTarget(const CliArgs& args, cmcOrganisation& organisation, clsOtherTarget& target) {
    const std::optional<std::string> into = args.value("--into");
    if (!into) return true;
    // --into given together with --new-groups is a conflict; the false result becomes a usage
    // error.
    if (args.has("--new-groups")) return false;
    target.newGroups = false;
    if (*into == "last") {
        // With no groups, "last" gives -1, which fails the check below.
        target.group = organisation.GroupCount() - 1;
        return target.group >= 0;
    }
    // N must name an existing group; a negative or too large number, or text without the "group:"
    // form, is refused.
    std::optional<int> number = CliSheetNumber(*into, "group:");
    if (!number || *number < 0 || *number >= organisation.GroupCount()) return false;
    target.group = *number;
    return true;
}

// The target is read only after the document opens, because --into needs its group count. The plan
// is built and printed before the document is changed; importing and saving happen only without
// --dry-run.
int RunImportOther(const CliArgs& args) {
    if (args.positional.size() != 2)
        return CliUsageError("import-other", "import-other takes a clone data file and a list");
    const std::optional<int> format = OtherFormatFromName(args.value("--format").value_or("auto"));
    if (!format)
        return CliUsageError("import-other",
                             "--format takes auto, generic, bookmarks, scanner or columns");
    CliDocument document;
    const std::string& tcf = args.positional[0];
    if (int code = document.Open(args, "import-other", tcf); code != 0) return code;
    cmcOrganisation& organisation = document.Organisation();
    clsOtherTarget target;
    // New categories take the list's file name, so "air.csv" gives "air".
    target.categoryName = baseName(args.positional[1]);
    if (!readTarget(args, organisation, target))
        return CliUsageError("import-other", "--into takes group:N of the document or last");

    clsOtherRead read = OtherReadFile(args.positional[1], *format);
    if (!read.error.empty()) return fail(read.error, Exit_Trouble);
    if (auto map = args.value("--map")) {
        std::string error;
        if (!OtherApplyMap(*map, read.table, read.mapping, error))
            return CliUsageError("import-other", cmcGTex::Process().GetText(error));
    }
    // A negative mapping means no column holds the frequency, either after detection or after
    // --map; no row could be planned, so the status is 3.
    if (read.mapping[OtherField::Frequency] < 0)
        return fail("GI_Mess_Other_NoFrequency", Exit_Refused);
    const clsCsvReadOptions options = CsvReadOptions(document);
    const clsOtherPlan plan = OtherPlan(read.table, read.mapping, options, organisation, target);
    printPlan(read, plan, target);
    if (plan.importable == 0) {
        // The left-out rows are still named, but its result is ignored: an import with no
        // importable rows is refused, not partial.
        leftOut(plan);
        return fail("GI_Mess_Import_NoData", Exit_Refused);
    }
    // This answers 0 or 4, as the import would if every planned row were then stored.
    if (args.has("--dry-run")) return leftOut(plan);
    const clsCsvImportResult result =
        OtherImport(plan, target, organisation, document.Events(), options);
    if (!result.accepted || result.imported != plan.importable) {
        std::fprintf(stderr, "pelham-cli: %d of the %d rows planned were stored\n",
                     result.imported, plan.importable);
        // When nothing was stored the document is not saved. A partial store falls through and
        // saves what was stored.
        if (result.imported == 0) return Exit_Refused;
    }
    if (int code = document.Save(args.value("-o").value_or(tcf)); code != 0) return code;
    // Exit_Partial when fewer rows were stored than planned, even if the plan left none out.
    return result.imported == plan.importable ? leftOut(plan) : Exit_Partial;
}

const CliRegistration registration(
    {"import-other",
     "FILE.tcf IN [--format auto|generic|bookmarks|scanner|columns] [--map FIELD=COL,...] "
     "[--into group:N | --into last | --new-groups] [--dry-run] [--yes] [-o OUT.tcf]",
     "--format= --map= --into= --new-groups --dry-run --yes -o=", RunImportOther,
     "Reads another program's channel list, prints each row with its notes, imports and saves.\n"
     "FIELD is frequency, name, mode, duplex, offset, tonekind, rtone, ctone, dtcscode,\n"
     "polarity, tone, step, skip, lockout, priority or group; COL is a header name, a column\n"
     "number from 1, or - for none; unit=Hz|kHz|MHz gives the frequency's unit.\n"
     "A group of the list with more rows than a group holds (100) continues in further\n"
     "groups (\"Air 2\", \"Air 3\", ...); rows past the room left are named with their reason.\n"
     "Exit status: 0 every row stored (empty slots skipped), 4 some rows left out (each\n"
     "named on standard error), 3 nothing could be imported, 2 the list cannot be read,\n"
     "64 usage; --dry-run answers as the import would."});

} // namespace
