// pelham-cli import-other and export --format generic, run as a user runs them.

#include "support/CliRun.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

namespace {

using testenv::TempFolder;

// Same fixture as the CSV suite, with the locale always "C"; every test starts from a.tcf written
// by `new`.
class OtherCli : public ::testing::Test {
  protected:
    CliRun Run(const std::string& arguments) {
        return RunPelhamCli(arguments + " --destination 1", folder, "C");
    }
    std::string File(const std::string& name) const { return folder.file(name); }
    // Ready-made inputs come from the "other" folder under the test data folder.
    static std::string Data(const std::string& name) {
        return (testenv::dataFolder() / "other" / name).string();
    }
    bool Exists(const std::string& name) const { return std::filesystem::exists(File(name)); }

    void SetUp() override { ASSERT_EQ(Run("new " + File("a.tcf")).status, 0); }

    TempFolder folder;
};

// A dry run reads and reports everything an import would, including status 4 for left-out rows,
// but b.tcf is never written despite -o.
TEST_F(OtherCli, DryRunPrintsEveryRowWithItsNotesAndWritesNothing) {
    CliRun run = Run("import-other " + File("a.tcf") + " " + Data("generic.csv") +
                     " --dry-run -o " + File("b.tcf"));
    EXPECT_EQ(run.status, 4) << "rows are left out, as the import would leave them out";
    // Standard error names each left-out row by its line in the file and the reason.
    EXPECT_NE(run.errors.find("3 of 11 rows left out:\n  line 9: 145.670000 D-STAR — not "
                              "imported: DV\n"),
              std::string::npos)
        << run.errors;
    EXPECT_NE(run.output.find("format: generic\n"), std::string::npos) << run.output;
    // A row with a note shows the values to be stored and, in parentheses, how the list's value
    // was mapped: NFM becomes FM.
    EXPECT_NE(run.output.find("3: 446.006250 \"Narrow\" FM 6.25kHz OFF OFF SKIP [Group] (NFM → FM)\n"),
              std::string::npos)
        << run.output;
    EXPECT_NE(run.output.find("9: 145.670000 \"D-STAR\" (not imported: DV)\n"), std::string::npos)
        << run.output;
    // The summary adds up: 11 rows = 8 to import + 3 left out, and 4 rows carry notes.
    EXPECT_NE(run.output.find("11 rows: 8 to import, 3 left out, 4 with notes; into a new "
                              "category; groups: 1\n"),
              std::string::npos)
        << run.output;
    EXPECT_FALSE(Exists("b.tcf"));
}

TEST_F(OtherCli, ImportSavesAndGenericExportListsTheChannels) {
    CliRun run = Run("import-other " + File("a.tcf") + " " + Data("scanner.csv") +
                     " --into group:0 -o " + File("b.tcf"));
    ASSERT_EQ(run.status, 0) << run.errors;
    ASSERT_EQ(Run("export " + File("b.tcf") + " --format generic " + File("out.csv")).status, 0);
    const std::string out = testenv::readFile(File("out.csv"));
    // rfind at position 0 returns 0 only when the file begins with the heading.
    EXPECT_EQ(out.rfind("Location,Name,Frequency,Duplex,Offset,Tone,", 0), 0u) << out;
    EXPECT_NE(out.find(",\"Fire dispatch\",154.430000,,"), std::string::npos) << out;
    // One full row pins the column order after Frequency: empty duplex, 0.600000 offset, TSQL with
    // its tones and code, then mode and step.
    EXPECT_NE(out.find(",\"Police\",155.475000,,0.600000,TSQL,88.5,127.3,023,NN,FM,25.00,S,"), std::string::npos)
        << out;
}

TEST_F(OtherCli, ColumnsAreMappedByTheMapOption) {
    // The columns are named by --map; with unit=Hz, 156800000 in the Hz column becomes 156.800000
    // MHz, and the row is numbered 2, its line in the file.
    testenv::writeFile(File("list.csv"), "Where;Hz;What\r\nPort;156800000;Ch 16\r\n");
    CliRun run = Run("import-other " + File("a.tcf") + " " + File("list.csv") +
                     " --format columns --map frequency=Hz,name=What,unit=Hz --dry-run");
    EXPECT_EQ(run.status, 0) << run.errors;
    EXPECT_NE(run.output.find("2: 156.800000 \"Ch 16\" FM"), std::string::npos) << run.output;
}

TEST_F(OtherCli, NewGroupsTheReceiverNamesOtherwiseAreListedInTheSummary) {
    // Three groups: 関東 becomes Group and the long name is cut to the 16 characters "Airport tower
    // ch"; Marine, kept as is, does not appear in the list.
    testenv::writeFile(File("groups.csv"), "Freq,Name,Group\n145,A,関東\n118.1,B,Airport tower "
                                           "channels\n156.8,C,Marine\n");
    const std::string list = "import-other " + File("a.tcf") + " " + File("groups.csv");
    CliRun run = Run(list + " --dry-run");
    EXPECT_EQ(run.status, 0) << run.errors;
    EXPECT_NE(run.output.find("into a new category; groups: 3; group names on the receiver: "
                              "関東 → Group, Airport tower channels → Airport tower ch\n"),
              std::string::npos)
        << run.output;
    // Into an existing group the names of the list are not used.
    run = Run(list + " --dry-run --into group:0");
    EXPECT_EQ(run.output.find("group names"), std::string::npos) << run.output;

    // A long list names the first five (a kanji the receiver cannot show is a blank).
    std::string many = "Freq,Group\n";
    // Seven groups 東1 to 東7, one channel each at 145.1 to 145.7 MHz.
    for (int g = 1; g <= 7; ++g)
        many += "145." + std::to_string(g) + ",東" + std::to_string(g) + "\n";
    testenv::writeFile(File("many.csv"), many);
    run = Run("import-other " + File("a.tcf") + " " + File("many.csv") + " --dry-run");
    // Only five are named; 東5 is shown as 5, because the kanji is a blank, and then "…" ends the
    // list.
    EXPECT_NE(run.output.find("東5 → 5, …\n"), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("東6"), std::string::npos) << run.output;
}

// A tag larger than a group continues in numbered groups; the status says whether every row
// was stored (0), some were left out (4, each named on standard error) or none could be (3).
TEST_F(OtherCli, LargeTagsAreSplitAndTheStatusSaysWhatWasLeftOut) {
    // A tag table, then 508 rows 25 kHz apart from 230 MHz, so row 507 is at 230 + 507 × 0.025 =
    // 242.675 MHz, as the export checks.
    std::string bookmarks = "# Tag name          ;  color\nMilitary            ; #c0c0c0\n\n"
                            "# Frequency ; Name                     ; Modulation          ;  "
                            "Bandwidth; Tags\n";
    for (int r = 0; r < 508; ++r)
        bookmarks += std::to_string(230000000 + r * 25000) + "; Mil " + std::to_string(r) +
                     "; AM; 10000; Military\n";
    testenv::writeFile(File("mil.csv"), bookmarks);
    testenv::writeFile(File("far.csv"), bookmarks + "1375000000; NTTR CRIIS Downlink; Narrow FM; "
                                                    "10000; Military\n");
    const std::string into = "import-other " + File("a.tcf") + " ";
    // With --new-groups the 508 rows go into a new category, spread over six groups named Military
    // to Military 6.
    CliRun run = Run(into + File("mil.csv") + " --new-groups -o " + File("b.tcf"));
    EXPECT_EQ(run.status, 0) << run.errors;
    EXPECT_NE(run.output.find("508 rows: 508 to import, 0 left out, 0 with notes; into a new "
                              "category; groups: 6; group names on the receiver: Military → "
                              "Military, Military 2, …, Military 6\n"),
              std::string::npos)
        << run.output;
    EXPECT_NE(run.output.find("\"Mil 507\" AM 25kHz OFF OFF OFF [Military 6]"), std::string::npos);
    ASSERT_EQ(Run("export " + File("b.tcf") + " --format generic " + File("out.csv")).status, 0);
    const std::string out = testenv::readFile(File("out.csv"));
    // Line count: one heading, the new document's two channels, and the 508 imported ones.
    EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 1 + 2 + 508) << "header, own, imported";
    EXPECT_NE(out.find(",\"Mil 507\",242.675000,"), std::string::npos);

    // Without --new-groups the out-of-range row is left out with status 4, but the rest is still
    // saved.
    run = Run(into + File("far.csv") + " -o " + File("c.tcf"));
    EXPECT_EQ(run.status, 4);
    EXPECT_NE(run.errors.find("1 of 509 rows left out:\n  line 513: 1375.000000 NTTR CRIIS "
                              "Downlink — not imported: out of range\n"),
              std::string::npos)
        << run.errors;
    EXPECT_TRUE(Exists("c.tcf")) << "what could be stored is saved";

    // Into the last group only the group's room is taken; the rest is named.
    run = Run(into + File("mil.csv") + " --into last --dry-run");
    EXPECT_EQ(run.status, 4);
    EXPECT_NE(run.errors.find("410 of 508 rows left out:\n  line 103: 232.450000 Mil 98 — not "
                              "imported: group full\n"),
              std::string::npos)
        << run.errors;
    EXPECT_NE(run.output.find("; no room on the receiver for 410 of the rows left out"),
              std::string::npos);
}

// Each case pairs a command with its status and a piece of its message, and none may write b.tcf.
TEST_F(OtherCli, BadInputIsAClearMessageAndChangesNothing) {
    struct Case {
        std::string arguments;
        int status;
        std::string error;
    };
    testenv::writeFile(File("nofreq.csv"), "Where,What\r\nPort,Ch 16\r\n");
    // Option mistakes give 64, a list with no frequency column gives 3, and a file that cannot be
    // read gives 2.
    const Case cases[] = {
        {Data("generic.csv") + " --format cheese", 64, "--format takes"},
        {Data("generic.csv") + " --into group:99", 64, "--into takes"},
        {File("nofreq.csv"), 3, "No column holds the frequency."},
        {File("nofreq.csv") + " --map frequency=Nowhere", 64, "The column mapping is not understood."},
        {File("missing.csv"), 2, "The file cannot be read as a channel list."},
    };
    for (const Case& c : cases) {
        CliRun run = Run("import-other " + File("a.tcf") + " " + c.arguments + " -o " + File("b.tcf"));
        EXPECT_EQ(run.status, c.status) << c.arguments;
        EXPECT_NE(run.errors.find(c.error), std::string::npos) << c.arguments << run.errors;
        EXPECT_FALSE(Exists("b.tcf")) << c.arguments;
    }
}

} // namespace
