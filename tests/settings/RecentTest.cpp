/*
 * Checks cmcRecent, the list of recently used files. It covers adding at the front or back, where
 * an earlier spelling of the same file is taken out, and the cap of ten entries. It also covers
 * empty text for an index out of range and the SamePath comparison the list relies on. The last
 * tests cover the shortened text each entry shows for a given folder.
 */
#include "settings/cmcRecent.h"

#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <filesystem>

#include <string>

namespace {

TEST(RecentTest, TheSamePathTwiceKeepsOneEntryAndOtherLetterCaseIsAnotherFile) {
    cmcRecent recent;
    recent.AddToFront("/home/u/work/b.tcf");
    recent.AddToFront("/home/u/WORK/b.tcf");
    recent.AddToFront("/home/u/work/./x/../b.tcf"); // the first again, spelt otherwise
    // The third add found the first entry through SamePath, removed it, and put the new spelling
    // at the front. The upper-case folder stays a separate file.
    ASSERT_EQ(recent.Count(), 2);
    EXPECT_EQ(recent.Entry(0), "/home/u/work/./x/../b.tcf");
    EXPECT_EQ(recent.Entry(1), "/home/u/WORK/b.tcf");
    // Indices past the end or below zero read as empty text.
    EXPECT_EQ(recent.Entry(2), "");
    EXPECT_EQ(recent.Entry(-1), "");
}

TEST(RecentTest, SamePathComparesExactlyAndFollowsTheFileItself) {
    testenv::TempFolder folder;
    const std::string file = folder.file("a.tcf");
    testenv::writeFile(file, "x");
    std::filesystem::create_symlink(file, folder.file("link.tcf"));
    // Comparison is case-sensitive and drops "." and ".." segments and a trailing slash. Two empty
    // paths count as the same.
    struct Case {
        std::string left, right;
        bool same;
    } cases[] = {
        {"/home/u/a.tcf", "/home/u/a.tcf", true},
        {"/home/u/a.tcf", "/home/u/A.tcf", false},
        {"/home/u/a.tcf", "/HOME/u/a.tcf", false},
        {"/home/u/./b/../a.tcf", "/home/u/a.tcf", true},
        {"/home/u/", "/home/u", true},
        {file, folder.file("link.tcf"), true}, // one file by device and inode
        {file, folder.file("A.tcf"), false},   // a missing file is never the same
        {"", "", true},
        {"", "/a.tcf", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(cmcRecent::SamePath(c.left, c.right), c.same) << c.left << " | " << c.right;
    // A relative path stands for the file in the working folder.
    EXPECT_TRUE(cmcRecent::SamePath("a.tcf", (std::filesystem::current_path() / "a.tcf").string()));
}

TEST(RecentTest, EleventhFileDropsTheOldest) {
    cmcRecent recent;
    // Eleven files added at the front: the first one added falls off the back.
    for (int i = 1; i <= 11; ++i)
        recent.AddToFront("/f" + std::to_string(i) + ".tcf");
    ASSERT_EQ(recent.Count(), 10);
    EXPECT_EQ(recent.Entry(0), "/f11.tcf");
    EXPECT_EQ(recent.Entry(9), "/f2.tcf");

    recent.AddToBack("/f11.tcf"); // moves to the back
    // Moving /f11.tcf to the back lets every other entry step up one place.
    EXPECT_EQ(recent.Entry(0), "/f10.tcf");
    EXPECT_EQ(recent.Entry(9), "/f11.tcf");
    recent.AddToBack("/new.tcf"); // the back entry beyond the capacity is dropped again
    EXPECT_EQ(recent.Count(), 10);
    // /new.tcf was the entry past the cap, so /f11.tcf is still last.
    EXPECT_EQ(recent.Entry(9), "/f11.tcf");
}

TEST(RecentTest, DisplayTextShortensOnlyFilesInTheGivenFolder) {
    cmcRecent recent;
    // An ampersand in a name comes through unchanged in the shown text.
    recent.AddToBack("/home/u/Radio/a&b.tcf");
    recent.AddToBack("/home/u/other/c.tcf");
    recent.AddToBack("/d.tcf");
    struct Case {
        int n;
        const char* folder;
        const char* expected;
    } cases[] = {
        {0, "/home/u/Radio", "a&b.tcf"},
        {0, "/home/u/Radio/", "a&b.tcf"},
        {0, "/home/u/radio", "/home/u/Radio/a&b.tcf"}, // another folder on Linux
        {0, "/home/u", "/home/u/Radio/a&b.tcf"},
        {1, "/home/u/Radio", "/home/u/other/c.tcf"},
        {2, "/", "d.tcf"},
        {3, "/home/u/Radio", ""},
    };
    // Only an entry lying directly in the given folder is shortened to its file name. The folder
    // compares case-sensitively, a trailing slash does not matter, and a parent folder is no
    // match.
    for (const Case& c : cases)
        EXPECT_EQ(recent.DisplayText(c.n, c.folder), c.expected) << c.n << " " << c.folder;
}

// Two files of one name: each shows its folder, also the one in the current folder.
TEST(RecentTest, FilesOfOneNameShowTheirFolders) {
    cmcRecent recent;
    recent.AddToFront("/home/u/work/b.tcf");
    recent.AddToFront("/home/u/WORK/b.tcf");
    recent.AddToFront("/home/u/work/a.tcf");
    EXPECT_EQ(recent.DisplayText(0, "/home/u/work"), "a.tcf");
    EXPECT_EQ(recent.DisplayText(1, "/home/u/work"), "/home/u/WORK/b.tcf");
    // b.tcf in the current folder keeps its full path because another entry has the same file
    // name; a.tcf has no namesake and is shortened.
    EXPECT_EQ(recent.DisplayText(2, "/home/u/work"), "/home/u/work/b.tcf");
    EXPECT_EQ(recent.DisplayText(1, "/home/u/WORK"), "/home/u/WORK/b.tcf");
}

} // namespace
