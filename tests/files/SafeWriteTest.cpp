// The safe save replaces only a regular file of the user's, keeping its mode, its owner and
// its links; everything else is refused with its reason and left as it was.

#include "files/cmcSafeWrite.h"

#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace {

using testenv::TempFolder;

struct stat StatOf(const std::string& path) {
    struct stat info {};
    EXPECT_EQ(::lstat(path.c_str(), &info), 0) << path;
    return info;
}

TEST(SafeWriteTest, OnlyARegularFileIsReplaced) {
    TempFolder folder;
    const std::string fifo = folder.file("pipe"), dir = folder.file("folder");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    std::filesystem::create_directory(dir);
    struct Case {
        std::string path;
        std::string reason;
    } cases[] = {
        {dir, "Is a directory"},
        {fifo, "not a regular file: a named pipe"},
        {"/dev/null", "not a regular file: a device"},
        {folder.file("missing/x.tcf"), "No such file or directory"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(cmcSafeWriteRefusal(c.path), c.reason) << c.path;
        EXPECT_EQ(cmcSafeWrite(c.path, "data"), clsSafeWriteResult::CannotCreate) << c.path;
    }
    EXPECT_TRUE(S_ISFIFO(StatOf(fifo).st_mode));
    EXPECT_TRUE(std::filesystem::is_empty(dir));
    EXPECT_EQ(cmcSafeWriteRefusal(folder.file("new.tcf")), "");
    EXPECT_EQ(cmcSafeWrite(folder.file("new.tcf"), "data"), clsSafeWriteResult::Ok);
    EXPECT_EQ(testenv::readFile(folder.file("new.tcf")), "data");
}

// Root may rename over anything in /dev: the device must stay a device all the same.
TEST(SafeWriteTest, SavingOverDevNullAsRootIsRefused) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root";
    EXPECT_EQ(cmcSafeWrite("/dev/null", "data"), clsSafeWriteResult::CannotCreate);
    const struct stat after = StatOf("/dev/null");
    const bool device = S_ISCHR(after.st_mode);
    if (!device) { // put the machine right before failing
        ::unlink("/dev/null");
        ::mknod("/dev/null", S_IFCHR | 0666, makedev(1, 3));
    }
    EXPECT_TRUE(device);
}

// A file with other hard links is refused rather than parted from them.
TEST(SafeWriteTest, HardLinksAreNeverBroken) {
    TempFolder folder;
    const std::string a = folder.file("a.tcf"), b = folder.file("b.tcf");
    testenv::writeFile(a, "old");
    ASSERT_EQ(::link(a.c_str(), b.c_str()), 0);
    EXPECT_EQ(cmcSafeWriteRefusal(a), "the file has 1 other hard link(s), which replacing it "
                                      "would break");
    EXPECT_EQ(cmcSafeWrite(a, "new"), clsSafeWriteResult::CannotCreate);
    EXPECT_EQ(StatOf(a).st_ino, StatOf(b).st_ino);
    EXPECT_EQ(testenv::readFile(b), "old");
    // A symbolic link is written through, and stays a link.
    const std::string link = folder.file("link.tcf"), target = folder.file("target.tcf");
    testenv::writeFile(target, "old");
    std::filesystem::create_symlink(target, link);
    EXPECT_EQ(cmcSafeWrite(link, "new"), clsSafeWriteResult::Ok);
    EXPECT_TRUE(S_ISLNK(StatOf(link).st_mode));
    EXPECT_EQ(testenv::readFile(target), "new");
}

TEST(SafeWriteTest, TheReplacedFileKeepsItsModeAndOwner) {
    TempFolder folder;
    const std::string path = folder.file("a.tcf");
    testenv::writeFile(path, "old");
    ASSERT_EQ(::chmod(path.c_str(), 0604), 0);
    const bool root = ::geteuid() == 0;
    if (root) ASSERT_EQ(::chown(path.c_str(), 1234, 2345), 0);
    ASSERT_EQ(cmcSafeWrite(path, "new"), clsSafeWriteResult::Ok);
    const struct stat after = StatOf(path);
    EXPECT_EQ(after.st_mode & 07777, 0604u);
    EXPECT_EQ(after.st_uid, root ? 1234u : ::geteuid());
    if (root) EXPECT_EQ(after.st_gid, 2345u);
    EXPECT_EQ(testenv::readFile(path), "new");
}

} // namespace
