// pelham-cli print, run as a user runs it; the pages read back with pdftotext.

#include "support/CliRun.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using testenv::TempFolder;

// The output of a shell command.
std::string Capture(const std::string& command) {
    // Reads the command's standard output to its end in 4096-byte pieces; a command that cannot be
    // started gives an empty string, the same as one that prints nothing.
    std::string text;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return text;
    char buffer[4096];
    size_t got = 0;
    while ((got = fread(buffer, 1, sizeof buffer, pipe)) > 0)
        text.append(buffer, got);
    pclose(pipe);
    return text;
}

// pdftotext puts a form feed after each page, so the text before each feed is one page; anything
// after the last feed is not kept as a page.
std::vector<std::string> Pages(const std::string& pdf) {
    const std::string text = Capture("pdftotext -layout '" + pdf + "' - 2>/dev/null");
    std::vector<std::string> pages;
    size_t start = 0;
    for (size_t feed = text.find('\f'); feed != std::string::npos; feed = text.find('\f', start)) {
        pages.push_back(text.substr(start, feed - start));
        start = feed + 1;
    }
    return pages;
}

bool Has(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

class PrintCli : public ::testing::Test {
  protected:
    CliRun Run(const std::string& arguments) {
        // Every command gets " --destination 1" after its own arguments, so each test runs for the
        // same destination without naming it.
        return RunPelhamCli(arguments + " --destination 1", folder);
    }
    std::string File(const std::string& name) const { return folder.file(name); }

    // Each test starts from a fresh a.tcf made by "new"; a failure here ends the test before it
    // runs.
    void SetUp() override { ASSERT_EQ(Run("new " + File("a.tcf")).status, 0); }

    TempFolder folder;
};

TEST_F(PrintCli, PrintAllGivesEveryTreeSheetInTreeOrderWithItsFrame) {
    const CliRun run = Run("print " + File("a.tcf") + " --all -o " + File("all.pdf"));
    ASSERT_EQ(run.status, 0) << run.errors;
    const std::vector<std::string> pages = Pages(File("all.pdf"));
    // Ten pages at least, since the ten link sheets checked below each need one.
    ASSERT_GE(pages.size(), 10u);
    for (size_t n = 0; n < pages.size(); ++n) {
        EXPECT_TRUE(Has(pages[n], "Pelham Rev.1.0")) << n;
        EXPECT_TRUE(Has(pages[n], "Tarn Inc.")) << n;
        // Every page carries the count in its footer: the third of twelve pages must hold "3 /
        // 12".
        EXPECT_TRUE(Has(pages[n], std::to_string(n + 1) + " / " + std::to_string(pages.size())))
            << pages[n];
    }
    // The printed titles of the tree's sheets, in the tree's order.
    const char* const titles[] = {"Category Operation", "Program Search", "Auto Write",
                                  "Basic Search Operation", "Common Setting"};
    // Each title is looked for only on a page's first line, from the page where the previous title
    // was found onward. The same page may match again, so the titles must appear in this order but
    // need not be on separate pages.
    size_t previous = 0;
    for (const char* title : titles) {
        size_t page = previous;
        while (page < pages.size() && !Has(pages[page].substr(0, pages[page].find('\n')), title))
            ++page;
        ASSERT_LT(page, pages.size()) << title << " after page " << previous + 1;
        previous = page;
    }
    // The last page must be the Common Setting sheet, so nothing is printed after it.
    EXPECT_TRUE(Has(pages.back(), "Common Setting"));
    // Each link sheet's title names its link, so the ten link pages can be told apart.
    for (int link = 0; link < 10; ++link) {
        // Links 0 to 9 give "P-LINK No.0" up to "P-LINK No.9".
        const std::string name = "P-LINK No." + std::to_string(link);
        EXPECT_TRUE(std::any_of(pages.begin(), pages.end(), [&](const std::string& page) {
            const std::string title = page.substr(0, page.find('\n'));
            return Has(title, "Program Search Link") && Has(title, name);
        })) << name;
    }
}

// A group of channels is wider than portrait paper: fitted to the page width it comes out on
// one landscape page with every heading; in column bands on portrait pages.
TEST_F(PrintCli, OneSheetOnLetterPaperInEachLayout) {
    // With no --layout, the page is expected to come out as it does with --layout landscape: one
    // Letter page turned sideways.
    const struct {
        const char* layout;
        const char* size;
        bool onePage;
    } cases[] = {{"", "792 x 612 pts", true},
                 {" --layout landscape", "792 x 612 pts", true},
                 {" --layout bands", "612 x 792 pts", false}};
    for (const auto& c : cases) {
        const CliRun run = Run("print " + File("a.tcf") + " --sheet group:0 --paper Letter" +
                               c.layout + " -o " + File("g.pdf"));
        ASSERT_EQ(run.status, 0) << run.errors;
        // pdfinfo's report must show the expected Letter size in points: width first, so 792 x 612
        // is landscape.
        EXPECT_TRUE(Has(Capture("pdfinfo '" + File("g.pdf") + "'"), c.size)) << c.layout;
        const std::vector<std::string> pages = Pages(File("g.pdf"));
        ASSERT_FALSE(pages.empty());
        // Landscape must give exactly one page; bands must give more than one.
        EXPECT_EQ(pages.size() == 1, c.onePage) << c.layout;
        // The pages are joined because in bands the frequency column may fall on any page.
        std::string all;
        for (const std::string& page : pages)
            all += page;
        EXPECT_TRUE(Has(all, "145.000000")) << c.layout;
        EXPECT_TRUE(Has(pages.front(), "Initial")) << c.layout;
        // Every heading is checked only when the whole sheet is on one page.
        if (c.onePage)
            for (const char* heading : {"Frequency", "Mode", "Tone", "Polarity", "VSC"})
                EXPECT_TRUE(Has(pages.front(), heading)) << c.layout << " " << heading;
    }
}

TEST_F(PrintCli, BadCommandLinesAndFilesAreRefusedAndAnOldPdfIsKept) {
    // Each case must leave old.pdf holding "old": a refused or failing print never replaces an
    // existing output.
    testenv::writeFile(File("old.pdf"), "old");
    struct Case {
        std::string arguments;
        int status;
    };
    const std::string a = File("a.tcf");
    // Usage errors give 64; an input file that cannot be read or an output folder that does not
    // exist gives 2.
    const Case cases[] = {
        {"print " + a + " -o " + File("old.pdf"), 64},
        {"print " + a + " --all --sheet edges -o " + File("old.pdf"), 64},
        {"print " + a + " --all", 64},
        {"print " + a + " --all --paper A3 -o " + File("old.pdf"), 64},
        {"print " + a + " --all --layout wide -o " + File("old.pdf"), 64},
        {"print " + a + " --sheet group:7 -o " + File("old.pdf"), 64},
        {"print " + a + " --sheet group:x -o " + File("old.pdf"), 64},
        {"print " + a + " --sheet nothing -o " + File("old.pdf"), 64},
        {"print " + File("none.tcf") + " --all -o " + File("old.pdf"), 2},
        {"print " + a + " --all -o " + File("no/such/folder.pdf"), 2},
    };
    for (const Case& c : cases) {
        const CliRun run = Run(c.arguments);
        EXPECT_EQ(run.status, c.status) << c.arguments << "\n" << run.errors;
        EXPECT_EQ(testenv::readFile(File("old.pdf")), "old") << c.arguments;
    }
}

} // namespace
