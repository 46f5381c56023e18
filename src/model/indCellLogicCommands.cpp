// Menu, toolbar and tree commands, the states of menu items, pick-list items, the data
// checks and the clone-information cells.

#include "catalogue/cmcGTex.h"
#include "events/cmcEvents.h"
#include "model/cmcDataChecks.h"
#include "model/cmcDocumentCommands.h"
#include "model/cmcNameText.h"
#include "model/indCellCall.h"
#include "model/indDestination.h"

#include <cstdio>

namespace {

using Command = cmcDocumentCommands::Command;

// State bits of menu items in the cell's flags.
constexpr int Checked = 0;
// The state constants are flag numbers from 0 to 4 that are passed to the cell's SetFlag as its
// flag argument. A new state needs a number that none of these uses.
constexpr int Hidden = 1;
constexpr int Disabled = 2;
constexpr int CaptionChanged = 3;
constexpr int Tickable = 4; // an on/off item: its box shows also while it is off

// Each entry ties a catalogue logic id to a controller command. When tickable is set, the item
// also gets the Tickable state and, if a controller exists, takes its Checked state from IsTicked.
struct MenuCommand {
    int logicId;
    Command command;
    bool tickable;
};

// Menu items whose commands belong to other parts of the program.
constexpr MenuCommand OtherParts[] = {
    {CL_Menu_File_Add_Import, Command::AddImport, false},
    {CL_Menu_File_Ow_Import, Command::OverwriteImport, false},
    {CL_Menu_File_Export, Command::Export, false},
    {CL_Menu_File_Print_Current, Command::PrintCurrent, false},
    {CL_Menu_File_Print_All, Command::PrintAll, false},
    {CL_Menu_View_FontSize, Command::FontSize, true},
    {CL_Menu_View_ToolBar, Command::ToolBar, true},
    {CL_Menu_Port_Com, Command::PortCom, true},
    {CL_Menu_Port_Usb, Command::PortChoice, true},
    {CL_Menu_Com_Speed, Command::ComSpeed, true},
    {CL_Menu_Preset, Command::Preset, false},
    {CL_Help_About, Command::About, false},
    {CL_Help_Contents, Command::HelpContents, false},
    {CL_Menu_File_Compare, Command::Compare, false},
    {CL_Menu_Clone_Backup, Command::BackupBeforeWrite, true},
    {CL_Menu_Clone_Verify, Command::VerifyAfterWrite, true},
    {CL_Menu_Clone_Plan, Command::ShowWritePlan, true},
    {CL_Menu_Clone_Restore, Command::RestoreBackup, false},
    {CL_Menu_Clone_Trace, Command::SerialTrace, true},
    {CL_Menu_View_Language, Command::Language, true},
    {CL_Menu_File_Import_Other, Command::ImportOther, false},
    {CL_Menu_File_Export_Other, Command::ExportOther, false},
    {CL_Menu_Option_MoveDown, Command::MoveDownAfterEnter, true},
};

// Only Enter and a mouse click run a command. Any other key, or a call that only refreshes the
// item, just updates its state flags.
bool Runs(const indCellCall& call) {
    return call.Key() == cellKey::Enter || call.Key() == cellKey::Mouse;
}

// Sets or clears one state bit, numbered as in the constants above, on the cell the call acts on.
void SetState(indCellCall& call, int flag, bool on) {
    call.cell.SetFlag(flag, on);
}

// Searches OtherParts in order, and the first entry with a matching logic id wins. It returns true
// as soon as the id matches, even if nothing ran, so the caller stops looking for another handler.
// It returns false only for ids that are not in the table.
bool RunOtherPart(indCellCall& call, cmcDocumentCommands* commands) {
    for (const MenuCommand& item : OtherParts) {
        if (item.logicId != call.logicId) continue;
        // With no controller the item is always disabled. Its Checked bit is then left as it was,
        // because IsTicked is asked only when a controller exists.
        const bool available = commands && commands->CanRun(item.command, call.index);
        SetState(call, Disabled, !available);
        SetState(call, Tickable, item.tickable);
        if (item.tickable && commands)
            SetState(call, Checked, commands->IsTicked(item.command, call.index));
        // A click on a disabled item leaves call.handled false and runs nothing.
        if (available && Runs(call)) {
            commands->Run(item.command, call.index);
            call.handled = true;
        }
        return true;
    }
    return false;
}

// Each recent-file slot asks the controller for its path and text by call.index. With no
// controller both are empty, so every slot is greyed out.
void RunRecent(indCellCall& call, cmcDocumentCommands* commands) {
    const std::string path = commands ? commands->RecentPath(call.index) : std::string();
    SetState(call, Disabled, path.empty());
    // An empty first slot stays visible but greyed, while empty later slots are hidden, so the
    // menu never loses the entry completely.
    SetState(call, Hidden, path.empty() && call.index != 0);
    // An empty entry keeps the catalogue's caption; an "&" in a name is doubled so that it
    // shows rather than marking an access key.
    std::string text = commands ? commands->RecentText(call.index) : std::string();
    // Searching again from at + 2 skips the ampersand that was just inserted. For example, "A&B"
    // finds the ampersand at 1 and becomes "A&&B", and the next search starts at 3 and finds
    // nothing.
    for (size_t at = text.find('&'); at != std::string::npos; at = text.find('&', at + 2))
        text.insert(at, 1, '&');
    // snprintf truncates a caption longer than the buffer instead of overflowing it.
    char caption[1024];
    // For example, index 2 with the text "log.txt" gives "&3 log.txt", so the slot's one-based
    // number becomes its access key.
    std::snprintf(caption, sizeof caption, "&%d %s", call.index + 1, text.c_str());
    // The caption is replaced, and CaptionChanged is set, only when the text really differs.
    // Unchanged slots therefore do not report a new caption on every refresh.
    if (!path.empty() && call.cell.templateText != caption) {
        call.cell.templateText = caption;
        SetState(call, CaptionChanged, true);
    }
    if (!path.empty() && Runs(call)) {
        commands->OpenDocument(path);
        call.handled = true;
    }
}

// Commands of the document controller itself.
bool RunDocumentCommand(indCellCall& call, cmcDocumentCommands* commands) {
    // This first switch only filters: ids that are not the controller's own return false so the
    // caller can try RunOtherPart.
    switch (call.logicId) {
    case CL_Menu_File_New:
    case CL_Menu_File_Open:
    case CL_Menu_File_Save:
    case CL_Menu_File_SaveAs:
    case CL_Menu_File_Exit:
    case CL_Menu_Clone_Read:
    case CL_Menu_Clone_Write:
    case CL_Menu_Clone_Info:
    case CallSheet:
        break;
    default:
        return false;
    }
    // Clone information is sent as an event rather than given to the controller. That item is
    // therefore never disabled for lack of a controller.
    const bool toController = call.logicId != CL_Menu_Clone_Info;
    SetState(call, Disabled, toController && !commands);
    // It returns true without acting when the call is only a refresh, or when the controller it
    // needs is absent. In both cases call.handled stays false.
    if (!Runs(call) || (toController && !commands)) return true;
    call.handled = true;
    switch (call.logicId) {
    case CL_Menu_File_New:
        commands->FileNew();
        break;
    case CL_Menu_File_Open:
        commands->FileOpen();
        break;
    case CL_Menu_File_Save:
        commands->FileSave();
        break;
    case CL_Menu_File_SaveAs:
        commands->FileSaveAs();
        break;
    case CL_Menu_File_Exit:
        commands->CloseMainWindow();
        break;
    case CL_Menu_Clone_Read:
        commands->CloneRead();
        break;
    case CL_Menu_Clone_Write:
        commands->CloneWrite();
        break;
    case CL_Menu_Clone_Info:
        call.Send(ev::CloneInformation);
        break;
    case CallSheet:
        // The cell's key text names the sheet to open.
        commands->OpenSheet(call.cell.keyText);
        break;
    }
    return true;
}

// If the controller can build the Edit menu, it does so. Otherwise the menu is emptied and then
// given a single placeholder item; clearing must come first so the placeholder is not added to
// stale items.
void RunEditTop(indCellCall& call, cmcDocumentCommands* commands) {
    if (commands && commands->CanRun(Command::EditMenu, 0)) {
        commands->Run(Command::EditMenu, 0);
        return;
    }
    call.Send(ev::MenuClearItems, 0, CL_Menu_Edit_Top);
    call.SendText(ev::MenuBuildItems, 0, CL_Menu_Edit_Top, "GI_PMenu_NoItem");
}

// The state of a popup-menu item: the cell acted on is the opening capsule's.
void PopupItemState(indCellCall& call) {
    // Each branch below decides only the Disabled bit. Ids that reach none of the branches keep
    // whatever flags they already have.
    const int command = call.logicId;
    if (command == CL_PMenu_NoItem) {
        SetState(call, Disabled, true);
        return;
    }
    if (command == CL_PMenu_Duplicates) {
        cmcDocumentCommands* commands = call.logic.Document().commands;
        return SetState(call, Disabled,
                        !commands || !commands->CanRun(Command::FindDuplicates, 0));
    }
    const bool sort = command == CL_PMenu_Sort;
    // Fill-series is enabled only when the cell that opened the popup loads as a memory channel.
    // It is disabled when there is no opener, or when the opener has no cell.
    if (command == CL_PMenu_FillSeries) {
        cmcCellCapsule* opener = call.capsule.parentCapsule;
        bool channels = false;
        if (opener && opener->cell) {
            // A separate call is built on the opener's capsule and loaded, so that its kind and
            // record describe the data the menu will act on.
            indCellCall acted(call.logic, *opener);
            LoadCall(acted);
            channels = acted.kind == datKind::Mch;
        }
        return SetState(call, Disabled, !channels);
    }
    // Only Sort and the ids from Copy through Delete are judged against the opener. Other items in
    // the popup range are left untouched.
    if (!sort && (command < CL_PMenu_Copy || command > CL_PMenu_Delete)) return;
    cmcCellCapsule* opener = call.capsule.parentCapsule;
    if (!opener || !opener->cell) {
        SetState(call, Disabled, true);
        return;
    }
    indCellCall acted(call.logic, *opener);
    LoadCall(acted);
    if (sort) return SetState(call, Disabled, IsSortDisabled(acted));
    // An opener that loads no data disables every edit command.
    SetState(call, Disabled, acted.kind == datKind::None || IsEditCommandDisabled(acted, command));
}

// Pick-list items: their own text; the items of the step and mode lists are marked where
// they would be an error for the record the list was opened from.
void RunListItem(indCellCall& call) {
    // The item's catalogue text is always shown. Only items whose logic id is CL_FlexMarking are
    // then also checked for an error mark.
    call.Show(call.cell.templateText);
    if (call.logicId != CL_FlexMarking) return;
    cmcCellCapsule* opener = call.capsule.parentCapsule;
    if (!opener || !opener->cell) return;
    const int openerId = opener->cell->logicId;
    const bool step =
        openerId == CL_Mch_TS_Pitch || openerId == CL_PgSrch_TS || openerId == CL_Basic_PgSrch_TS;
    const bool mode = openerId == CL_Mch_Mode || openerId == CL_PgSrch_Mode ||
                      openerId == CL_Basic_ChSrch_Mode || openerId == CL_Basic_PgSrch_Mode;
    if (!step && !mode) return;
    indCellCall acted(call.logic, *opener);
    LoadCall(acted);
    // An unused record has nothing to judge, so no item is marked.
    if (acted.kind == datKind::None || !acted.record.InUse()) return;
    // The item's position in the list is the value that the record would take if it were picked.
    const auto item = uint32_t(call.index);
    const indDestination& destination = call.Destination();
    const bool error = step ? IsStepErrorAt(acted.record, item, destination)
                            : IsModeErrorAt(acted.record, item, destination);
    if (error) {
        call.MarkError(true, cellMark::Item);
        call.capsule.markPosition = 3;
    }
}

// The matching check is run on the whole organisation, and the result is turned into sheet-level
// marks. Ids that are not checks return false so that RunCloneInfo can try them.
bool RunCheck(indCellCall& call) {
    clsMarks marks;
    switch (call.logicId) {
    case CL_Check_MemoryCH:
        // call.index is passed through as the position that the check examines.
        marks = CheckMemoryGroup(call.Org(), call.index);
        break;
    case CL_Check_PSearch:
        marks = CheckEdges(call.Org());
        break;
    case CL_Check_AWCH:
        marks = CheckAutoWrite(call.Org());
        break;
    case CL_Check_BasicCH:
        marks = CheckBankCh(call.Org(), call.index);
        break;
    case CL_Check_BasicPG:
        marks = CheckBankPg(call.Org(), call.index);
        break;
    default:
        return false;
    }
    // Both marks are passed on every call, false included.
    call.MarkWarning(marks.warning, cellMark::SheetWarnings);
    call.MarkError(marks.error, cellMark::SheetErrors);
    return true;
}

// The words for the receiver's two flags are the items of a pick list of the catalogue,
// so each language shows its own; a catalogue that lacks the list gives the English word.
bool RunCloneInfo(indCellCall& call) {
    // The range test treats the clone-information ids as one contiguous block from Comment to
    // FccInh.
    if (call.logicId < CL_CloneInfo_Comment || call.logicId > CL_CloneInfo_FccInh) return false;
    std::vector<uint8_t> info;
    // If no receiverInformation function is set, info stays empty.
    if (call.logic.Document().receiverInformation)
        info = call.logic.Document().receiverInformation();
    // Padding with zero bytes to 26 means that a short or empty reply still gives readable bytes 0
    // to 25. The cells then show the zero values instead of reading past the end.
    info.resize(26, 0);
    switch (call.logicId) {
    case CL_CloneInfo_Comment: {
        // All sixteen characters as the receiver holds them, trailing blanks included.
        std::string comment;
        // Bytes 0 to 15 are the comment, and each byte is converted on its own.
        for (auto byte = info.begin(); byte != info.begin() + 16; ++byte)
            comment += cmcNameCharacter(*byte, true);
        call.Show(comment);
        break;
    }
    case CL_CloneInfo_Destination:
        // Byte 16 is given to the destination's label lookup.
        call.Show(indDestination::Label(info[16]));
        break;
    case CL_CloneInfo_Rx_Expansion:
        // The receiver's own words for its flags, like the destination labels.
        call.Show(info[17] & 1 ? "Expansion" : "Inhibit");
        break;
    case CL_CloneInfo_FccInh:
        // Bit 1 of the same byte 17 chooses this word.
        call.Show(info[17] & 2 ? "Inhibit" : "Normal");
        break;
    }
    return true;
}

} // namespace

// The handlers are tried in this order: popup items, the controller's own commands, the OtherParts
// table, the special ids below, and finally the data checks and clone information. It returns
// false only when none of them claims the id.
bool RunCommandCell(indCellCall& call) {
    cmcDocumentCommands* commands = call.logic.Document().commands;
    // The placeholder item is handled here even when it is not inside a popup menu.
    if (call.cellType == CT_PopupMenu || call.logicId == CL_PMenu_NoItem) {
        if ((call.logicId >= CL_PMenu_NoItem && call.logicId <= CL_PMenu_Help) ||
            call.logicId == CL_PMenu_Sort || call.logicId == CL_PMenu_Duplicates ||
            call.logicId == CL_PMenu_FillSeries) {
            PopupItemState(call);
            return true;
        }
    }
    // Controller commands are tried before the table, so an id in both would be handled as a
    // controller command.
    if (RunDocumentCommand(call, commands) || RunOtherPart(call, commands)) return true;
    switch (call.logicId) {
    case CL_Menu_File_Import:
        // The Import parent menu stays enabled while any one of the three import commands can run.
        SetState(call, Disabled,
                 !commands || !(commands->CanRun(Command::AddImport, 0) ||
                                commands->CanRun(Command::OverwriteImport, 0) ||
                                commands->CanRun(Command::ImportOther, 0)));
        return true;
    case CL_Menu_File_Recent:
        RunRecent(call, commands);
        return true;
    case CL_Menu_Edit_Top:
        RunEditTop(call, commands);
        return true;
    case CL_Menu_Clone_Adj:
        // This item is always disabled.
        SetState(call, Disabled, true);
        return true;
    case Flex0:
    case CL_FlexMarking:
        RunListItem(call);
        return true;
    case CL_Null:
    case CL_Misc_QuarterPillar:
    case CL_Misc_QuarterPillarSpecial:
        return true; // no text; the sheet draws the pillar
    }
    return RunCheck(call) || RunCloneInfo(call);
}
