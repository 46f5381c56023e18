/*
 * Reads a CSV sheet back into the organisation: the header must match the kind, and then each row
 * becomes either a search edge or a memory channel. An edge sheet replaces all the edges by index.
 * A channel sheet goes through clsCsvPlacer, which creates categories, groups, names and channels
 * by sending events to cmcEvMan, then checks the organisation's counts to see whether each insert
 * took place. The placer's fields carry the current category, group, slot and name from one row to
 * the next, so Place must be called once per row, in sheet order. Rows that find no room are
 * counted and the first few are named, and CsvShowImportSummary turns the result into messages.
 */
#include "files/cmcCsvImport.h"

#include "catalogue/cmcGTex.h"
#include "events/cmcEvMan.h"
#include "events/cmcEvents.h"
#include "files/cmcCsvNames.h"
#include "files/cmcLoadFile.h"
#include "model/cmcOrganisation.h"
#include "model/datCh.h"
#include "platform/cmcPlatform.h"

#include <map>
#include <vector>

namespace {

// The same count the exporter uses; importEdges clears exactly these edges before it reads any
// row.
constexpr int EdgeCount = 25;
// Three blanks stand for a name without a number; ClaimNumber writes them to take a number away
// from a name.
constexpr char BlankNumber[] = "   ";

// Places the rows of a memory-channel import into the organisation, row by row.
class clsCsvPlacer {
  public:
    // Placed: the row is stored. LeftOut: this row found no room, but later rows still may. Stop:
    // nothing more can be placed, and importChannels then reads the remaining rows only to name
    // them.
    enum class Outcome { Placed, LeftOut, Stop };

    clsCsvPlacer(cmcOrganisation& organisation, cmcEvMan& events, int kind, int index,
                 bool overwrite, clsCsvImportResult& result)
        : org_(organisation), events_(events), kind_(kind), index_(index), overwrite_(overwrite),
          result_(result) {}

    // Whether the sheet's group or category exists to import into.
    bool TargetExists() const {
        if (kind_ == csvkind::Mch) return index_ >= 0 && index_ < org_.GroupCount();
        if (kind_ == csvkind::Group) return index_ >= 0 && index_ < org_.CategoryCount();
        // A Category sheet can only add a new category, so it has no target when overwriting; Mch
        // and Group sheets need an existing index.
        return kind_ == csvkind::Category && !overwrite_;
    }

    Outcome Place(datCh& record, const Bank_Info& info) {
        // The channel ceiling is checked here only after some row has been placed; the path taken
        // by the first row makes its own checks.
        if (placed_ && org_.TotalChannels() >= cmcOrganisation::MaxChannels) {
            result_.noRoomAll = true;
            return Outcome::Stop;
        }
        Outcome outcome = placed_ ? PlaceNext(record, info) : PlaceFirst(record, info);
        // Only a placed row becomes the previous row, so a row that is left out does not change
        // which group or name the next row joins.
        if (outcome == Outcome::Placed) {
            placed_ = true;
            previousGroupNo_ = info.groupNo;
            previousNameNo_ = info.nameNo;
        }
        return outcome;
    }

  private:
    Outcome PlaceFirst(datCh& record, const Bank_Info& info) {
        switch (kind_) {
        case csvkind::Mch:
            return overwrite_ ? ReplaceGroup(record, info) : EnterGroup(record, info);
        case csvkind::Category:
            return NewCategory(org_.CategoryCount(), record, info);
        case csvkind::Group:
            // Overwriting a category deletes the old one first, then inserts a new one at the same
            // index, built from the first row.
            if (!overwrite_) return NewGroupInCategory(index_, record, info);
            Send(ev::CategoriesDeleted, index_, 1);
            Send(ev::DeleteCategoriesQuiet, index_, 1);
            return NewCategory(index_, record, info);
        }
        return Outcome::Stop;
    }

    Outcome PlaceNext(datCh& record, const Bank_Info& info) {
        // In an Add into a group, every row joins that one group, and the sheet's group numbers
        // are not used.
        if (kind_ == csvkind::Mch && !overwrite_) {
            Outcome outcome = Append(record, info);
            // Adding to one group cannot go on once the group has no room for names.
            return outcome == Outcome::LeftOut && result_.noRoomName ? Outcome::Stop : outcome;
        }
        if (SameGroup(info)) return Append(record, info);
        // In an Mch overwrite, a new group number starts a group right after the current one; the
        // other kinds add the group at the end of the current category.
        if (kind_ == csvkind::Mch) return NewGroup(category_, group_ + 1, record, info);
        return NewGroupInCategory(category_, record, info);
    }

    bool SameGroup(const Bank_Info& info) const {
        // Rows with a group number stay together while the number stays the same. Rows without one
        // share a group until it holds the most names allowed, and the next such row then starts a
        // new group.
        return info.groupNo == previousGroupNo_ &&
               (info.groupNo != CsvNone || namesInGroup_ < cmcOrganisation::MaxNamesPerGroup);
    }

    // Kind 1, Add: the rows follow the last channel of the sheet's group.
    Outcome EnterGroup(datCh& record, const Bank_Info& info) {
        category_ = org_.CategoryOfGroup(index_);
        group_ = index_;
        // Append inserts after slot_, so the first row lands right after the group's last channel.
        // The names are recounted so that the name limit includes the names the group already
        // holds.
        slot_ = org_.LastChannelOfGroup(index_);
        org_.RecountNames(index_);
        namesInGroup_ = org_.NameCount();
        channelsInName_ = namesInGroup_ > 0 ? org_.ChannelsOfName(namesInGroup_ - 1) : 0;
        // placed_ is still false here, so the first row always gets a name of its own and never
        // shares the group's last name.
        return Append(record, info);
    }

    // Kind 1, Overwrite: a new group takes the old one's place, made from the first row.
    Outcome ReplaceGroup(datCh& record, const Bank_Info& info) {
        category_ = org_.CategoryOfGroup(index_);
        group_ = index_;
        // The new group is inserted at index_, which pushes the old group to index_ + 1; that old
        // group is then deleted.
        if (org_.TotalChannels() < cmcOrganisation::MaxChannels &&
            InsertGroupAt(category_, index_)) {
            // The new group comes first, so a category never stands without a group.
            Send(ev::GroupsDeleted, index_ + 1, 1);
            Send(ev::DeleteGroupsQuiet, index_ + 1, 1);
        } else {
            // No channel is free for a new group: empty the old one down to its first
            // channel and reuse that.
            for (int slot = org_.LastChannelOfGroup(index_);
                 slot > org_.FirstChannelOfGroup(index_); --slot)
                Send(ev::DeleteChannel, index_, slot);
        }
        // index_ now names either the new group or the emptied old one, and the first row's group
        // fields are written into it.
        WriteGroup(index_, info);
        return StartGroup(record, info);
    }

    Outcome NewCategory(int category, datCh& record, const Bank_Info& info) {
        if (!org_.CheckLimit(datKind::Category, category, true, false)) {
            result_.noRoomCategory = true;
            return Outcome::Stop;
        }
        const int before = org_.CategoryCount();
        // Send returns nothing, so the insert is confirmed only by the category count having grown
        // by exactly one.
        Send(ev::InsertCategory, 0, category);
        if (org_.CategoryCount() != before + 1) {
            result_.noRoomCategory = true;
            return Outcome::Stop;
        }
        WriteCategory(category, info);
        category_ = category;
        // The new category's first group takes the first row's group fields.
        group_ = org_.FirstGroupOfCategory(category);
        WriteGroup(group_, info);
        return StartGroup(record, info);
    }

    Outcome NewGroupInCategory(int category, datCh& record, const Bank_Info& info) {
        return NewGroup(category, org_.LastGroupOfCategory(category) + 1, record, info);
    }

    Outcome NewGroup(int category, int group, datCh& record, const Bank_Info& info) {
        // Both the limit check and the confirmed insert must pass; either failure stops the import
        // with noRoomGroup set.
        if (!org_.CheckLimit(datKind::Group, category, true, false) ||
            !InsertGroupAt(category, group)) {
            result_.noRoomGroup = true;
            return Outcome::Stop;
        }
        category_ = category;
        group_ = group;
        WriteGroup(group, info);
        return StartGroup(record, info);
    }

    // Reports whether the group count of that category grew by exactly one after the insert event.
    bool InsertGroupAt(int category, int group) {
        const int before = org_.GroupsOfCategory(category);
        Send(ev::InsertGroup, category, group);
        return org_.GroupsOfCategory(category) == before + 1;
    }

    // The first channel of the current group, created with it, gets the row.
    Outcome StartGroup(datCh& record, const Bank_Info& info) {
        // The group's first channel is read back to find its name index, and the name record is
        // then filled from the row.
        slot_ = org_.FirstChannelOfGroup(group_);
        nameIndex_ = NameIndexAt(slot_);
        WriteName(nameIndex_, info);
        namesInGroup_ = channelsInName_ = 1;
        StoreChannel(record);
        return Outcome::Placed;
    }

    // A channel after the current one: in the previous row's name when the row says so,
    // otherwise with a name of its own.
    Outcome Append(datCh& record, const Bank_Info& info) {
        // Sharing needs the row's name number to match the previous placed row's: name numbers 3,
        // 3, 5 give two channels in one name and then a new name.
        const bool share = placed_ && info.nameNo != CsvNone && info.nameNo == previousNameNo_;
        if (share && channelsInName_ >= cmcOrganisation::MaxChannelsPerName) {
            // A full name or a full group only leaves this row out; a later row can still fit
            // elsewhere.
            result_.noRoomInCategory = true;
            return Outcome::LeftOut;
        }
        if (!share && namesInGroup_ >= cmcOrganisation::MaxNamesPerGroup) {
            result_.noRoomName = true;
            return Outcome::LeftOut;
        }
        const int before = org_.TotalChannels();
        // The new channel goes right after the current slot, and the count check shows whether it
        // was made.
        Send(ev::InsertChannel, group_, slot_ + 1);
        if (org_.TotalChannels() != before + 1) {
            result_.noRoomAll = true;
            return Outcome::Stop;
        }
        ++slot_;
        if (share) {
            ++channelsInName_;
        } else {
            nameIndex_ = NameIndexAt(slot_); // the fresh name the new channel came with
            WriteName(nameIndex_, info);
            ++namesInGroup_;
            channelsInName_ = 1;
        }
        StoreChannel(record);
        return Outcome::Placed;
    }

    int NameIndexAt(int slot) const {
        datCh channel = org_.Record();
        channel.Load(datKind::Mch, slot);
        return static_cast<int>(channel.nameIndex);
    }

    void StoreChannel(datCh& record) {
        // The row's own name index is replaced with the current name, and the channel is marked in
        // use before it is stored.
        record.nameIndex = static_cast<uint32_t>(nameIndex_);
        record.SetInUse(true);
        record.Store(datKind::Mch, slot_);
    }

    void WriteCategory(int category, const Bank_Info& info) {
        datCh r = org_.Record();
        r.Load(datKind::Category, category);
        r.icon = info.categoryIcon;
        r.SetName(info.categoryName.empty() ? "Category" : info.categoryName);
        r.directKey = info.categoryDirectKey;
        r.link = info.categoryLink;
        r.skip = info.categorySkip;
        r.Store(datKind::Category, category);
        // A new category makes the collected numbers stale, so the next claim collects them again.
        numbersCategory_ = -1;
    }

    void WriteGroup(int group, const Bank_Info& info) {
        datCh r = org_.Record();
        r.Load(datKind::Group, group);
        r.SetName(info.groupName.empty() ? "Group" : info.groupName);
        r.directKey = info.groupDirectKey;
        r.link = info.groupLink;
        r.skip = info.groupSkip;
        r.Store(datKind::Group, group);
    }

    void WriteName(int nameIndex, const Bank_Info& info) {
        // The number is claimed first, so any other name that held it is blanked before this name
        // stores it.
        ClaimNumber(nameIndex, info.nameNumber);
        datCh r = org_.Record();
        r.Load(datKind::Name, nameIndex);
        r.SetName(info.nameText);
        r.SetNameNumber(info.nameNumber);
        r.skip = info.nameSkip;
        r.Store(datKind::Name, nameIndex);
    }

    // A name number belongs to one name of a category: another name of the category that
    // holds it (the first in channel order) loses it.
    void ClaimNumber(int nameIndex, const std::string& number) {
        // Blank or empty numbers belong to no name, so they are never claimed.
        if (number == BlankNumber || number.empty()) return;
        if (numbersCategory_ != category_) CollectNumbers(nameIndex);
        std::vector<int>& holders = numbers_[number];
        // If name 4 holds "005" and name 12 claims it, name 4 is stored with blanks and the
        // holders become just name 12.
        if (!holders.empty()) {
            datCh other = org_.Record();
            other.Load(datKind::Name, holders.front());
            other.SetNameNumber(BlankNumber);
            other.Store(datKind::Name, holders.front());
            holders.erase(holders.begin());
        }
        holders.push_back(nameIndex);
    }

    // exceptName is the name being written, so its old number is not counted as held by another
    // name.
    void CollectNumbers(int exceptName) {
        numbers_.clear();
        numbersCategory_ = category_;
        int previous = -1;
        for (int slot = org_.FirstChannelOfCategory(category_);
             slot <= org_.LastChannelOfCategory(category_); ++slot) {
            const int name = NameIndexAt(slot);
            // A name repeated on consecutive channels is read only once.
            if (name == previous || name == exceptName) continue;
            previous = name;
            datCh r = org_.Record();
            r.Load(datKind::Name, name);
            std::string number = r.NameNumberText();
            if (number != BlankNumber) numbers_[number].push_back(name);
        }
    }

    void Send(int code, int a, int b) { events_.Send(code, a, b); }

    cmcOrganisation& org_;
    cmcEvMan& events_;
    int kind_;
    int index_;
    bool overwrite_;
    clsCsvImportResult& result_;

    bool placed_ = false;
    int previousGroupNo_ = CsvNone;
    int previousNameNo_ = CsvNone;
    int category_ = 0;
    int group_ = 0;
    int slot_ = 0;
    int nameIndex_ = 0;
    int namesInGroup_ = 0;
    int channelsInName_ = 0;
    std::map<std::string, std::vector<int>> numbers_;
    int numbersCategory_ = -1;
};

void importEdges(const cmcLoadFile& file, cmcOrganisation& organisation,
                 const cmcCsvRowReader& reader, clsCsvImportResult& result) {
    datCh record = organisation.Record();
    // Every edge is first stored as unused, so edges the sheet leaves out end up empty rather than
    // keeping old values.
    for (int edge = 0; edge < EdgeCount; ++edge) {
        record.Clear();
        record.SetInUse(false);
        record.Store(datKind::PgSrch, edge);
    }
    Bank_Info info;
    for (int i = 1; i < file.Count(); ++i) {
        if (CsvTrim(file.LineAt(i)).empty()) continue;
        int edge = reader.ReadRow(file.LineAt(i), record, result.discarded, result.corrected, info);
        if (edge >= EdgeCount) continue; // refused, or the row after the last edge
        record.Store(datKind::PgSrch, edge);
        if (record.InUse()) ++result.imported;
    }
}

void importChannels(const cmcLoadFile& file, cmcOrganisation& organisation, cmcEvMan& events,
                    const cmcCsvRowReader& reader, int index, bool overwrite,
                    const clsCsvReadOptions& options, clsCsvImportResult& result) {
    clsCsvPlacer placer(organisation, events, reader.Kind(), index, overwrite, result);
    if (!placer.TargetExists()) return;
    datCh record = organisation.Record();
    Bank_Info info;
    bool stopped = false;
    int discarded = 0, corrected = 0; // rows after a stop are only read to be named
    for (int i = 1; i < file.Count(); ++i) {
        if (CsvTrim(file.LineAt(i)).empty()) continue;
        // After a stop, rows go to throwaway counters, so the discard and correction messages
        // speak only of rows that could still be placed.
        int row = stopped ? reader.ReadRow(file.LineAt(i), record, discarded, corrected, info)
                          : reader.ReadRow(file.LineAt(i), record, result.discarded,
                                           result.corrected, info);
        // Refused rows and rows that are not in use are neither placed nor named as left out.
        if (row == CsvRefusedRow || !record.InUse()) continue;
        const clsCsvPlacer::Outcome outcome =
            stopped ? clsCsvPlacer::Outcome::LeftOut : placer.Place(record, info);
        if (outcome == clsCsvPlacer::Outcome::Placed) ++result.imported;
        if (outcome == clsCsvPlacer::Outcome::Placed) continue;
        // A stop is kept for the rest of the sheet; each later row counts as left out.
        stopped = stopped || outcome == clsCsvPlacer::Outcome::Stop;
        result.LeaveOut(CsvRowText(record, CsvNameFromImage(info.nameText, options.japaneseText)));
    }
}

// The text under the key is shown as a warning, with the program title as caption.
void showLines(const char* key) {
    cmcGTex& text = cmcGTex::Process();
    cmcMessage(text.GetLines(key), text.GetText("GI_Sys_AppTitle"), MsgIcon::Warning);
}

} // namespace

// A Category sheet is offered only as an Add.
bool CsvCanImportOverwrite(int kind) {
    return kind == csvkind::Mch || kind == csvkind::Group || kind == csvkind::PgSrch;
}

// An Add needs one free channel first; for a group it recounts the group's names, which also
// changes what NameCount returns afterwards.
bool CsvCanImportAdd(cmcOrganisation& organisation, int kind, int index) {
    if (organisation.TotalChannels() >= cmcOrganisation::MaxChannels) return false;
    switch (kind) {
    case csvkind::Mch:
        if (index < 0 || index >= organisation.GroupCount()) return false;
        organisation.RecountNames(index);
        return organisation.NameCount() < cmcOrganisation::MaxNamesPerGroup;
    case csvkind::Group:
        return index >= 0 && index < organisation.CategoryCount() &&
               organisation.CheckLimit(datKind::Group, index, true, false);
    case csvkind::Category:
        return organisation.CheckLimit(datKind::Category, 0, true, false);
    default:
        return false;
    }
}

clsCsvImportResult CsvImportLines(const cmcLoadFile& file, cmcOrganisation& organisation,
                                  cmcEvMan& events, int kind, int index, bool overwrite,
                                  const clsCsvReadOptions& options) {
    clsCsvImportResult result;
    // The kinds offered differ by mode: overwrite allows Mch, Group and PgSrch, and an Add allows
    // Mch, Group and Category.
    const bool offered =
        overwrite ? CsvCanImportOverwrite(kind)
                  : kind == csvkind::Mch || kind == csvkind::Group || kind == csvkind::Category;
    // An empty file or a kind that is not offered returns a result that is not accepted, so the
    // summary reports a title error.
    if (!offered || file.Count() == 0) return result;
    cmcCsvRowReader reader(kind, options);
    if (!reader.ReadHeader(file.LineAt(0))) return result;
    // From here on the header matched; a sheet whose rows all fail still counts as accepted.
    result.accepted = true;
    if (kind == csvkind::PgSrch)
        importEdges(file, organisation, reader, result);
    else
        importChannels(file, organisation, events, reader, index, overwrite, options, result);
    return result;
}

clsCsvImportResult CsvImport(const std::string& path, cmcOrganisation& organisation,
                             cmcEvMan& events, int kind, int index, bool overwrite,
                             const clsCsvReadOptions& options) {
    // Only an overwrite asks first; cancelling returns before the file is read, and nothing is
    // shown afterwards.
    if (overwrite) {
        cmcGTex& text = cmcGTex::Process();
        int answer =
            cmcMessage(text.GetLines("GI_Mess_Confirm_ImportFile"), text.GetText("GI_Sys_AppTitle"),
                       MsgIcon::Warning, MsgButtons::OkCancel);
        if (answer != answer::Ok) {
            clsCsvImportResult cancelled;
            cancelled.cancelled = true;
            return cancelled;
        }
    }
    cmcLoadFile file;
    file.Load(path);
    clsCsvImportResult result =
        CsvImportLines(file, organisation, events, kind, index, overwrite, options);
    // The views are refreshed only when the sheet's header was accepted.
    if (result.accepted) {
        events.Post(ev::RepaintAll);
        events.Send(ev::SheetTitle);
        events.Send(ev::RebuildBranches);
    }
    CsvShowImportSummary(result);
    return result;
}

void clsCsvImportResult::LeaveOut(std::string row) {
    // Only the first five left-out rows are kept for the message, but every left-out row is
    // counted.
    constexpr size_t Named = 5;
    if (leftOutRows.size() < Named) leftOutRows.push_back(std::move(row));
    ++leftOut;
}

std::string CsvRowText(const datCh& record, std::string_view name) {
    // The frequency always uses a dot, whatever the sheet's separator.
    std::string text = CsvFormatMegahertz(record.frequency, '.');
    const std::string trimmed = CsvTrimRight(CsvTrim(name));
    return trimmed.empty() ? text : text + " " + trimmed;
}

std::string CsvLeftOutText(const clsCsvImportResult& result) {
    if (result.leftOut == 0) return {};
    std::string rows;
    for (const std::string& row : result.leftOutRows)
        rows += (rows.empty() ? "" : ", ") + row;
    // With eight rows left out and five named, the list ends in ", …" to show that more were left
    // out.
    if (result.leftOut > static_cast<int>(result.leftOutRows.size())) rows += ", …";
    return cmcFillIn(cmcGTex::Process().GetText("GI_Mess_Import_LeftOut"),
                     {std::to_string(result.leftOut), rows});
}

void CsvShowImportSummary(const clsCsvImportResult& result) {
    if (result.cancelled) return;
    // Messages follow a set order: a header error alone, then either no data or no room, then the
    // discard notice and the correction notice.
    if (!result.accepted) return showLines("GI_Mess_Import_TitleErr");
    if (result.imported == 0 && !result.NoRoom()) return showLines("GI_Mess_Import_NoData");
    if (result.NoRoom()) {
        // The rows left out are named beside the message.
        cmcGTex& text = cmcGTex::Process();
        std::string lines = text.GetLines("GI_Mess_Import_NoChSpace");
        if (result.leftOut) lines += "\n" + CsvLeftOutText(result);
        cmcMessage(lines, text.GetText("GI_Sys_AppTitle"), MsgIcon::Warning);
    }
    if (result.discarded) showLines("GI_Mess_Import_Discard");
    if (result.corrected) showLines("GI_Mess_Import_Correct");
}
