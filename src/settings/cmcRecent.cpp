#include "settings/cmcRecent.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace {

std::string WithoutTrailingSlash(std::string path) {
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

// The path made absolute with "." and ".." resolved by its words alone; letters stay as
// they are, since Linux names "a.tcf" and "A.tcf" two files.
std::string Normal(const std::string& path) {
    std::error_code error;
    const fs::path absolute = fs::absolute(path, error);
    return WithoutTrailingSlash((error ? fs::path(path) : absolute).lexically_normal().string());
}

std::string FileName(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

} // namespace

bool cmcRecent::SamePath(const std::string& left, const std::string& right) {
    if (left.empty() || right.empty()) return left == right;
    if (Normal(left) == Normal(right)) return true;
    // Two spellings of one existing file (a link, "..", a bind mount): the same device and
    // inode.
    std::error_code error;
    return fs::equivalent(left, right, error) && !error;
}

void cmcRecent::Remove(const std::string& path) {
    std::erase_if(entries_, [&](const std::string& entry) { return SamePath(entry, path); });
}

void cmcRecent::Trim() {
    if (Count() > capacity_) entries_.resize(std::max(capacity_, 0));
}

void cmcRecent::AddToFront(const std::string& path) {
    Remove(path);
    entries_.insert(entries_.begin(), path);
    Trim();
}

void cmcRecent::AddToBack(const std::string& path) {
    Remove(path);
    entries_.push_back(path);
    Trim();
}

std::string cmcRecent::Entry(int n) const {
    if (n < 0 || n >= Count()) return {};
    return entries_[n];
}

std::string cmcRecent::DisplayText(int n, const std::string& folder) const {
    const std::string path = Entry(n);
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) return path;
    const std::string entryFolder = WithoutTrailingSlash(path.substr(0, slash + 1));
    if (!SamePath(entryFolder, WithoutTrailingSlash(folder))) return path;
    // Another entry of the same name in another folder: both show where they lie.
    const std::string name = path.substr(slash + 1);
    for (int other = 0; other < Count(); ++other)
        if (other != n && FileName(entries_[size_t(other)]) == name) return path;
    return name;
}
