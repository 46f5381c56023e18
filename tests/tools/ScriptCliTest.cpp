// pelham-cli as a script uses it: one exit status for each kind of outcome, the same in
// every command, and a command line that is refused whole when an option is unknown.

#include "CloneToolProcess.h"
#include "support/CliRun.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>
#include <sys/stat.h>

namespace {

using testenv::TempFolder;

class ScriptCli : public ::testing::Test {
  protected:
    // The bytes of the fresh a.tcf are kept so a test can check that no command changed it.
    void SetUp() override {
        ASSERT_EQ(Run("new --destination 1 " + File("a.tcf")).status, 0);
        original = testenv::readFile(File("a.tcf"));
    }

    CliRun Run(const std::string& arguments) {
        // XDG_DATA_HOME is pointed at folder/data, so anything the tool keeps under its data home
        // stays inside the test's folder and can be checked for.
        return RunPelhamCli(arguments, folder, "C",
                            "XDG_DATA_HOME=" + folder.file("data"));
    }
    std::string File(const std::string& name) const { return folder.file(name); }
    bool Exists(const std::string& name) const { return std::filesystem::exists(File(name)); }

    TempFolder folder;
    std::string original;
};

// Commands × situations: every outcome has its documented status.
TEST_F(ScriptCli, EachOutcomeHasItsExitStatusInEveryCommand) {
    const std::string a = File("a.tcf");
    // b.tcf differs from a.tcf only in channel 0's frequency, which gives diff its "differences
    // found" status of 1.
    ASSERT_EQ(Run("--destination 1 edit " + a + " --sheet group:0 --cell CL_Mch_Freq --index 0 --text 146 -o " +
                  File("b.tcf"))
                  .status,
              0);
    // Channel 0 above the receiver's coverage: a data error.
    std::string text = original;
    // The 8 characters overwritten start 11 past the first "\n00000000". With the newline at
    // offset p, the match covers p to p+8 and the overwrite covers p+11 to p+18.
    text.replace(text.find("\n00000000") + 11, 8, "FFFFFFF0");
    testenv::writeFile(File("error.tcf"), text);
    // In part.csv, row 0 can be read and row 1's frequency "abc" cannot, so the import is partly
    // done. In none.csv, no row can be used.
    testenv::writeFile(File("part.csv"), "CH No,Frequency\r\n0,146\r\n1,abc\r\n");
    testenv::writeFile(File("none.csv"), "Frequency,Name\r\nabc,X\r\n");
    // An existing folder given as a file makes list fail with the file status 2.
    std::filesystem::create_directory(File("folder"));

    const std::string group = " --sheet group:0 --cell CL_Mch_Freq ";
    struct Case {
        std::string arguments;
        int status;
    } cases[] = {
        {"check " + a, 0},
        {"diff " + a + " " + a, 0},
        {"diff " + a + " " + File("b.tcf"), 1},
        {"check " + File("error.tcf"), 1},
        {"check " + File("missing.tcf"), 2},
        {"list " + File("folder"), 2},
        {"diff " + File("missing.tcf") + " " + a, 2},
        {"export " + a + " --sheet group:0 " + File("no/such/folder.csv"), 2},
        {"edit " + a + group + "--index 0 --text 146 -o " + File("no/such/folder.tcf"), 2},
        {"edit " + a + group + "--command Down --rows 1 -o " + File("x.tcf"), 3},
        {"import-other " + a + " " + File("none.csv") + " -o " + File("x.tcf"), 3},
        {"fill " + a + " --sheet group:0 --rows 2 --start 144 --step 0.0125 --count 150 -o " +
             File("fill.tcf"),
         4},
        {"import " + a + " --sheet group:0 --add " + File("part.csv") + " -o " + File("imp.tcf"),
         4},
        {"edit " + a + group + "--command Delete --rows 0-1 -o " + File("x.tcf"), 5},
        {"write --port /dev/null " + a, 5},
        {"read --port " + File("no-such-port") + " " + File("x.tcf"), 6},
        {"list " + a + " --bogus", 64},
    };
    // Each case runs with --destination 1 given before the command.
    for (const Case& c : cases) {
        const CliRun run = Run("--destination 1 " + c.arguments);
        EXPECT_EQ(run.status, c.status) << c.arguments << "\n" << run.errors;
    }
    // No case that names x.tcf as its output may create it, and none may change a.tcf.
    EXPECT_FALSE(Exists("x.tcf"));
    EXPECT_EQ(testenv::readFile(a), original);
    // Partly done: what was done is saved, what was not is named.
    EXPECT_TRUE(Exists("fill.tcf"));
    EXPECT_TRUE(Exists("imp.tcf"));
    // The group has two channels, and the fill starts at row 2, its New row. In RunFill, filled =
    // min(150, max(0, 2 - 2)) + added, so "98 of 150" means 98 channels were added before the
    // limit.
    EXPECT_NE(Run("--destination 1 fill " + a + " --sheet group:0 --rows 2 --start 144 --step "
                  "0.0125 --count 150 -o " + File("fill.tcf"))
                  .errors.find("98 of 150 channels filled"),
              std::string::npos);
}

// Commands × options they do not take: exit 64, one line naming the option, nothing done.
TEST_F(ScriptCli, AnUnknownOptionIsRefusedBeforeAnythingIsDone) {
    // Each case must give status 64, print nothing on standard output, write exactly one line on
    // standard error naming the option, and create none of the output files.
    const std::string a = File("a.tcf"), out = File("out.tcf");
    const std::string cell = " --sheet group:0 --cell CL_Mch_Freq --index 0 ";
    struct Case {
        std::string arguments;
        std::string option;
    } cases[] = {
        {"list " + a + " --bogus", "--bogus"},
        {"check " + a + " --dry-run", "--dry-run"},
        {"new --sheet group:0 " + out, "--sheet"},
        {"edit " + a + cell + "--text 146 --dry-run", "--dry-run"},
        {"edit " + a + cell + "--text 146 --dry-run -o " + out, "--dry-run"},
        {"cell " + a + cell + "--text 146", "--text"},
        {"import " + a + " --sheet group:0 --add --dry-run " + a + " -o " + out, "--dry-run"},
        {"import-other " + a + " " + a + " --add -o " + out, "--add"},
        {"export " + a + " --sheet group:0 --yes " + File("out.csv"), "--yes"},
        {"fill " + a + " --sheet group:0 --rows 0 --start 1 --step 1 --by name -o " + out, "--by"},
        {"sort " + a + " --sheet group:0 --by name --count 3 -o " + out, "--count"},
        {"preset " + a + " USA --all --add --sheet group:0 -o " + out, "--sheet"},
        {"print " + a + " --all --yes -o " + File("out.pdf"), "--yes"},
        {"diff " + a + " " + a + " --yes", "--yes"},
        {"backups --port /dev/null", "--port"},
        {"info --port /dev/null --yes", "--yes"},
        {"read --port /dev/null --plan " + out, "--plan"},
        {"write --port /dev/null --dry-run --yes --no-backup " + a, "--dry-run"},
        {"--bogus list " + a, "--bogus"},
        {"--port /dev/null list " + a, "--port"},
        {"list -x " + a, "-x"},
    };
    // The option may come anywhere on the line, even before the command, and the whole line is
    // still refused before any file is opened.
    for (const Case& c : cases) {
        const CliRun run = Run(c.arguments);
        EXPECT_EQ(run.status, 64) << c.arguments << "\n" << run.errors;
        EXPECT_EQ(run.output, "") << c.arguments;
        // Exactly one newline means exactly one line of error text.
        EXPECT_EQ(std::count(run.errors.begin(), run.errors.end(), '\n'), 1) << run.errors;
        // The option must stand between spaces in the message, so a longer option that only starts
        // with it would not match.
        EXPECT_NE(run.errors.find(" " + c.option + " "), std::string::npos)
            << c.arguments << "\n" << run.errors;
        EXPECT_FALSE(Exists("out.tcf") || Exists("out.csv") || Exists("out.pdf")) << c.arguments;
    }
    EXPECT_EQ(testenv::readFile(a), original);
    // A flag given a value, a value option without one.
    EXPECT_EQ(Run("edit " + a + cell + "--yes=no --text 146").status, 64);
    EXPECT_EQ(Run("edit " + a + cell + "--text").status, 64);
    EXPECT_EQ(testenv::readFile(a), original);
}

// write --dry-run is not --plan: refused, the receiver is not even opened.
TEST_F(ScriptCli, WriteWithAnOptionItDoesNotTakeNeverWrites) {
    const std::string saved = File("saved.tcf");
    SimProcess sim({"--destination", "1", "--save", saved});
    // The command line is refused for --dry-run, so the simulated port is never used.
    const CliRun run = Run("write --destination 1 --port " + sim.Port() +
                           " --dry-run --yes --no-backup " + File("a.tcf"));
    EXPECT_EQ(run.status, 64) << run.errors;
    // Neither the file the simulator was told to save nor the data folder under XDG_DATA_HOME may
    // appear.
    EXPECT_FALSE(std::filesystem::exists(saved));
    EXPECT_FALSE(Exists("data"));
}

// list --format tsv and json: every channel with every column of its sheet, parsed back.
TEST_F(ScriptCli, ListGivesEveryChannelAsDataForScripts) {
    const std::string a = File("a.tcf");
    // The name holds a double quote, which both TSV and JSON must carry through unchanged.
    ASSERT_EQ(Run("--destination 1 edit " + a + " --sheet group:0 --cell CL_Mch_Name_Name "
                  "--index 0 --text 'A\"B' --yes")
                  .status,
              0);
    const CliRun tsv = Run("--destination 1 list --format tsv " + a);
    ASSERT_EQ(tsv.status, 0) << tsv.errors;
    std::vector<std::vector<std::string>> rows;
    std::istringstream lines(tsv.output);
    for (std::string line; std::getline(lines, line);) {
        rows.emplace_back();
        // A tab is appended because getline drops an empty last piece. "a\tb\t" would give two
        // fields; "a\tb\t\t" gives "a", "b" and "", so rows with empty last columns keep the
        // header's width.
        std::istringstream fields(line + "\t");
        for (std::string field; std::getline(fields, field, '\t');)
            rows.back().push_back(field);
    }
    ASSERT_EQ(rows.size(), 3u) << tsv.output; // the header and two channels
    for (const auto& row : rows)
        EXPECT_EQ(row.size(), rows[0].size());
    const auto column = [&](const std::string& heading) {
        // A heading that is missing gives rows[0].size(), which the ASSERT_LT checks below catch
        // before any row is indexed with it.
        return size_t(std::find(rows[0].begin(), rows[0].end(), heading) - rows[0].begin());
    };
    ASSERT_LT(column("Frequency"), rows[0].size());
    ASSERT_LT(column("Mode"), rows[0].size());
    EXPECT_EQ(rows[1][column("Frequency")], "145.000000");
    EXPECT_EQ(rows[1][column("Name Name")], "A\"B");
    EXPECT_EQ(rows[2][column("Group Name")], "Initial");

    const CliRun json = Run("--destination 1 list --format=json " + a);
    ASSERT_EQ(json.status, 0) << json.errors;
    QJsonParseError error{};
    const QJsonDocument parsed = QJsonDocument::fromJson(QByteArray::fromStdString(json.output),
                                                         &error);
    ASSERT_EQ(error.error, QJsonParseError::NoError) << json.output;
    // JSON output is an array with one object per channel, keyed by the same headings as the TSV
    // header, so its Mode must equal the TSV's.
    ASSERT_EQ(parsed.array().size(), 2);
    const QJsonObject first = parsed.array()[0].toObject();
    EXPECT_EQ(first.value("Name Name").toString().toStdString(), "A\"B");
    EXPECT_EQ(first.value("Mode").toString().toStdString(), rows[1][column("Mode")]);
    // An unknown --format is a usage error.
    EXPECT_EQ(Run("list --format xml " + a).status, 64);
}

// A file that cannot be opened or saved is named with its cause on the first line, before
// the program's own message; a device is never replaced, even by root.
TEST_F(ScriptCli, ErrorsNameTheFileAndTheCause) {
    // Each case must give status 2, a first line "Cannot open" or "Cannot save" with the path and
    // cause, and then the line "File error." further on.
    const std::string a = File("a.tcf");
    std::filesystem::create_directory(File("folder"));
    const std::string edit = "--destination 1 edit " + a +
                             " --sheet group:0 --cell CL_Mch_Freq --index 0 --text 146 -o ";
    struct Case {
        std::string arguments;
        std::string first;
    } cases[] = {
        {"list " + File("missing.tcf"),
         "Cannot open " + File("missing.tcf") + ": No such file or directory"},
        {"list " + File("folder"), "Cannot open " + File("folder") + ": Is a directory"},
        {edit + "/dev/null", "Cannot save /dev/null: not a regular file: a device"},
        {edit + File("folder"), "Cannot save " + File("folder") + ": Is a directory"},
        {edit + File("no/x.tcf"), "Cannot save " + File("no/x.tcf") + ": No such file or directory"},
        {"--destination 1 read --port /dev/null " + File("folder"),
         "Cannot save " + File("folder") + ": Is a directory"},
    };
    for (const Case& c : cases) {
        const CliRun run = Run(c.arguments);
        EXPECT_EQ(run.status, 2) << c.arguments;
        EXPECT_EQ(run.errors.substr(0, run.errors.find('\n')), c.first) << run.errors;
        EXPECT_NE(run.errors.find("\nFile error.\n"), std::string::npos) << run.errors;
    }
    // After saving to /dev/null was refused, /dev/null must still be a character device and not a
    // regular file written in its place.
    struct stat null {};
    ASSERT_EQ(::stat("/dev/null", &null), 0);
    EXPECT_TRUE(S_ISCHR(null.st_mode));
}

// Global options before or after the command, --opt=value, -o for every output file.
TEST_F(ScriptCli, OptionsAreWrittenAsScriptsWriteThem) {
    const std::string a = File("a.tcf");
    const CliRun version = Run("--version");
    EXPECT_EQ(version.status, 0);
    // rfind with position 0 checks that the output starts with "pelham-cli ".
    EXPECT_EQ(version.output.rfind("pelham-cli ", 0), 0u) << version.output;

    // This listing, with --destination after the file, is the reference output; each spelling
    // below must print exactly the same.
    const std::string expected = Run("list --destination 1 " + a).output;
    ASSERT_NE(expected, "");
    for (const std::string& words :
         {"--destination 1 list " + a, "--destination=1 list " + a, "list " + a + " --destination=1",
          "-q --language en --destination 1 list " + a})
        EXPECT_EQ(Run(words).output, expected) << words;

    // A file made with -o must match the a.tcf that SetUp made with a positional path.
    ASSERT_EQ(Run("new --destination 1 -o " + File("o.tcf")).status, 0);
    EXPECT_EQ(testenv::readFile(File("o.tcf")), testenv::readFile(a));
    // The CSV written with -o and --sheet=group:0 must match the one written to a positional path
    // with --sheet group:0.
    ASSERT_EQ(Run("--destination 1 export " + a + " --sheet=group:0 -o " + File("o.csv")).status, 0);
    ASSERT_EQ(Run("--destination 1 export " + a + " --sheet group:0 " + File("p.csv")).status, 0);
    EXPECT_EQ(testenv::readFile(File("o.csv")), testenv::readFile(File("p.csv")));
    // - is standard output.
    const CliRun out = Run("--destination 1 export " + a + " --sheet group:0 -");
    EXPECT_EQ(out.status, 0) << out.errors;
    EXPECT_EQ(out.output, testenv::readFile(File("p.csv")));
    EXPECT_FALSE(Exists("-"));
    // -v names every file read and saved.
    const CliRun verbose = Run("-v new --destination 1 " + File("v.tcf"));
    // With -v, standard error holds exactly one line, naming the file saved.
    EXPECT_EQ(verbose.errors, "saved: " + File("v.tcf") + "\n");
}

// The bash completion takes the commands and options from pelham-cli's own help: every
// command's options are offered, from the one source.
TEST_F(ScriptCli, CompletionOffersWhatTheHelpLists) {
    const std::filesystem::path bashCompletion = "/usr/share/bash-completion/bash_completion";
    // The test is skipped where bash-completion is not installed, because the completion script
    // needs it.
    if (!std::filesystem::exists(bashCompletion)) GTEST_SKIP() << "no bash-completion";
    const std::string script =
        (testenv::dataFolder().parent_path().parent_path() / "dist/completion/pelham-cli")
            .string();
    const std::string cli = (testenv::binaryFolder() / "pelham-cli").string();
    // complete.sh loads bash-completion and the tool's script, makes its arguments the words being
    // completed, with the cursor after the last one, and calls _pelham_cli. It prints COMPREPLY
    // with a space on each side, so every offer can be found as " word ".
    testenv::writeFile(
        File("complete.sh"),
        "source " + bashCompletion.string() + "\nsource " + script +
            "\nCOMP_WORDS=(\"$@\"); COMP_CWORD=$((${#COMP_WORDS[@]}-1)); "
            "COMP_LINE=\"$*\"; COMP_POINT=${#COMP_LINE}; _pelham_cli; echo \" ${COMPREPLY[*]} \"\n");
    const auto complete = [&](const std::string& words) {
        const std::string out = File("complete.txt");
        // The words are passed through bash, so "''" becomes an empty last word: completing it
        // offers the commands.
        std::system(("bash " + File("complete.sh") + " " + cli + " " + words + " >" + out +
                     " 2>/dev/null")
                        .c_str());
        return testenv::readFile(out);
    };
    const std::string commands = complete("''");
    const std::string usage = Run("--help").output;
    std::istringstream lines(usage);
    int checked = 0;
    for (std::string line; std::getline(lines, line);) {
        // Only the usage lines "  pelham-cli COMMAND ..." are taken, and the --version line is
        // skipped.
        if (line.rfind("  pelham-cli ", 0) != 0 || line.find("--version") != std::string::npos)
            continue;
        // "  pelham-cli " is 13 characters, so the command is the word that starts at 13: "
        // pelham-cli list FILE" gives "list".
        const std::string command = line.substr(13, line.find(' ', 13) - 13);
        EXPECT_NE(commands.find(" " + command + " "), std::string::npos) << command;
        std::string help = Run(command + " --help").output;
        const size_t at = help.find("\noptions:");
        // A trailing "-" asks the completion for the command's options.
        const std::string offered = complete("--destination 1 " + command + " -");
        if (at == std::string::npos) continue;
        // at + 9 skips "\noptions:", which is 9 characters; the rest of that line is the option
        // list.
        std::istringstream options(help.substr(at + 9, help.find('\n', at + 1) - at - 9));
        for (std::string option; options >> option;) {
            if (option == "VALUE") continue;
            // "=" and what follows are cut off, so "--sheet=" is looked for as "--sheet".
            option = option.substr(0, option.find('='));
            EXPECT_NE(offered.find(" " + option + " "), std::string::npos)
                << command << " " << option << ": " << offered;
        }
        ++checked;
    }
    // At least 15 commands must have had their options checked, so a help text in which no line
    // matches cannot pass.
    EXPECT_GE(checked, 15);
}

} // namespace
