// The help pages as installed beside the program: every topic the cells reach has a page
// in both languages, every link and picture resolves, and the Japanese pages are Japanese.

#include "catalogue/cmcGTex.h"
#include "platform/fake/cmcFakePlatform.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Each code names a folder under the help folder. Every one is checked in turn, and English also
// serves as the reference for page count and for the copy check.
const char* const Languages[] = {"en", "ja"};
const char* const OtherPages[] = {"index.html",     "getting-started.html", "csv.html",
                                  "presets.html",   "printing.html",        "command-line.html",
                                  "simulator.html", "troubleshooting.html", "screen-reader.html"};

// The help folder sits two levels above the test data folder, as installed beside the program.
fs::path HelpFolder() {
    return testenv::dataFolder().parent_path().parent_path() / "help";
}

// "name<TAB>value" lines of a key.
std::vector<std::pair<std::string, std::string>> Pairs(cmcHelpGTex& help, const char* key) {
    std::vector<std::pair<std::string, std::string>> pairs;
    std::istringstream in(help.GetLines(key));
    for (std::string line; std::getline(in, line);) {
        // A line without a tab gives the whole line as the name and an empty value, because
        // substr(0, npos) takes everything.
        const size_t tab = line.find('\t');
        pairs.emplace_back(line.substr(0, tab),
                           tab == std::string::npos ? "" : line.substr(tab + 1));
    }
    return pairs;
}

// Collects capture group 1 of every non-overlapping match in document order, keeping duplicates.
// Each pattern passed in must therefore have a first group.
std::vector<std::string> Matches(const std::string& text, const std::regex& pattern) {
    std::vector<std::string> found;
    for (std::sregex_iterator it(text.begin(), text.end(), pattern), end; it != end; ++it)
        found.push_back((*it)[1].str());
    return found;
}

// Whether the UTF-8 text holds kana or kanji.
bool HasJapanese(const std::string& text) {
    // Looks for three-byte UTF-8 sequences whose lead bytes are 0xE3 to 0xE9, which cover code
    // points 0x3000 to 0x9FFF. The bound i + 2 keeps both continuation bytes inside the string.
    for (size_t i = 0; i + 2 < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c < 0xE3 || c > 0xE9) continue;
        // The masks keep four bits of the lead byte and six of each continuation byte, so sign
        // extension of a negative char cannot leak in. For "あ", the bytes E3 81 82 give (3 << 12)
        // | (1 << 6) | 2 = 0x3042, which falls in the kana range.
        const unsigned code = ((c & 0x0Fu) << 12) | ((unsigned(text[i + 1]) & 0x3Fu) << 6) |
                              (unsigned(text[i + 2]) & 0x3Fu);
        if ((code >= 0x3040 && code <= 0x30FF) || (code >= 0x4E00 && code <= 0x9FFF)) return true;
    }
    return false;
}

// The path is kept so that relative links can be resolved from the page's own folder.
struct Page {
    fs::path path;
    std::string text;
};

// Maps file name to page for the .html files directly in one language folder; subfolders are not
// searched. With the error_code overload, a missing folder gives an empty map instead of throwing.
std::map<std::string, Page> PagesOf(const char* language) {
    std::map<std::string, Page> pages;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(HelpFolder() / language, error))
        if (entry.path().extension() == ".html")
            pages[entry.path().filename().string()] = {entry.path(),
                                                       testenv::readFile(entry.path().string())};
    return pages;
}

TEST(HelpPagesTest, EveryTopicHasAPageInBothLanguagesAndEveryPageHoldsTogether) {
    cmcFakePlatform platform;
    cmcHelpGTex help;
    help.Attach(HelpTopicTable());

    // The topics the cells reach (the first line of each name) all have a context line.
    std::map<std::string, std::string> contextOf;
    // A later context line for the same topic overwrites an earlier one.
    for (const auto& [topic, context] : Pairs(help, "GI_AppItem_Context_ID"))
        contextOf[topic] = context;
    std::set<std::string> seen;
    // set::insert returns false for a name already seen, so only the first topic line of each name
    // is checked.
    for (const auto& [name, topic] : Pairs(help, "GI_AppItem_Topic_ID")) {
        if (!seen.insert(name).second) continue; // a later line of a name never takes effect
        EXPECT_TRUE(contextOf.count(topic)) << name << " " << topic;
    }

    // The title must start with a character that is neither '<' nor whitespace, so an empty or
    // blank title does not match.
    const std::regex titlePattern("<title>\\s*([^<\\s][^<]*)</title>", std::regex::icase);
    const std::regex linkPattern("(?:href|src)\\s*=\\s*\"([^\"]*)\"", std::regex::icase);
    const std::regex idPattern("(?:id|name)\\s*=\\s*\"([^\"]*)\"", std::regex::icase);
    std::map<std::string, Page> english = PagesOf("en");
    for (const char* language : Languages) {
        std::map<std::string, Page> pages = PagesOf(language);
        // Context numbers become file names by adding 1000: context "5" must have IDH1005.html.
        for (const auto& [topic, context] : contextOf)
            EXPECT_TRUE(pages.count("IDH" + std::to_string(1000 + std::stoi(context)) + ".html"))
                << language << " has no page for context " << context;
        for (const char* name : OtherPages)
            EXPECT_TRUE(pages.count(name)) << language << "/" << name;
        // Searches for a double quote followed by the file name, that is, an attribute value
        // beginning with it. A missing index was already reported above and is skipped here.
        for (const char* name : OtherPages) {
            if (std::string(name) == "index.html" || !pages.count("index.html")) continue;
            EXPECT_NE(pages["index.html"].text.find(std::string("\"") + name), std::string::npos)
                << language << "/index.html does not link " << name;
        }

        for (const auto& [name, page] : pages) {
            const std::string where = std::string(language) + "/" + name;
            EXPECT_TRUE(std::regex_search(page.text, titlePattern)) << where << ": no title";
            // External and mail links are not followed. Everything else is a path relative to the
            // page, with an optional '#' fragment.
            for (const std::string& link : Matches(page.text, linkPattern)) {
                if (link.rfind("http://", 0) == 0 || link.rfind("https://", 0) == 0 ||
                    link.rfind("mailto:", 0) == 0)
                    continue;
                const size_t hash = link.find('#');
                const std::string file = link.substr(0, hash);
                // A bare fragment such as "#top" has an empty file part and points back into the
                // same page. "csv.html#rows" resolves to csv.html beside the page, with id "rows".
                const fs::path target = file.empty() ? page.path : page.path.parent_path() / file;
                if (!fs::is_regular_file(target)) {
                    ADD_FAILURE() << where << ": " << link << " leads nowhere";
                    continue;
                }
                // Fragments are checked only in HTML targets; a picture link only needs its file
                // to exist.
                if (hash == std::string::npos || target.extension() != ".html") continue;
                const std::vector<std::string> ids =
                    Matches(testenv::readFile(target.string()), idPattern);
                // The fragment must equal an id or name attribute value exactly, with case
                // counting.
                EXPECT_NE(std::find(ids.begin(), ids.end(), link.substr(hash + 1)), ids.end())
                    << where << ": " << link << " names no place in its page";
            }
            if (std::string(language) != "ja") continue;
            EXPECT_TRUE(HasJapanese(page.text)) << where << " is not Japanese";
            // english[name] is reached only after count has found the name, so operator[] inserts
            // nothing.
            EXPECT_FALSE(english.count(name) && english[name].text == page.text)
                << where << " copies the English page";
        }
        // For English this compares the map with itself. For Japanese it catches a page that one
        // language has and the other lacks.
        EXPECT_EQ(pages.size(), english.size()) << language;
    }
}

} // namespace
