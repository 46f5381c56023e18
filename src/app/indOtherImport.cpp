/*
 * Builds the preview model for importing another tool's list. The constructor reads the bytes once
 * with the format detected, and each edit (format, column, unit, placement) rebuilds the read or
 * the mapping and then the plan. The plan always reflects the current read, mapping and target.
 * For a table with chosen columns, the mapping is remembered in the user settings, keyed by a hash
 * of the header, and applied again when a file with the same header is read.
 */
#include "app/indOtherImport.h"

#include "model/cmcOrganisation.h"
#include "platform/cmcPlatform.h"

#include <cstdio>

namespace {

constexpr char SettingsKey[] = "OtherImport";

// The settings name of a header: a short, stable hash of its names.
std::string headerName(const clsOtherTable& table) {
    // A 32-bit FNV-1a hash over the header key, formatted as "h" plus eight hex digits (for
    // example "h00001a2b"), which fits in the 16-byte buffer.
    uint32_t hash = 2166136261u;
    for (unsigned char c : OtherHeaderKey(table)) {
        hash ^= c;
        hash *= 16777619u;
    }
    char name[16];
    std::snprintf(name, sizeof name, "h%08x", hash);
    return name;
}

cmcSettingsBackend* settings() {
    return cmcPlatform::get().settings;
}

} // namespace

indOtherPreview::indOtherPreview(std::string bytes, std::string categoryName,
                                 const clsCsvReadOptions& options, cmcOrganisation& organisation,
                                 int openGroup)
    : bytes_(std::move(bytes)), categoryName_(std::move(categoryName)), options_(options),
      organisation_(organisation), openGroup_(openGroup) {
    // With no open sheet (-1), placement stays at the default of new groups.
    if (openGroup_ >= 0) place_ = Place::OpenGroup;
    Read(otherformat::Auto);
}

void indOtherPreview::Read(int format) {
    read_ = OtherReadText(bytes_, format);
    error_ = read_.error;
    // Only a column table with a settings backend looks up a remembered mapping. If the stored
    // mapping cannot be applied, the mapping the read guessed is kept.
    if (error_.empty() && read_.table.format == otherformat::Columns && settings()) {
        const std::optional<std::string> remembered =
            settings()->readString(SettingsScope::User, SettingsKey, headerName(read_.table));
        std::string ignored;
        clsOtherMapping mapping;
        if (remembered && OtherApplyMap(*remembered, read_.table, mapping, ignored))
            read_.mapping = mapping;
    }
    Replan();
}

void indOtherPreview::SetFormat(int format) {
    Read(format);
}

void indOtherPreview::SetColumn(OtherField field, int column) {
    const int columns = static_cast<int>(read_.table.header.size());
    // An out-of-range column becomes -1, meaning no column; with 3 columns, column 5 gives -1.
    read_.mapping[field] = column >= 0 && column < columns ? column : -1;
    // Choosing a frequency column guesses the unit again from that column's values.
    if (field == OtherField::Frequency)
        read_.mapping.unit = OtherGuessUnit(read_.table, read_.mapping[field]);
    Replan();
}

void indOtherPreview::SetUnit(OtherUnit unit) {
    read_.mapping.unit = unit;
    Replan();
}

bool indOtherPreview::Offers(Place place) const {
    switch (place) {
    case Place::NewGroups:
        return true;
    case Place::OpenGroup:
        return openGroup_ >= 0;
    case Place::LastChannel:
        return organisation_.GroupCount() > 0;
    }
    return false;
}

void indOtherPreview::SetPlacement(Place place) {
    // A place that is not offered is ignored, so placement stays valid.
    if (!Offers(place)) return;
    place_ = place;
    Replan();
}

clsOtherTarget indOtherPreview::Target() const {
    clsOtherTarget target;
    target.categoryName = categoryName_;
    target.newGroups = place_ == Place::NewGroups;
    // Every place other than the open group targets the last group. With no groups this is -1,
    // which is only reachable under new groups.
    target.group = place_ == Place::OpenGroup ? openGroup_ : organisation_.GroupCount() - 1;
    return target;
}

bool indOtherPreview::CanImport() const {
    // Import needs a readable file, a frequency column and at least one row the plan stores.
    return error_.empty() && read_.mapping[OtherField::Frequency] >= 0 && plan_.importable > 0;
}

void indOtherPreview::RememberMapping() const {
    // Only the column tables that Read looks up are stored.
    if (read_.table.format != otherformat::Columns || !settings()) return;
    settings()->writeString(SettingsScope::User, SettingsKey, headerName(read_.table),
                            OtherMapText(read_.mapping));
}

void indOtherPreview::Replan() {
    // Cleared first so that a read error leaves an empty plan.
    plan_ = clsOtherPlan();
    // Until the user picks a frequency column each row says it has none.
    if (!error_.empty()) return;
    // The plan depends on place_ through Target(), so every setter that changes placement must
    // call this.
    plan_ = OtherPlan(read_.table, read_.mapping, options_, organisation_, Target());
}
