// Cells of the organisation: name blocks of memory channels with their numbers, categories,
// groups and banks with their names and direct keys, program-search links, and the number
// column of every list.

#include "events/cmcEvents.h"
#include "model/cmcEeprom.h"
#include "model/cmcMemoryMap.h"
#include "model/cmcOrganisation.h"
#include "model/indCellCall.h"

namespace {

// These are the catalogue pick lists for the name skip setting and for link edges.
constexpr const char* SkipList = "GI_Sheet_Sel_Ope_Skip";
constexpr const char* LinkList = "GI_Sheet_Sel_Pg_Link";
// A name made only of spaces, as long as memmap::NameLength, counts as no name.
const std::string BlankName(memmap::NameLength, ' ');

// Codes 256 and above are not characters. DEL, code 127, is also left out.
bool IsPrintableKey(int key) {
    return key >= ' ' && key < 256 && key != 127;
}

// Keys that may begin typing into a new row and so create its item, on top of the printable
// characters.
bool IsCreatingKey(int key) {
    return key == cellKey::Space || key == cellKey::Backspace || key == cellKey::Point ||
           (key >= '0' && key <= '9') || key == cellKey::Enter || key == cellKey::F2;
}

// ---- Memory-channel names ----

bool IsValidNameNumber(const std::string& number) {
    // Accepts leading digits followed only by spaces. For example, "12 " and "   " pass, while "1
    // 2" and "a" fail; an empty string passes.
    size_t i = 0;
    while (i < number.size() && number[i] >= '0' && number[i] <= '9')
        ++i;
    for (; i < number.size(); ++i)
        if (number[i] != ' ') return false;
    return true;
}

// Another name of the category that carries the number, or -1.
int NameHoldingNumber(indCellCall& call, const std::string& number, uint32_t ownName) {
    // Scans every channel slot of the call's category, from the first to the last inclusive.
    cmcOrganisation& org = call.Org();
    datCh channel = org.Record();
    datCh name = org.Record();
    const int last = org.LastChannelOfCategory(call.category);
    for (int slot = org.FirstChannelOfCategory(call.category); slot <= last; ++slot) {
        channel.Load(datKind::Mch, slot);
        // Unused slots, and channels that share this name, are skipped. A name therefore never
        // conflicts with its own number.
        if (!channel.InUse() || channel.nameIndex == ownName) continue;
        name.Load(datKind::Name, int(channel.nameIndex));
        // The texts are compared as stored, padding included, so "1  " and "01 " are different
        // numbers.
        if (name.NameNumberText() == number) return int(channel.nameIndex);
    }
    return -1;
}

// Number texts are kept unique within a category. Entering a number that another name holds moves
// it here, after confirmation, and blanks it on the other name.
void RunNameNumber(indCellCall& call, datCh& name) {
    std::string field = name.NameNumberText();
    const bool entered = TextEditor(call, field, memmap::NameNumberLength);
    // An invalid entry is refused, and the next block does not run.
    if (entered && !IsValidNameNumber(field)) RefuseEntry(call);
    if (entered && IsValidNameNumber(field)) {
        // A blank number never conflicts with another name, so there is no question to ask.
        const bool blank = field == std::string(memmap::NameNumberLength, ' ');
        const int other = blank ? -1 : NameHoldingNumber(call, field, name.index);
        // If the user declines, neither name changes, and call.handled stays false.
        if (other < 0 || call.Ask("GI_Mess_Confirm_Direct_OW")) {
            if (other >= 0) {
                datCh holder = call.Org().Record();
                holder.Load(datKind::Name, other);
                // The holder is cleared and stored before this name is stored, so at no point do
                // two names of the category carry the same number.
                holder.SetNameNumber("   ");
                holder.StoreAndReload();
            }
            name.SetNameNumber(field);
            name.StoreAndReload();
            call.handled = true;
        }
        // A full repaint happens even when the user declines, because another row's number may
        // have changed.
        call.mask |= repaint::All;
    }
    // While the editor is being opened the cell shows nothing, so the editor starts from the field
    // itself.
    if (call.action != cellAction::OpenEditor) call.Show(FieldText(name.NameNumberText()));
}

bool RunNameCell(indCellCall& call) {
    datCh name = call.Org().Record();
    // The name block is reached through the channel record's nameIndex, not through call.index.
    name.Load(datKind::Name, int(call.record.nameIndex));
    switch (call.logicId) {
    case CL_Mch_Name_Name: {
        std::string field = name.NameField();
        if (TextEditor(call, field, memmap::NameLength)) {
            name.SetName(field);
            name.StoreAndReload();
            call.handled = true;
        }
        if (call.action != cellAction::OpenEditor) call.Show(FieldText(name.NameField()));
        return true;
    }
    case CL_Mch_Name_Num:
        RunNameNumber(call, name);
        return true;
    case CL_Mch_Name_Skip: {
        int value = name.skip;
        // The pick-list position becomes the skip value directly.
        if (PickListEditor(call, SkipList, Flex0, value)) {
            name.skip = value;
            name.StoreAndReload();
            call.handled = true;
        }
        call.Show(PickListText(call, SkipList, Flex0, name.skip));
        return true;
    }
    }
    return false;
}

// ---- Categories, groups and banks ----

// A new category, group or bank from the new row of its list.
bool CreateItem(indCellCall& call) {
    // CheckLimit returns false when the list is full, and nothing is inserted then.
    cmcOrganisation& org = call.Org();
    const int row = call.index;
    switch (call.cellType) {
    case CT_Cate:
        if (!org.CheckLimit(datKind::Category, 0, true, true)) return false;
        // Each insert is followed by its Inserted event, in that order, so listeners react only
        // after the insertion has taken place.
        call.Send(ev::InsertCategory, 0, row);
        call.Send(ev::CategoryInserted, 0, row);
        break;
    case CT_Group:
        if (!org.CheckLimit(datKind::Group, call.category, true, true)) return false;
        call.Send(ev::InsertGroup, call.category, row);
        call.Send(ev::GroupInserted, 0, row);
        break;
    default:
        if (!org.CheckLimit(datKind::BasicBank, 0, true, true)) return false;
        call.Send(ev::InsertBank, 1, row);
        call.Send(ev::BankInserted, 0, row);
        break;
    }
    call.Send(ev::SheetTitle);
    // After reloading, call.record describes the new item, and the rest of the call edits it as an
    // existing row.
    call.record.Reload();
    call.newRow = false;
    call.handled = true;
    return true;
}

void RunItemName(indCellCall& call) {
    if (call.newRow) {
        // On the new row, a key that neither commits an entry nor starts one does nothing, so no
        // empty item gets created.
        if (!(call.Entered() || IsPrintableKey(call.Key()) || IsCreatingKey(call.Key()))) return;
        if (!CreateItem(call)) return;
    }
    std::string field = call.record.NameField();
    if (TextEditor(call, field, memmap::NameLength)) {
        call.record.SetName(field);
        call.StoreRecord();
        // A rename is announced only while the name is not blank.
        if (call.record.NameField() != BlankName) {
            const int renamed = call.cellType == CT_Cate    ? ev::CategoryRenamed
                                : call.cellType == CT_Group ? ev::GroupRenamed
                                                            : ev::BankRenamed;
            call.Send(renamed, 0, call.index);
        }
    }
    if (call.action != cellAction::OpenEditor) call.Show(FieldText(call.record.NameField()));
}

void RunDirectKey(indCellCall& call) {
    datCh& r = call.record;
    int value = r.directKey;
    if (DirectKeyEditor(call, value)) {
        call.mask |= repaint::All;
        bool store = true;
        datLookup::clsKeyOwner owner;
        // Owners are looked up only for a real key. NoDirectKey may be stored without asking.
        if (value != NoDirectKey && datLookup::DirectKeyOwner(call.Org().Image(), value, owner)) {
            const bool isGroup = call.kind == datKind::Group;
            // A key that is already this item's own, with the same kind and the same index, is
            // kept without a question.
            const bool self = owner.isGroup == isGroup && owner.number == call.index;
            // Declining leaves the old key, but the repaint requested above still happens.
            if (!self) store = call.Ask("GI_Mess_Confirm_Direct_OW");
        }
        if (store) {
            r.directKey = uint8_t(value);
            call.StoreRecord();
        }
    }
    if (call.action != cellAction::OpenEditor)
        call.Show(r.directKey == NoDirectKey ? std::string() : std::to_string(r.directKey));
}

// ---- Links ----

bool IsAddRow(const indCellCall& call) {
    // Rows come in blocks of 26, and the first row of each block, such as index 0, 26 or 52, is
    // the add row.
    return call.index % 26 == 0;
}

void RunLinkEntry(indCellCall& call) {
    datCh& r = call.record;
    const bool addRow = IsAddRow(call);
    // Every row except the add row has its text shown teal.
    if (!addRow) call.capsule.stateFlags |= cellText::Teal;
    const int key = call.Key();
    if (!addRow && key >= 1 && key <= 126) call.capsule.keyCode = 0; // typed keys do nothing here
    // An unset edge opens the list at position 0.
    int edge = r.linkEdge == NoLinkEdge ? 0 : r.linkEdge;
    // The edge is stored only when an item was actually chosen from the list.
    if (PickListEditor(call, LinkList, Flex0, edge) && call.Chosen()) {
        r.linkEdge = edge;
        r.linkAdd = 1;
        // The record is stored under its PgLink kind and index, then reloaded so it reflects what
        // was written.
        r.Store(datKind::PgLink, r.index);
        r.Reload();
        call.handled = true;
        call.mask |= repaint::All;
    }
    // Nothing is shown for an unset edge, or on a call that has just stored a choice.
    if (r.linkEdge != NoLinkEdge && !call.handled)
        call.Show(PickListText(call, LinkList, Flex0, r.linkEdge));
}

void RunLinkName(indCellCall& call) {
    // On CT_Prog_Link sheets the link number is the block number, so index 53 gives link 2. Other
    // sheets use the index directly.
    const int link = call.cellType == CT_Prog_Link ? call.index / 26 : call.index;
    // Indexes outside 0 to memmap::Links - 1 leave the cell blank.
    if (link < 0 || link >= memmap::Links) return;
    uint8_t* bytes = call.Org().Image().Data();
    const int address = memmap::LinkNameAddress(link);
    // The name is read straight from the memory image as a fixed-length block. It may therefore
    // contain any byte and has no terminator.
    std::string field(reinterpret_cast<const char*>(bytes + address), memmap::NameLength);
    if (TextEditor(call, field, memmap::NameLength)) {
        // The edited name is written back into the image directly, without going through a record
        // store.
        std::copy(field.begin(), field.end(), bytes + address);
        call.handled = true;
        call.Send(ev::LinkRenamed, 0, link);
    }
    if (call.action != cellAction::OpenEditor) call.Show(FieldText(field));
}

// ---- The number column ----

bool RunNumberCell(indCellCall& call) {
    // row is the position within the shown range. For example, first 10 and index 13 give row 3.
    const int row = call.index - call.first;
    switch (call.logicId) {
    case CL_Misc_ChNo_Mch:
        call.Show(call.Org().ChannelNumberText(row, call.count));
        return true;
    case CL_Misc_ChNo_0Base:
        // These sheet types number their rows from their own first row. All other sheets show the
        // raw index.
        if (call.cellType == CT_Conv || call.cellType == CT_Bas_Ch ||
            call.cellType == CT_Bas_Prog || call.cellType == CT_Group || call.cellType == CT_Cate ||
            call.cellType == CT_Bas)
            call.Show(cmcOrganisation::ZeroBasedText(row, call.count));
        else
            call.Show(std::to_string(call.index));
        return true;
    case CL_Misc_ChNo_1Base:
        // Here Cate and Bas show the raw index, unlike the zero-based column.
        call.Show(cmcOrganisation::OneBasedText(
            call.cellType == CT_Conv || call.cellType == CT_Bas_Ch ||
                    call.cellType == CT_Bas_Prog || call.cellType == CT_Group
                ? row
                : call.index));
        return true;
    case CL_Misc_ChNo_PLink:
        // Link numbers restart in every block of 26 rows.
        call.Show(cmcOrganisation::LinkNumberText(call.index % 26));
        return true;
    case CL_Misc_ChNo_CategoryOp:
    case CL_Misc_ChNo_GroupOp:
        call.Show(cmcOrganisation::ZeroBasedText(row, call.count));
        return true;
    }
    return false;
}

} // namespace

// This creates a memory channel for the new row of a group. It is the one version shared with the
// record cells' frequency entry.
bool CreateFromNewRow(indCellCall& call) {
    cmcOrganisation& org = call.Org();
    if (!org.CheckLimit(datKind::Name, 0, true, true)) return false;
    call.Send(ev::InsertChannel, call.group, call.index);
    // After the insert, the names are recounted, and count and last are recomputed. For example,
    // first 10 with a new count of 5 gives last 14, so the rest of the call sees the grown group.
    org.RecountNames(call.group);
    call.Send(ev::SheetTitle);
    call.count = org.ChannelsOfGroup(call.group);
    call.last = call.first + call.count - 1;
    call.record.Reload();
    if (!call.record.InUse()) return false; // nobody ran the insert
    call.newRow = false;
    call.handled = true;
    call.mask |= repaint::All;
    return true;
}

// The number column is tried first, because its ids can appear on any sheet.
bool RunOrganisationCell(indCellCall& call) {
    if (RunNumberCell(call)) return true;
    switch (call.logicId) {
    case CL_Mch_Name_Name:
    case CL_Mch_Name_Num:
    case CL_Mch_Name_Skip:
        // For any other kind it returns false, so another handler may take the cell.
        return call.kind == datKind::Mch && RunNameCell(call);
    case CL_CategoryOP_Name:
    case CL_GroupOP_Name:
    case CL_BasicOp_Name:
        // The id is claimed even when no data loads, which leaves the cell empty.
        if (call.kind != datKind::None) RunItemName(call);
        return true;
    case CL_CategoryOP_DirectKey:
    case CL_GroupOP_DirectKey:
        if (call.kind == datKind::Category || call.kind == datKind::Group) RunDirectKey(call);
        return true;
    case CL_PgLink_No:
        if (call.kind == datKind::PgLink) RunLinkEntry(call);
        return true;
    case CL_PgLink_Name:
        RunLinkName(call);
        return true;
    case CL_PgLink_Sepa1:
    case CL_PgLink_Sepa2:
        // Separators are not drawn on add rows.
        if (!IsAddRow(call)) call.Show(call.logicId == CL_PgLink_Sepa1 ? ":" : "-");
        return true;
    }
    return false;
}
