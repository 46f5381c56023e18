// pelham-cli export, import and preset, run as a user runs them.

#include "support/CliRun.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <sys/stat.h>

namespace {

using testenv::TempFolder;

// Each test gets its own fixture and so its own TempFolder, and SetUp first writes a.tcf there
// with the `new` command; every later command works on that known document and on files in that
// folder only.
class CsvCli : public ::testing::Test {
  protected:
    // Every command line gets " --destination 1" appended, so the whole suite works on destination
    // 1 documents; the locale is "C", with a decimal point, unless a test passes another.
    CliRun Run(const std::string& arguments, const std::string& locale = "C") {
        return RunPelhamCli(arguments + " --destination 1", folder, locale);
    }
    std::string File(const std::string& name) const { return folder.file(name); }
    bool Exists(const std::string& name) const { return std::filesystem::exists(File(name)); }

    // ASSERT here stops the test at once when `new` fails, since every test reads a.tcf.
    void SetUp() override { ASSERT_EQ(Run("new " + File("a.tcf")).status, 0); }

    TempFolder folder;
};

TEST_F(CsvCli, ImportedChannelsComeBackOutOfTheSavedFile) {
    // The list has two rows: channel 0 at 156.8 MHz named Distress, and a row at 0.1 that the
    // import cannot take.
    testenv::writeFile(File("in.csv"), "CH No,Frequency,Mode,Name Name\r\n"
                                       "0,156.8,FM,Distress\r\n1,0.1,FM,Bad\r\n");
    // --overwrite with --yes replaces group 0's channels without waiting for a confirmation, and
    // -o sends the result to b.tcf so that a.tcf can be checked afterwards as unchanged.
    CliRun run = Run("import " + File("a.tcf") + " --sheet group:0 --overwrite --yes " +
                     File("in.csv") + " -o " + File("b.tcf"));
    // The row it could not read is left out: partly done, the rest saved.
    EXPECT_EQ(run.status, 4) << run.errors;
    EXPECT_NE(run.errors.find("Some channels are read as blank"), std::string::npos);
    ASSERT_EQ(Run("export " + File("b.tcf") + " --sheet group:0 " + File("out.csv")).status, 0);
    const std::string out = testenv::readFile(File("out.csv"));
    // The exported row carries the imported name and the frequency written with six decimals.
    EXPECT_NE(out.find(",Distress,,OFF,156.800000,"), std::string::npos) << out;
    // Rows begin with the channel number, so a line starting 0001 would be a second channel; none
    // means the bad row added nothing.
    EXPECT_EQ(out.find("\r\n0001"), std::string::npos) << "one channel only";

    // a.tcf was only read: its group 0 still exports the 145 MHz channel.
    ASSERT_EQ(Run("export " + File("a.tcf") + " --sheet group:0 " + File("old.csv")).status, 0);
    EXPECT_NE(testenv::readFile(File("old.csv")).find(",145.000000,"), std::string::npos)
        << "the input file is left as it was";
}

// Each failing command here must stop before b.tcf is written.
TEST_F(CsvCli, OverwriteWithoutYesAndBadInputChangeNothing) {
    testenv::writeFile(File("in.csv"), "CH No,Frequency\r\n0,150\r\n");
    // Without --yes the overwrite is never confirmed; the command ends with status 5 and writes no
    // output file.
    EXPECT_EQ(Run("import " + File("a.tcf") + " --sheet group:0 --overwrite " + File("in.csv") +
                  " -o " + File("b.tcf"))
                  .status,
              5); // not confirmed
    EXPECT_FALSE(Exists("b.tcf"));

    // The fields are split by ';' where the C locale's files use ','. The import fails with status
    // 2, and the whole of standard error is the fixed message.
    testenv::writeFile(File("bad.csv"), "CH No;Freq\r\n0;150\r\n");
    CliRun run = Run("import " + File("a.tcf") + " --sheet group:0 --add " + File("bad.csv") +
                     " -o " + File("b.tcf"));
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.errors, "File error.\n\nIllegal data.\n");
    EXPECT_FALSE(Exists("b.tcf"));

    // A missing input file is status 2 as well, even with no -o given.
    EXPECT_EQ(Run("import " + File("a.tcf") + " --sheet group:0 --add " + File("none.csv")).status,
              2);

    // A named pipe nobody writes to is no channel list or preset; it must not hang.
    ASSERT_EQ(mkfifo(File("pipe.csv").c_str(), 0600), 0);
    for (const std::string& command :
         {"import " + File("a.tcf") + " --sheet group:0 --add " + File("pipe.csv"),
          "preset " + File("a.tcf") + " " + File("pipe.csv") + " --all --add"}) {
        // Both the import and the preset read of the pipe get -o b.tcf and must fail as unreadable
        // data with the same message.
        run = Run(command + " -o " + File("b.tcf"));
        EXPECT_EQ(run.status, 2) << command;
        EXPECT_EQ(run.errors, "File error.\n\nIllegal data.\n") << command;
    }
    // After all the failed commands b.tcf still does not exist.
    EXPECT_FALSE(Exists("b.tcf"));
}

// Each command line below is a usage mistake and must give 64, the usage-error status.
TEST_F(CsvCli, UsageErrors) {
    const std::string csv = File("in.csv");
    testenv::writeFile(csv, "CH No,Frequency\r\n0,150\r\n");
    const std::string a = File("a.tcf");
    // The cases cover --add together with --overwrite, neither of them, sheets that import or
    // export does not accept, a non-numeric or unaccepted group number, and bank choices that
    // preset refuses.
    for (const std::string& arguments :
         {"import " + a + " --sheet group:0 --add --overwrite " + csv,
          "import " + a + " --sheet group:0 " + csv, "import " + a + " --sheet link:0 --add " + csv,
          "import " + a + " --sheet edges --add " + csv,
          "import " + a + " --sheet group:5 --add " + csv,
          "export " + a + " --sheet banks " + File("x.csv"),
          "export " + a + " --sheet group:x " + csv, "preset " + a + " p.sch --all --bank 1 --add",
          "preset " + a + " p.sch --bank 3 --add"})
        EXPECT_EQ(Run(arguments).status, 64) << arguments;
}

TEST_F(CsvCli, PresetReplacesTheBanks) {
    // Two levels above the test data folder, the path reaches data/presets/English/USA.sch.
    const std::string preset =
        (testenv::dataFolder().parent_path().parent_path() / "data/presets/English/USA.sch")
            .string();
    // With --yes the confirmation question is still written to standard error, as the next checks
    // show, but the command goes on and exits 0.
    CliRun run = Run("preset " + File("a.tcf") + " " + preset + " --all --overwrite --yes -o " +
                     File("b.tcf"));
    EXPECT_EQ(run.status, 0) << run.errors;
    EXPECT_EQ(run.errors, "All basic search channels will be replaced.\nAre you sure ?\n");
    // The `check` command must accept the document the preset produced.
    EXPECT_EQ(Run("check " + File("b.tcf")).status, 0);
    // The same command without --yes stops with status 5 and leaves c.tcf unwritten.
    EXPECT_EQ(
        Run("preset " + File("a.tcf") + " " + preset + " --all --overwrite -o " + File("c.tcf"))
            .status,
        5);
    EXPECT_FALSE(Exists("c.tcf"));
}

// A preset named without a folder is one of those installed with the program: the
// program's data folder is found from the build folder as from an install.
TEST_F(CsvCli, PresetByNameIsTheInstalledOne) {
    const std::string preset =
        (testenv::dataFolder().parent_path().parent_path() / "data/presets/English/USA.sch")
            .string();
    const std::string tail = " --all --overwrite --yes -o ";
    // path.tcf is the reference result: the preset loaded by its full path.
    ASSERT_EQ(Run("preset " + File("a.tcf") + " " + preset + tail + File("path.tcf")).status, 0);
    // The bare file name and the lower-case name without an extension must both find the installed
    // preset and produce a file byte-for-byte equal to the reference.
    for (const std::string name : {"USA.sch", "usa"}) {
        CliRun run = Run("preset " + File("a.tcf") + " " + name + tail + File("name.tcf"));
        EXPECT_EQ(run.status, 0) << name << ": " << run.errors;
        EXPECT_EQ(testenv::readFile(File("name.tcf")), testenv::readFile(File("path.tcf"))) << name;
    }
    // A name that matches no installed preset fails to open with status 2 and writes nothing.
    CliRun unknown = Run("preset " + File("a.tcf") + " Atlantis" + tail + File("x.tcf"));
    EXPECT_EQ(unknown.status, 2);
    EXPECT_NE(unknown.errors.find("Cannot open the file."), std::string::npos) << unknown.errors;
    EXPECT_FALSE(Exists("x.tcf"));
}

// Under a locale with a decimal comma the fields are separated by ";", and such a file
// reads back under the same locale.
TEST_F(CsvCli, CommaLocaleRoundTrip) {
    const std::string german = "de_DE.UTF-8";
    ASSERT_EQ(Run("export " + File("a.tcf") + " --sheet group:0 " + File("de.csv"), german).status,
              0);
    const std::string text = testenv::readFile(File("de.csv"));
    // The heading row is separated by ';' under this locale.
    ASSERT_NE(text.find("CH No;Category Icon;"), std::string::npos) << text;
    // 145 MHz is written with a decimal comma, 145,000000, between two ';' separators.
    ASSERT_NE(text.find(";145,000000;"), std::string::npos);
    // The semicolon file reads back without error under the same locale.
    EXPECT_EQ(Run("import " + File("a.tcf") + " --sheet group:0 --overwrite --yes " +
                      File("de.csv") + " -o " + File("b.tcf"),
                  german)
                  .status,
              0);
    ASSERT_EQ(
        Run("export " + File("b.tcf") + " --sheet group:0 " + File("back.csv"), german).status, 0);
    // Exporting the re-imported document gives exactly the first file, so the round trip loses
    // nothing and changes no number format.
    EXPECT_EQ(testenv::readFile(File("back.csv")), text);
}

} // namespace
