/*
 * Carries out the main window's file commands: CSV export and import on the open sheet's list,
 * Preset Basic Search, and import and export of other programs' files, all through an
 * indFileDocument that indDocumentForFiles forwards to indMain. Each command but Preset sends
 * CommitInput first, before it reads the document. The sheet commands then parse the open sheet's
 * address into a list kind, a record position and the offset of the record number, recheck that
 * the list exists, ask for a file and hand it to the engine. On success they remember the file's
 * folder and close or replace the sheet so it is rebuilt. Preset copies the image beforehand so a
 * refused import can be undone.
 */
#include "app/indFileCommands.h"

#include "app/indMain.h"
#include "app/indOtherImport.h"
#include "catalogue/cmcGTex.h"
#include "events/cmcEvMan.h"
#include "events/cmcEvents.h"
#include "files/cmcCsvColumns.h"
#include "files/cmcCsvExport.h"
#include "files/cmcCsvImport.h"
#include "files/cmcLoadFile.h"
#include "files/cmcReadCapped.h"
#include "files/cmcPresetImport.h"
#include "model/cmcEeprom.h"
#include "model/cmcOrganisation.h"
#include "platform/cmcPlatform.h"
#include "settings/indEnviron.h"

#include <filesystem>
#include <string_view>

namespace {

// Open and save dialogs both read this entry, so they offer the same extension and filter.
const char* const CsvDialogKey = "GI_Sys_Dialog_FOpen_CSV"; // line 0 extension, line 1 filter

// The record list a numbered sheet binding names: 'G' groups, 'C' categories, 'B' banks;
// 0 for the bindings without a number.
char NumberedList(int kind) {
    struct Numbered {
        int kind;
        char list;
    };
    static constexpr Numbered Lists[] = {
        {csvkind::Mch, 'G'},
        {csvkind::Group, 'C'},
        {csvkind::BasicCh, 'B'},
        {csvkind::BasicPg, 'B'},
    };
    // A linear search over the four entries; any other kind gives 0, which OpenSheetList takes as
    // a binding that carries no number.
    for (const Numbered& entry : Lists)
        if (entry.kind == kind) return entry.list;
    return 0;
}

std::string AbsoluteFolder(const std::string& path) {
    std::error_code error;
    // The non-throwing overload is used; when it fails, the folder is taken from the path as given
    // rather than from the absolute, normalised one.
    const std::filesystem::path absolute = std::filesystem::absolute(path, error);
    return FolderPart(error ? path : absolute.lexically_normal().string());
}

std::string DataFolder() {
    cmcFolders* folders = cmcPlatform::get().folders;
    // Without a folders service the base is empty, and PresetFolder gets an empty string.
    return folders ? folders->dataFolder() : std::string();
}

} // namespace

// ---- The document controller's side ----

cmcOrganisation& indDocumentForFiles::Organisation() {
    return main_.Organisation();
}
cmcEvMan& indDocumentForFiles::Events() {
    return main_.Events();
}
cmcGTex& indDocumentForFiles::Catalogue() {
    return main_.Catalogue();
}

std::string indDocumentForFiles::OpenSheetAddress() {
    const cuiMainWindow* window = main_.MainWindow();
    // No window or no open sheet gives an empty address, and OpenSheetList then leaves the default
    // kind, which no command accepts.
    return window && window->SheetOpen() ? window->OpenSheetAddress() : std::string();
}

clsCsvSeparators indDocumentForFiles::Separators() {
    return {main_.DecimalSeparator(), main_.FieldSeparator()};
}

bool indDocumentForFiles::JapaneseText() {
    return main_.CellLogic().Document().japaneseNames;
}

bool indDocumentForFiles::JapanesePresets() {
    // Both conditions must hold: the document's Japanese text mode and language setting 1.
    return JapaneseText() && main_.Settings().language == 1;
}

std::string indDocumentForFiles::CurrentFolder() {
    return main_.CurrentFolder();
}

void indDocumentForFiles::TakeCurrentFolder(const std::string& folder) {
    main_.TakeCurrentFolder(folder);
}

int indDocumentForFiles::PositionOf(char kind, int number) {
    cuiMainWindow* window = main_.MainWindow();
    // Without a main window the address's number is used as the position, as the base class
    // default does.
    return window ? window->PositionOf(kind, number) : number;
}

void indDocumentForFiles::CloseSheet() {
    main_.CloseSheet();
}

void indDocumentForFiles::OpenSheet(const std::string& address) {
    main_.OpenSheet(address);
}

void indDocumentForFiles::OpenSheetNext(const std::string& address) {
    main_.OpenSheetNext(address);
}

void indDocumentForFiles::ShowStatus(const std::string& text) {
    main_.ShowStatus(text);
}

// ---- The commands ----

// The sheet binding is everything after the address's first ",": a word, then for the
// lists of one group, category or bank a blank and the record's number.
indFileCommands::clsSheetList indFileCommands::OpenSheetList() {
    clsSheetList sheet;
    sheet.address = document_.OpenSheetAddress();
    const size_t comma = sheet.address.find(',');
    // No comma means no binding, so the list keeps its default kind and index 0.
    if (comma == std::string::npos) return sheet;
    const std::string_view binding = std::string_view(sheet.address).substr(comma + 1);
    const size_t blank = binding.find(' ');
    const int kind = CsvKindOfBinding(binding.substr(0, blank));
    const char list = NumberedList(kind);
    if (!list) {
        // A word of an unnumbered kind counts only when nothing follows it; "Word 5" for such a
        // kind leaves the default kind.
        if (blank == std::string_view::npos) sheet.kind = kind;
        return sheet;
    }
    // A numbered kind without a number cannot name a record, so the list stays unusable.
    if (blank == std::string_view::npos) return sheet;
    // Anything CsvParseInteger does not accept as an integer in 0..9999 leaves the list unusable.
    const std::optional<int64_t> number = CsvParseInteger(binding.substr(blank + 1), 0, 9999);
    if (!number) return sheet;
    sheet.kind = kind;
    // The document's position, not the address's number, is kept, because ListExists compares it
    // with the record counts.
    sheet.index = document_.PositionOf(list, static_cast<int>(*number));
    // For "[St_CNBank]GI_Sheet_MemoryCH,Group 3" the comma is at 28 and the blank at 5 in the
    // binding, so numberAt is 35, the first digit, which ReopenSheet replaces.
    sheet.numberAt = comma + 1 + blank + 1;
    return sheet;
}

bool indFileCommands::ListExists(const clsSheetList& list) {
    const cmcOrganisation& organisation = document_.Organisation();
    // The numbered kinds need their position below the matching count; every other kind that got
    // past OpenSheetList is taken to exist.
    switch (list.kind) {
    case csvkind::None:
        return false;
    case csvkind::Mch:
        return list.index < organisation.GroupCount();
    case csvkind::Group:
        return list.index < organisation.CategoryCount();
    case csvkind::BasicCh:
    case csvkind::BasicPg:
        return list.index < organisation.BankCount();
    default:
        return true;
    }
}

bool indFileCommands::CanImport(bool overwrite) {
    const clsSheetList list = OpenSheetList();
    if (!ListExists(list)) return false;
    // Overwriting depends only on the kind; adding also asks the organisation about the record at
    // that position.
    return overwrite ? CsvCanImportOverwrite(list.kind)
                     : CsvCanImportAdd(document_.Organisation(), list.kind, list.index);
}

bool indFileCommands::CanExport() {
    const clsSheetList list = OpenSheetList();
    return CsvCanExport(list.kind) && ListExists(list);
}

std::optional<std::string> indFileCommands::AskFile(bool save) {
    cmcFileDialogs* dialogs = cmcPlatform::get().dialogs;
    // A platform without dialogs behaves like a cancelled dialog.
    if (!dialogs) return std::nullopt;
    cmcGTex& text = document_.Catalogue();
    cmcFileDialogRequest request;
    request.defaultExtension = text.GetLine(CsvDialogKey, 0);
    request.filter = text.GetLine(CsvDialogKey, 1);
    request.folder = document_.CurrentFolder();
    std::optional<std::string> path =
        save ? dialogs->saveFile(request) : dialogs->openFile(request);
    // An empty path counts as cancelled too.
    if (!path || path->empty()) return std::nullopt;
    return path;
}

clsCsvReadOptions indFileCommands::ReadOptions() {
    clsCsvReadOptions options;
    options.separators = document_.Separators();
    // A pointer to the organisation's destination, so the options must not outlive the
    // organisation.
    options.destination = &document_.Organisation().Destination();
    options.japaneseText = document_.JapaneseText();
    return options;
}

void indFileCommands::TakeFolderOf(const std::string& path) {
    document_.TakeCurrentFolder(AbsoluteFolder(path));
}

std::string indGroupSheetAddress(int number) {
    // Builds the same form OpenSheetList parses, with "Group" followed by the number.
    return "[St_CNBank]GI_Sheet_MemoryCH,Group " + std::to_string(number);
}

// After an import the tree numbers its branches afresh by position: the sheet opens again,
// built anew, on the same list under the number the list now has.
void indFileCommands::ReopenSheet(const clsSheetList& list) {
    // With numberAt 35 and index 2, "...,Group 3" becomes "...,Group 2"; an address without a
    // number stays as it was.
    const std::string address =
        list.numberAt == std::string::npos
            ? list.address
            : list.address.substr(0, list.numberAt) + std::to_string(list.index);
    // An unchanged address only needs closing, since the controller reopens it built anew; a
    // changed one replaces the sheet.
    if (address == list.address)
        document_.CloseSheet();
    else
        document_.OpenSheet(address);
}

void indFileCommands::Export() {
    // Sent first so an edit still in progress reaches the organisation before CanExport and the
    // export read it.
    document_.Events().Send(ev::CommitInput);
    if (!CanExport()) return;
    const clsSheetList list = OpenSheetList();
    const std::optional<std::string> path = AskFile(true);
    if (!path) return;
    clsCsvWriteOptions options;
    options.separators = document_.Separators();
    options.japaneseText = document_.JapaneseText();
    // The folder is remembered only when the file was written.
    if (CsvExport(*path, document_.Organisation(), list.kind, list.index, options) == csvexport::Ok)
        TakeFolderOf(*path);
}

void indFileCommands::Import(bool overwrite) {
    document_.Events().Send(ev::CommitInput);
    if (!CanImport(overwrite)) return;
    const clsSheetList list = OpenSheetList();
    const std::optional<std::string> path = AskFile(false);
    if (!path) return;
    const clsCsvImportResult result = CsvImport(*path, document_.Organisation(), document_.Events(),
                                                list.kind, list.index, overwrite, ReadOptions());
    if (!result.accepted) return; // cancelled, unreadable or refused: nothing changed
    TakeFolderOf(*path);
    // The folder is taken before the sheet is reopened, and only for an accepted import.
    ReopenSheet(list);
    if (result.leftOut) document_.ShowStatus(CsvLeftOutText(result));
}

// Offers the presets in the dialog and marks what the user chose: whether anything was
// marked, or nothing at all when the dialog was closed without a choice.
std::optional<bool> indFileCommands::ChoosePresets(std::vector<Preset_Data>& presets,
                                                   bool oneBank) {
    indPresetRequest request;
    request.oneBank = oneBank;
    // Add is withheld once the bank count reaches MaxBanks.
    request.banksFull = document_.Organisation().BankCount() >= cmcOrganisation::MaxBanks;
    for (const Preset_Data& preset : presets) {
        indPresetSource& source = request.sources.emplace_back();
        source.name = preset.name;
        for (const Cate_Data& category : preset.categories)
            source.categories.push_back(category.name);
    }
    const std::optional<indPresetChoice> choice = presetDialog_(request);
    if (!choice) return std::nullopt;
    // A source outside the list counts as answered with nothing marked, not as cancelled.
    if (choice->source < 0 || choice->source >= static_cast<int>(presets.size())) return false;
    const int selection = choice->overwrite ? presetchoice::Overwrite : presetchoice::Add;
    Preset_Data& preset = presets[choice->source];
    bool marked = false;
    for (int category : choice->categories) {
        // Out-of-range positions are skipped; a position listed twice marks the same category
        // again.
        if (category < 0 || category >= static_cast<int>(preset.categories.size())) continue;
        preset.categories[category].selection = selection;
        marked = true;
    }
    // The preset itself is marked only when at least one of its categories was.
    if (marked) preset.selection = selection;
    return marked;
}

void indFileCommands::Preset() {
    // Without a dialog the command returns before committing input.
    if (!presetDialog_) return;
    cmcEvMan& events = document_.Events();
    events.Send(ev::CommitInput);
    const std::string folder = PresetFolder(DataFolder(), document_.JapanesePresets());
    // An empty or missing preset folder ends the command silently.
    if (PresetFiles(folder).empty()) return;

    cmcOrganisation& organisation = document_.Organisation();
    const clsCsvReadOptions options = ReadOptions();
    std::vector<Preset_Data> presets = ScanPresets(folder, options.japaneseText);
    const clsSheetList list = OpenSheetList();
    // Only an existing bank list makes the import target that bank; otherwise it goes to all
    // banks.
    const bool oneBank =
        (list.kind == csvkind::BasicCh || list.kind == csvkind::BasicPg) && ListExists(list);
    bool chosen = false;
    // An empty scan skips the dialog but still runs ImportPresets, with chosen left false so the
    // tree is not rebuilt.
    if (!presets.empty()) {
        const std::optional<bool> marked = ChoosePresets(presets, oneBank);
        // Closed with Escape or its close button: the user asked for nothing, so nothing
        // is imported and nothing is said.
        if (!marked) return;
        chosen = *marked;
    }

    // A copy of the whole image, taken before the import, so the restore below can undo it.
    cmcEeprom before;
    before.Assign(organisation.Image());
    const clsPresetImportResult result = ImportPresets(
        presets, organisation, events, oneBank ? list.index : PresetAllBanks, options);
    // Restoring happens only when no header was accepted and no bank was made.
    if (!result.headersAccepted && result.banks == 0) {
        // The categories with good entry lists stay, and the title error follows; when
        // none was good, nothing changes (an overwrite gives back what it took).
        organisation.Image().Assign(before);
        // Counts are derived from the image, so they are recomputed after the copy is put back.
        organisation.RecountOrganisation();
        events.Post(ev::RepaintAll);
        events.Send(ev::SheetTitle);
    }
    // The tree is rebuilt and the sheet reopened only when the user marked something.
    if (chosen) {
        events.Send(ev::RebuildBranches);
        ReopenSheet(list);
    }
    ShowPresetSummary(result);
    // The left-out line is shown only when the headers were accepted.
    if (result.headersAccepted && result.leftOut) document_.ShowStatus(CsvLeftOutText(result));
}

namespace {

std::string fileStem(const std::string& path) {
    // "/a/b/list.csv" gives "list"; with no "/" the whole path is the name, and ".hidden" keeps
    // its leading dot.
    std::string name = path.substr(path.find_last_of('/') + 1);
    const size_t dot = name.find_last_of('.');
    return dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
}

} // namespace

void indFileCommands::ImportOther() {
    document_.Events().Send(ev::CommitInput);
    if (!CanImportOther()) return;
    const clsSheetList list = OpenSheetList();
    const std::optional<std::string> path = AskFile(false);
    if (!path) return;
    cmcGTex& text = document_.Catalogue();
    std::string bytes;
    // The read is capped at MaxFileBytes; the preview is built even when it failed, from empty
    // bytes.
    const bool read = cmcReadCapped(*path, cmcLoadFile::MaxFileBytes, bytes) == cmcReadResult::Ok;
    // -1 unless the open sheet is an existing group list.
    const int openGroup = list.kind == csvkind::Mch && ListExists(list) ? list.index : -1;
    indOtherPreview preview(bytes, fileStem(*path), ReadOptions(), document_.Organisation(),
                            openGroup);
    if (!read || !preview.Error().empty()) {
        // A failed read shows the unreadable message; otherwise the preview's own error key is
        // shown.
        cmcMessage(text.GetLines(read ? preview.Error() : "GI_Mess_Other_Unreadable"),
                   text.GetText("GI_Sys_AppTitle"), MsgIcon::Warning);
        return;
    }
    // A cancelled preview, or one that cannot import, changes nothing.
    if (!otherDialog_(preview) || !preview.CanImport()) return;
    // Counted before the import so ShowImportedGroup can find the first category added, at this
    // position.
    const int categoriesBefore = document_.Organisation().CategoryCount();
    const clsCsvImportResult result = OtherImport(preview.Plan(), preview.Target(),
                                                  document_.Organisation(), document_.Events(),
                                                  ReadOptions());
    if (!result.accepted) return;
    // The mapping is remembered only after an accepted import.
    preview.RememberMapping();
    TakeFolderOf(*path);
    // When no group can be shown and a sheet was open, that sheet is rebuilt instead.
    if (!ShowImportedGroup(preview.Target(), categoriesBefore) && !list.address.empty())
        ReopenSheet(list);
}

// Shows the group the rows went to, the first of the new category's groups or the group
// they follow; Undo comes back to the sheet the import started from. False when no new
// group came (nothing had room).
bool indFileCommands::ShowImportedGroup(const clsOtherTarget& target, int categoriesBefore) {
    const cmcOrganisation& organisation = document_.Organisation();
    int group = target.group;
    if (target.newGroups) {
        if (organisation.CategoryCount() <= categoriesBefore) return false;
        // With 4 categories before the import, the first new category is at position 4, and its
        // first group is shown.
        group = organisation.FirstGroupOfCategory(categoriesBefore);
    }
    // Any group out of range, including -1 from FirstGroupOfCategory or the target, shows nothing.
    if (group < 0 || group >= organisation.GroupCount()) return false;
    document_.OpenSheetNext(indGroupSheetAddress(group));
    return true;
}

void indFileCommands::ExportOther() {
    document_.Events().Send(ev::CommitInput);
    // Unlike the CSV export, nothing about the open sheet is checked; the text covers the whole
    // organisation.
    const std::optional<std::string> path = AskFile(true);
    if (!path) return;
    if (CsvWriteText(*path, OtherExportGenericText(document_.Organisation())) == csvexport::Ok)
        TakeFolderOf(*path);
}
