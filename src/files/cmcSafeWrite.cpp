#include "files/cmcSafeWrite.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

bool WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return false;
        bytes.remove_prefix(static_cast<size_t>(written));
    }
    return true;
}

// Mode for the new file: what the old file had, else what the user's umask allows (mkstemp
// creates the file for its owner only).
mode_t NewFileMode(const fs::path& target) {
    struct stat old {};
    if (::stat(target.c_str(), &old) == 0) return old.st_mode & 07777;
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

void SyncFolder(const fs::path& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

// The file to replace: the target itself, or the file its link names; false when a link
// leads nowhere.
bool ResolveTarget(fs::path& target) {
    std::error_code error;
    if (fs::is_symlink(target, error)) {
        fs::path resolved = fs::canonical(target, error);
        if (error) return false;
        target = resolved;
    }
    return true;
}

// What an existing file other than a regular one is, for the reason of a refusal.
const char* KindOfSpecialFile(mode_t mode) {
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
    if (S_ISFIFO(mode)) return "a named pipe";
    if (S_ISSOCK(mode)) return "a socket";
    return "not a file";
}

// Why the resolved target cannot be replaced; empty when it can. Replacing a file only
// needs the folder's write permission, so the file's own protection is checked here as
// opening it for writing would: a protected file stays as it was.
std::string Refusal(const fs::path& target) {
    struct stat old {};
    if (::stat(target.c_str(), &old) != 0) {
        if (errno != ENOENT) return std::strerror(errno);
        const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
        struct stat place {};
        if (::stat(folder.c_str(), &place) != 0) return std::strerror(errno);
        if (!S_ISDIR(place.st_mode)) return std::strerror(ENOTDIR);
        if (::faccessat(AT_FDCWD, folder.c_str(), W_OK | X_OK, AT_EACCESS) != 0)
            return std::strerror(errno);
        return {};
    }
    if (S_ISDIR(old.st_mode)) return std::strerror(EISDIR);
    if (!S_ISREG(old.st_mode))
        return std::string("not a regular file: ") + KindOfSpecialFile(old.st_mode);
    if (::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0) return std::strerror(errno);
    if (old.st_nlink > 1)
        return "the file has " + std::to_string(old.st_nlink - 1) +
               " other hard link(s), which replacing it would break";
    return {};
}

// The new file takes the old one's owner and group; false when the owner cannot be kept
// (the group is kept where the user may give it).
bool KeepOwner(int fd, const fs::path& target) {
    struct stat old {};
    if (::stat(target.c_str(), &old) != 0) return true; // a new file
    if (::fchown(fd, old.st_uid, old.st_gid) == 0) return true;
    if (old.st_uid != ::geteuid()) return false;
    ::fchown(fd, static_cast<uid_t>(-1), old.st_gid); // a group the user is not in stays theirs
    return true;
}

} // namespace

std::string cmcSafeWriteRefusal(const std::string& path) {
    fs::path target(path);
    if (target.empty()) return std::strerror(ENOENT);
    if (!ResolveTarget(target)) return "the link leads nowhere";
    return Refusal(target);
}

clsSafeWriteResult cmcSafeWrite(const std::string& path, std::string_view bytes) {
    fs::path target(path);
    if (target.empty() || !ResolveTarget(target) || !Refusal(target).empty())
        return clsSafeWriteResult::CannotCreate;
    const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
    std::string temporary = (folder / ("." + target.filename().string() + ".XXXXXX")).string();
    const int fd = ::mkstemp(temporary.data());
    if (fd < 0) return clsSafeWriteResult::CannotCreate;

    if (!KeepOwner(fd, target)) {
        ::close(fd);
        ::unlink(temporary.c_str());
        return clsSafeWriteResult::CannotCreate;
    }
    bool ok = ::fchmod(fd, NewFileMode(target)) == 0;
    ok = ok && WriteAll(fd, bytes);
    ok = ok && ::fsync(fd) == 0;
    ok = (::close(fd) == 0) && ok;
    ok = ok && std::rename(temporary.c_str(), target.c_str()) == 0;
    if (!ok) {
        ::unlink(temporary.c_str());
        return clsSafeWriteResult::CannotWrite;
    }
    SyncFolder(folder);
    return clsSafeWriteResult::Ok;
}
