/*
 * Holds pick lists read once from the catalogue. cmcFCache::Entry builds one cmcFCacheEntry per
 * list and kind through its Reader, owns it, and answers later calls from the hash index. Each
 * entry keeps the items twice: sorted by value for lookups, and by place for stepping and
 * typed-initial jumps. Process returns the cache the process pointer names, or else a static one.
 */
#include "model/cmcFCache.h"

#include <cctype>
#include <cstdio>
#include <utility>

namespace {

// The stable exchange sort the lists have always used: a swap only on a strictly greater
// key, so equal items keep their catalogue order. Lists hold at most a few dozen items.
template <class Key> void ExchangeSort(std::vector<cmcFlexItem>& items, Key key) {
    for (size_t end = items.size(); end > 1; --end)
        for (size_t i = 0; i + 1 < end; ++i)
            if (key(items[i]) > key(items[i + 1])) std::swap(items[i], items[i + 1]);
}

cmcFCache*& ProcessCache() {
    static cmcFCache* cache = nullptr;
    return cache;
}

} // namespace

// byValue_ is declared before byPlace_, so it copies items before byPlace_ takes them by move.
cmcFCacheEntry::cmcFCacheEntry(std::vector<cmcFlexItem> items, int lineCount)
    : byValue_(items), byPlace_(std::move(items)) {
    ExchangeSort(byValue_, [](const cmcFlexItem& item) { return int64_t(item.value); });
    ExchangeSort(byPlace_, [lineCount](const cmcFlexItem& item) {
        return int64_t(item.line) + int64_t(lineCount) * item.column;
    });
}

// A lower-bound binary search over byValue_; among equal values it lands on the first.
const cmcFlexItem* cmcFCacheEntry::FindValue(int value) const {
    size_t low = 0, high = byValue_.size();
    while (low < high) {
        const size_t middle = (low + high) / 2;
        if (byValue_[middle].value < value)
            low = middle + 1;
        else
            high = middle;
    }
    return low < byValue_.size() && byValue_[low].value == value ? &byValue_[low] : nullptr;
}

std::string cmcFCacheEntry::TextOf(int value) const {
    const cmcFlexItem* item = FindValue(value);
    return item ? item->text : "error";
}

bool cmcFCacheEntry::HasValue(int value) const {
    return FindValue(value) != nullptr;
}

int cmcFCacheEntry::Step(int value, int step) const {
    if (byPlace_.empty()) return value;
    const int count = static_cast<int>(byPlace_.size());
    for (int i = 0; i < count; ++i) {
        if (byPlace_[i].value != value) continue;
        // The double modulo keeps a negative step in range: with 4 items, step -1 from index 0
        // gives (-1 % 4 + 4) % 4 = 3.
        const int next = ((i + step) % count + count) % count;
        return byPlace_[next].value;
    }
    return byPlace_.front().value;
}

int cmcFCacheEntry::NextWithInitial(int value, char typed) const {
    const int count = static_cast<int>(byPlace_.size());
    int start = 0;
    for (int i = 0; i < count; ++i)
        if (byPlace_[i].value == value) {
            start = i + 1;
            break;
        }
    // Checking count items from start wraps back to the item holding value last, so that item is
    // chosen only when no other matches. An empty list returns -1.
    for (int n = 0; n < count; ++n) {
        const cmcFlexItem& item = byPlace_[(start + n) % count];
        if (cmcFlexInitialMatches(item.text, item.key, typed)) return item.value;
    }
    return -1;
}

bool cmcFlexInitialMatches(const std::string& text, const std::string& key, char typed) {
    const auto initial = [typed](const std::string& name) {
        const auto first = name.find_first_not_of(' ');
        return first != std::string::npos &&
               std::toupper(static_cast<unsigned char>(name[first])) ==
                   std::toupper(static_cast<unsigned char>(typed));
    };
    // The first non-blank character of either text counts. A typed character that is not a letter
    // or digit never matches.
    return std::isalnum(static_cast<unsigned char>(typed)) && (initial(text) || initial(key));
}

cmcFCache::cmcFCache(Reader reader) : reader_(reader) {}

cmcFCache::~cmcFCache() {
    // Clears the process pointer so Process does not hand out a destroyed cache; the next call
    // falls back to the static one.
    if (ProcessCache() == this) ProcessCache() = nullptr;
}

const cmcFCacheEntry& cmcFCache::Entry(const std::string& list, int kind) {
    char suffix[16];
    std::snprintf(suffix, sizeof suffix, "#%d", kind);
    const std::string key = list + suffix;
    if (const cmcFCacheEntry* found = index_.Find(key)) return *found;
    int lineCount = 0;
    std::vector<cmcFlexItem> items;
    // Without a reader the entry is built empty, with lineCount 0, and is still cached.
    if (reader_) items = reader_(list, kind, lineCount);
    // Entries are held by unique_ptr, so references already returned stay valid while entries_
    // grows.
    entries_.push_back(std::make_unique<cmcFCacheEntry>(std::move(items), lineCount));
    index_.Add(key, entries_.back().get());
    return *entries_.back();
}

cmcFCache& cmcFCache::Process() {
    if (!ProcessCache()) {
        static cmcFCache fallback(ReadCatalogueList);
        ProcessCache() = &fallback;
    }
    return *ProcessCache();
}

void cmcFCache::SetProcess(cmcFCache* cache) {
    ProcessCache() = cache;
}
