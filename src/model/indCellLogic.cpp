/*
 * Answers one call from the cell sheet. Run builds an indCellCall from the capsule, then loads its
 * sheet context, its record and its name block. It clears the answer the capsule held before, and
 * then one of these answers the call in this order: a popup operation, a redirect, a set many over
 * selected rows, or the first cell family that knows the logic id. A depth counter tells the
 * outermost call apart, so the action-start, settle and undo-step notices are sent once per user
 * action, even when set many runs further calls inside it. The catalogue, the list cache and the
 * destination come from the document, or from the process-wide ones when the document gives none.
 */
#include "model/indCellLogic.h"

#include "catalogue/cmcGTex.h"
#include "events/cmcEvMan.h"
#include "events/cmcEvents.h"
#include "model/cmcDocumentCommands.h"
#include "model/cmcEeprom.h"
#include "model/cmcFCache.h"
#include "model/cmcOrganisation.h"
#include "model/cmcUndoHistory.h"
#include "model/indCellCall.h"
#include "model/indDestination.h"
#include "platform/cmcPlatform.h"

#include <tuple>

namespace {

// The record kind a cell type counts; types 0, 1 and 11 (none) have no record.
uint32_t KindOfCellType(int cellType) {
    // Any cell type not listed ends the program through cmcFatal.
    switch (cellType) {
    case CT_Null:
    case CT_PopupMenu:
    case CT_None:
        return datKind::None;
    case CT_Conv:
        return datKind::Mch;
    case CT_Prog:
        return datKind::PgSrch;
    case CT_Prog_Link:
        return datKind::PgLink;
    case CT_Amw:
        return datKind::AutoMWCH;
    case CT_Bas_Ch:
        return datKind::BasicCh;
    case CT_Bas_Prog:
        return datKind::BasicPg;
    case CT_Cate:
        return datKind::Category;
    case CT_Group:
        return datKind::Group;
    case CT_Bas:
        return datKind::BasicBank;
    }
    cmcFatal("Unknown Cell Category.");
}

bool IsCharacterKey(int key) {
    // Keys 1 to 127 and F2 count as typing; key code 0 means no key.
    return (key > 0 && key < 128) || key == cellKey::F2;
}

// The channel-number cells are never redirected: Redirect returns false for them before looking at
// the cell type.
bool IsNumberCell(int logicId) {
    switch (logicId) {
    case CL_Misc_ChNo_Mch:
    case CL_Misc_ChNo_0Base:
    case CL_Misc_ChNo_1Base:
    case CL_Misc_ChNo_PLink:
    case CL_Misc_ChNo_CategoryOp:
    case CL_Misc_ChNo_GroupOp:
    case CL_Misc_ChNo_BasicOp:
        return true;
    default:
        return false;
    }
}

bool IsNameColumn(int logicId) {
    return logicId == CL_Mch_Name_Name || logicId == CL_Mch_Name_Num || logicId == CL_Mch_Name_Skip;
}

// The set number the open channel-list sheet reports, if any sheet answers.
bool AskSheetSet(indCellCall& call, int& set) {
    // This is false when there is no event manager or no sheet answers. The context then comes
    // from the organisation alone.
    cmcEvMan* events = call.logic.Document().events;
    if (!events) return false;
    const cmcEvAns* answer = events->Ask(ev::AskChannelList);
    if (!answer) return false;
    set = answer->value;
    return true;
}

void LoadContextOf(indCellCall& call) {
    cmcOrganisation& org = call.Org();
    int set = 0;
    const bool answered = AskSheetSet(call, set);
    switch (call.cellType) {
    case CT_Conv:
        // The sheet's set wins. Otherwise the channel's own group is used.
        call.group = answered ? set : org.GroupOfChannel(call.index);
        call.category = org.CategoryOfGroup(call.group);
        call.first = org.FirstChannelOfGroup(call.group);
        call.count = org.ChannelsOfGroup(call.group);
        // An empty group gives last = first - 1. newRow holds for the row just past the group:
        // with first 40 and count 3, index 43 is the new row.
        call.last = call.first + call.count - 1;
        call.newRow = call.index >= call.first + call.count;
        // The organisation's names are recounted for this group, so the name positions
        // FillNameBlock reads belong to it.
        if (org.NamesGroup() != call.group) org.RecountNames(call.group);
        break;
    case CT_Bas_Ch:
    case CT_Bas_Prog: {
        const int size = call.cellType == CT_Bas_Ch ? cmcOrganisation::MaxBankChEntries
                                                    : cmcOrganisation::MaxBankPgEntries;
        // Without a sheet answer, the bank is the index divided by the bank's entry capacity.
        // newRow is judged relative to the bank's first entry.
        call.bank = answered ? set : call.index / size;
        call.first = call.bank * size;
        call.count =
            call.cellType == CT_Bas_Ch ? org.BankChCount(call.bank) : org.BankPgCount(call.bank);
        call.last = call.first + call.count - 1;
        call.newRow = call.index - call.first >= call.count;
        break;
    }
    case CT_Cate:
        call.count = org.CategoryCount();
        // For categories, last is the fixed maximum, not the count.
        call.first = 0, call.last = cmcOrganisation::MaxCategories - 1;
        call.newRow = call.index >= call.count;
        break;
    case CT_Group:
        call.category = answered ? set : org.CategoryOfGroup(call.index);
        call.first = org.FirstGroupOfCategory(call.category);
        call.count = org.GroupsOfCategory(call.category);
        // last spans the category's full capacity of groups, while count holds only the groups in
        // use.
        call.last = call.first + cmcOrganisation::MaxGroupsPerCategory - 1;
        call.newRow = call.index >= call.first + call.count;
        break;
    case CT_Bas:
        call.count = org.BankCount();
        call.first = 0, call.last = cmcOrganisation::MaxBanks - 1;
        call.newRow = call.index >= call.count;
        break;
    case CT_Prog:
        call.first = 0, call.last = datKind::Count(datKind::PgSrch) - 1;
        call.count = call.last + 1;
        break;
    case CT_Prog_Link: {
        // Each link takes 26 indices, and the first of them is skipped. Index 30 gives link 1,
        // with rows 27 to 51.
        const int link = call.index / 26;
        call.first = link * 26 + 1, call.last = link * 26 + 25;
        call.count = 25;
        break;
    }
    case CT_Amw:
        call.first = 0, call.last = datKind::Count(datKind::AutoMWCH) - 1;
        call.count = call.last + 1;
        // The slot is looked up from the image. It is -1 when no slot is shown in this row.
        call.autoWriteSlot = datLookup::AutoWriteSlotOfRow(call.Org().Image(), call.index);
        break;
    default:
        break;
    }
}

// A record of the call's kind and index that is not in use.
void LoadEmptyRecord(indCellCall& call) {
    // The record is cleared and then given the call's kind and index, so a new row shows an unused
    // record at its own place.
    call.record.Clear();
    call.record.kind = call.kind;
    call.record.index = call.index;
    call.record.SetInUse(false);
}

void LoadRecordOf(indCellCall& call) {
    if (call.kind == datKind::None) return;
    // The slot of a new row is the next list's first record, or no record at all: the
    // row shows nothing of it.
    if (call.newRow || (call.kind == datKind::AutoMWCH && call.autoWriteSlot < 0)) {
        LoadEmptyRecord(call);
        return;
    }
    // Auto-write rows load the slot shown. All others load by the row index.
    call.record.Load(call.kind, call.kind == datKind::AutoMWCH ? call.autoWriteSlot : call.index);
}

// Name cells of a memory channel span the rows of their name.
void FillNameBlock(indCellCall& call) {
    if (call.cellType != CT_Conv) return;
    cmcCellObj& cell = call.cell;
    const cmcOrganisation& org = call.Org();
    const int position = call.index - call.first;
    // New rows and positions without a name get a block number of MaxNamesPerGroup or more. Such a
    // row spans nothing and is in no block.
    const int name = call.newRow ? cmcOrganisation::MaxNamesPerGroup : org.NameOfPosition(position);
    if (name >= cmcOrganisation::MaxNamesPerGroup) {
        cell.blockNumber = name, cell.rowsAbove = 0, cell.rowsBelow = 0, cell.inBlock = false;
        return;
    }
    cell.blockNumber = name;
    // A name at positions 4 to 6 gives position 5 one row above and one below. Only the name
    // columns of a name with two or more channels are drawn as one block.
    cell.rowsAbove = position - org.FirstPositionOfName(name);
    cell.rowsBelow = org.LastPositionOfName(name) - position;
    cell.inBlock = IsNameColumn(call.logicId) && org.ChannelsOfName(name) >= 2;
}

// A range not in use starts with its low frequency: what is typed elsewhere in its row goes
// to that cell, and the status bar says why; text committed elsewhere is not taken.
void RedirectToLowFrequency(indCellCall& call, int lowCell) {
    const std::string why = call.Text("GI_AppMess_S_RangeStartsLow");
    // Committed text is refused. The reason is added only when something was actually refused.
    if (call.Entered()) {
        RefuseEntry(call);
        if (call.capsule.notTaken) call.Say(call.capsule.saidText + why);
        return;
    }
    // Keys that are no typing pass without a word. A typed key is replayed on the low-frequency
    // cell.
    if (!IsCharacterKey(call.Key())) return;
    call.JumpAndReplay(lowCell, call.index);
    call.Say(why);
}

// Cells of new rows and empty records, and keys typed where they cannot go. True when the
// call is answered here.
bool Redirect(indCellCall& call) {
    const int key = call.Key();
    const bool typed = IsCharacterKey(key);
    const bool input = call.Key() || call.Entered() || call.Chosen();
    // Checked before the cell type, so number cells always go on to the families.
    if (IsNumberCell(call.logicId)) return false;
    switch (call.cellType) {
    case CT_Conv:
        // In a new memory-channel row only the frequency cell acts. A typed key jumps there, and
        // committed text elsewhere is refused. Each such call is answered here.
        if (call.newRow) {
            if (call.logicId == CL_Mch_Freq) return false;
            if (typed) call.JumpAndReplay(CL_Mch_Freq, call.index);
            if (call.Entered()) RefuseEntry(call);
            return true;
        }
        // A key typed on a lower row of a name block goes to the block's first row.
        if (typed && IsNameColumn(call.logicId) && call.cell.rowsAbove > 0) {
            call.JumpAndReplay(call.logicId, call.index - call.cell.rowsAbove);
            return true;
        }
        return false;
    case CT_Prog:
        if (call.record.InUse()) return false;
        // For an unused program search, the low cell takes both keys and text. The high cell takes
        // only committed text, and every other cell is redirected.
        if (call.logicId == CL_PgSrch_Freq_Low || call.logicId == CL_PgSrch_Freq_High) {
            if (call.Entered() || (call.logicId == CL_PgSrch_Freq_Low && typed)) return false;
        }
        RedirectToLowFrequency(call, CL_PgSrch_Freq_Low);
        return true;
    case CT_Amw:
        // Any input is answered here with nothing. Queries are answered here, showing nothing,
        // only when the slot is not in use.
        if (input) return true; // shown and copied only
        return !call.record.InUse();
    case CT_Bas_Ch:
    case CT_Bas_Prog: {
        if (!call.newRow) return false;
        const int target =
            call.cellType == CT_Bas_Ch ? CL_Basic_ChSrch_Freq : CL_Basic_PgSrch_Freq_Low;
        const bool frequencyCell =
            call.logicId == target || call.logicId == CL_Basic_PgSrch_Freq_High;
        // Frequency cells of a new basic row take input. Program rows redirect as program searches
        // do, and channel rows jump on a key or refuse committed text.
        if (frequencyCell && (call.Entered() || (call.logicId == target && typed))) return false;
        if (call.cellType == CT_Bas_Prog)
            RedirectToLowFrequency(call, target);
        else if (typed)
            call.JumpAndReplay(target, call.index);
        else if (call.Entered())
            RefuseEntry(call);
        return true;
    }
    case CT_Cate:
    case CT_Group:
    case CT_Bas: {
        if (!call.newRow) return false;
        const int target = call.cellType == CT_Cate    ? CL_CategoryOP_Name
                           : call.cellType == CT_Group ? CL_GroupOP_Name
                                                       : CL_BasicOp_Name;
        // The name cell of a new category, group or basic row takes input. Elsewhere a key jumps
        // to it and committed text is refused.
        if (call.logicId == target && (typed || call.Entered())) return false;
        if (typed) call.JumpAndReplay(target, call.index);
        if (call.Entered()) RefuseEntry(call);
        return true;
    }
    default:
        return false;
    }
}

bool RunPopupOperation(indCellCall& call) {
    const int operation = call.capsule.operation;
    if (operation == CL_PMenu_Edit) {
        // Edit turns into the Enter key, and false lets the call go on through Redirect and the
        // families as that key.
        call.capsule.operation = 0;
        call.capsule.keyCode = cellKey::Enter;
        return false; // goes on as the key Enter
    }
    if (operation == CL_PMenu_Help) {
        if (cmcDocumentCommands* commands = call.logic.Document().commands)
            commands->Run(cmcDocumentCommands::Command::CellHelp, call.logicId);
        return true;
    }
    if (operation == CL_PMenu_Sort) {
        RunSort(call);
        return true;
    }
    if (operation == CL_PMenu_FillSeries) {
        // Fill Series acts only on memory channels, but the call is answered either way.
        if (call.kind == datKind::Mch) RunFillSeries(call);
        return true;
    }
    if (operation == CL_PMenu_Duplicates) {
        cmcDocumentCommands* commands = call.logic.Document().commands;
        if (commands && commands->CanRun(cmcDocumentCommands::Command::FindDuplicates, 0))
            commands->Run(cmcDocumentCommands::Command::FindDuplicates, 0);
        return true;
    }
    // Edit commands on record cells set handled, so the change is settled and recorded. Operations
    // not listed are answered with nothing.
    if (operation >= CL_PMenu_Copy && operation <= CL_PMenu_Insert && call.kind != datKind::None) {
        RunEditCommand(call, operation);
        call.handled = true;
    }
    return true;
}

// The "%d *Yet*" text of the ids that have no behaviour of their own as cells.
// The user action a call that changes the image stands for, as its undo step names it.
int UndoActionOf(const indCellCall& call) {
    // The operation is checked first, then set many, then the import menu cells. Anything else
    // counts as a choice or an edit, according to how the input came.
    switch (call.capsule.operation) {
    case CL_PMenu_Paste:
        return undoAction::Paste;
    case CL_PMenu_CarryUp:
        return undoAction::MoveUp;
    case CL_PMenu_CarryDown:
        return undoAction::MoveDown;
    case CL_PMenu_Clear:
        return undoAction::Clear;
    case CL_PMenu_Delete:
        return undoAction::Delete;
    case CL_PMenu_Insert:
        return undoAction::Insert;
    case CL_PMenu_Sort:
        return undoAction::Sort;
    case CL_PMenu_FillSeries:
        return undoAction::FillSeries;
    default:
        break;
    }
    if (IsSetMany(call)) return undoAction::SetMany;
    switch (call.logicId) {
    case CL_Menu_File_Add_Import:
    case CL_Menu_File_Ow_Import:
    case CL_Menu_File_Import_Other:
        return undoAction::Import;
    case CL_Menu_Preset:
        return undoAction::Preset;
    default:
        return call.Chosen() ? undoAction::Choice : undoAction::Edit;
    }
}

void ShowNotYet(indCellCall& call) {
    // Shows the logic id followed by " *Yet*".
    call.Show(std::to_string(call.logicId) + " *Yet*");
}

void Dispatch(indCellCall& call) {
    // The families are tried in this order, and the first one that knows the logic id answers. If
    // none does, the cell shows ShowNotYet's text.
    if (RunRecordCell(call) || RunOrganisationCell(call) || RunCommonCell(call) ||
        RunCommandCell(call))
        return;
    ShowNotYet(call);
}

} // namespace

void LoadCall(indCellCall& call) {
    // The order matters: the record needs newRow and autoWriteSlot from the context, and the name
    // block needs first and newRow.
    LoadContextOf(call);
    LoadRecordOf(call);
    FillNameBlock(call);
}

indCellCall::indCellCall(indCellLogic& owner, cmcCellCapsule& cap)
    : logic(owner), capsule(cap), cell(*cap.cell), logicId(cap.cell->logicId),
      cellType(cap.cell->cellType), index(cap.cell->index), record(owner.Organisation().Record()) {
    // The cell type range is checked before KindOfCellType, which ends the program on a type it
    // does not know.
    if (cellType < 0 || cellType > CT_None) cmcFatal("Unknown Cell Category.");
    kind = KindOfCellType(cellType);
}

indCellLogic::indCellLogic(indCellDocument document) : document_(std::move(document)) {}

cmcGTex& indCellLogic::Catalogue() const {
    // With no catalogue in the document, the process-wide one answers. The cache and the
    // destination below fall back the same way.
    return document_.catalogue ? *document_.catalogue : cmcGTex::Process();
}

cmcFCache& indCellLogic::Cache() const {
    return document_.cache ? *document_.cache : cmcFCache::Process();
}

const indDestination& indCellLogic::Destination() const {
    return document_.destination ? *document_.destination : indDestination::Active();
}

void indCellLogic::Install() {
    // The installed handler captures this, so the logic must outlive its installation.
    cmcCellLogic::Install([this](indActiveCell& context, cmcCellCapsule& capsule, bool notify) {
        return Run(context, capsule, notify);
    });
}

int indCellLogic::Run(indActiveCell&, cmcCellCapsule& capsule, bool notify) {
    // With no cell or no organisation, the capsule is left untouched.
    if (!capsule.cell || !document_.organisation) return cellAction::None;
    indCellCall call(*this, capsule);
    LoadCall(call);
    // Whether the call is a query is decided before the capsule's answer is cleared.
    const bool query = call.IsQuery();
    capsule.displayText.clear();
    capsule.stateFlags &= ~(cmcCellCapsule::WarningMark | cmcCellCapsule::ErrorMark |
                            cellText::Grey | cellText::Teal);
    capsule.markReason = 0;
    capsule.saidText.clear();
    capsule.notTaken = false;
    capsule.jumpRequest = 0;
    capsule.repeatKey = 0;
    cmcCellObj letterItem;
    cmcCellCapsule letterChoice;
    // TakeLetterAsChoice rewrites the capsule into a choice. The typed input is saved here so it
    // can be restored after the run.
    const auto typed = std::tuple(capsule.inputMode, capsule.keyCode, capsule.parentCapsule);
    const bool letterForMany = depth_ == 0 && TakeLetterAsChoice(call, letterItem, letterChoice);
    const int undoStep = UndoActionOf(call); // before the operation turns into a key
    // Only the outermost call that is not a query starts an action.
    if (!query && depth_ == 0 && document_.commands) document_.commands->ActionStarting();
    ++depth_;

    const bool operationDone = capsule.operation && RunPopupOperation(call);
    if (!operationDone && !Redirect(call)) {
        // Set many runs only from the outermost call. The calls it makes for the other rows
        // dispatch directly.
        if (depth_ == 1 && IsSetMany(call))
            RunSetMany(call, [&call] { Dispatch(call); });
        else
            Dispatch(call);
    }

    if (letterForMany) // the caller's capsule holds its key again
        std::tie(capsule.inputMode, capsule.keyCode, capsule.parentCapsule) = typed;
    // Record cells repaint their whole row, since one value can change others in it.
    if (call.kind != datKind::None) call.mask |= repaint::Row;
    if (notify && capsule.onRepaint) capsule.onRepaint(capsule, call.mask);
    const bool outermost = --depth_ == 0;
    // A query that handled something still settles. Only the outermost call closes the action with
    // its undo step and checks whether the document changed.
    if (call.handled || !query) {
        if (cmcDocumentCommands* commands = document_.commands) {
            commands->RestartEditSettle();
            // The calls inside an action (the rows of a set many) are part of it.
            if (outermost) {
                commands->ActionDone(undoStep);
                commands->CheckModified();
            }
        }
    }
    return call.action;
}
