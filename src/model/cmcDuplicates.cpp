/*
 * Walks the memory channels once in slot order, following the group and the name each used channel
 * belongs to, and keeps two maps of first sightings: one keyed by frequency and mode, one by name
 * text. A later channel whose key is already in a map becomes a clsDuplicate that points back at
 * that first place through Fill. DuplicateValueText turns a finding into the text a list shows.
 */
#include "model/cmcDuplicates.h"

#include "model/cmcFrequency.h"
#include "model/cmcNameText.h"
#include "model/cmcOrganisation.h"
#include "model/cmcValueTables.h"
#include "model/datCh.h"

#include <unordered_map>

namespace {

struct clsPlace {
    int slot;
    int group;
    int row;
    std::string rowText; // the number the sheet shows: the name in the group, the channel in it
};

// Copies the finding's own place and the place of the first holder of the value; the caller sets
// the value fields.
void Fill(clsDuplicate& found, const clsPlace& at, const clsPlace& twin) {
    found.slot = at.slot, found.group = at.group, found.row = at.row;
    found.rowText = at.rowText;
    found.twinSlot = twin.slot, found.twinGroup = twin.group, found.twinRow = twin.row;
    found.twinRowText = twin.rowText;
}

} // namespace

std::vector<clsDuplicate> FindDuplicates(const cmcOrganisation& organisation) {
    std::vector<clsDuplicate> found;
    std::unordered_map<uint64_t, clsPlace> frequencies; // frequency and mode: the first
    std::unordered_map<std::string, clsPlace> names;    // name text: the first name
    datCh channel = organisation.Record();
    datCh name = organisation.Record();
    const int total = organisation.TotalChannels();
    int group = 0, groupStart = 0;
    // UINT32_MAX as the previous name makes the first used channel count as a new name.
    uint32_t previousName = UINT32_MAX;
    int nameInGroup = -1, nameStart = 0; // the name's number in its group, its first row
    for (int slot = 0; slot < total; ++slot) {
        // Advances past groups whose last channel lies before this slot; the last group takes
        // every slot left over.
        while (slot > organisation.LastChannelOfGroup(group) &&
               group + 1 < organisation.GroupCount())
            groupStart = organisation.FirstChannelOfGroup(++group);
        channel.Load(datKind::Mch, slot);
        if (!channel.InUse()) continue;
        const int row = slot - groupStart;
        // Unused slots are skipped before this, so they do not end a name's run. At row 0 the
        // count is bumped and then set to 0, so each group numbers its names from 0: rows 0 and 1
        // with name 7 and row 2 with name 9 give 0-0, 0-1 and 1-0.
        if (row == 0 || channel.nameIndex != previousName) ++nameInGroup, nameStart = row;
        if (row == 0) nameInGroup = 0;
        const clsPlace at{slot, group, row,
                          std::to_string(nameInGroup) + "-" + std::to_string(row - nameStart)};
        // The frequency goes in the high bits and the low byte of the mode below it: 145,000,000
        // Hz in mode 1 gives 145,000,000 × 256 + 1.
        const uint64_t key = uint64_t(channel.frequency) << 8 | (channel.mode & 0xFF);
        if (auto [first, added] = frequencies.emplace(key, at); !added) {
            clsDuplicate duplicate;
            Fill(duplicate, at, first->second);
            duplicate.frequency = channel.frequency;
            duplicate.mode = channel.mode;
            found.push_back(duplicate);
        }
        // A name is met at its first channel: where the name index changes.
        const bool newName = channel.nameIndex != previousName || at.row == 0;
        previousName = channel.nameIndex;
        if (!newName) continue;
        name.Load(datKind::Name, int(channel.nameIndex));
        const std::string text = name.NameText();
        if (text.empty()) continue;
        if (auto [first, added] = names.emplace(text, at); !added) {
            clsDuplicate duplicate;
            duplicate.what = clsDuplicate::What::Name;
            Fill(duplicate, at, first->second);
            duplicate.name = text;
            found.push_back(duplicate);
        }
    }
    return found;
}

std::string DuplicateValueText(const clsDuplicate& duplicate) {
    if (duplicate.what == clsDuplicate::What::Name)
        return "\"" + cmcNameFieldText(duplicate.name, true) + "\"";
    const std::string_view mode =
        duplicate.mode < values::ModeNames.size() ? values::ModeNames[duplicate.mode] : "";
    return FormatMegahertz(duplicate.frequency) + " " + std::string(mode);
}
