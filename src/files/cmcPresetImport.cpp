/*
 * Imports preset categories into the receiver's banks, one bank per selected category, each bank
 * taking the category's CH-search and program entry lists as CSV rows. ImportPresets decides from
 * the first selected category whether to overwrite or append, and where; it then inserts and names
 * a bank per category and fills it through importList. A bank that gets no entries is deleted
 * again. Once the bank limit is reached, the remaining categories are only read so that their
 * entries can be named in the summary. Counts, corrections and left-out rows all collect in one
 * clsPresetImportResult, which ShowPresetSummary reports.
 */
#include "files/cmcPresetImport.h"

#include "catalogue/cmcGTex.h"
#include "events/cmcEvMan.h"
#include "events/cmcEvents.h"
#include "files/cmcCsvNames.h"
#include "files/cmcCsvValues.h"
#include "model/cmcOrganisation.h"
#include "model/cmcValueTables.h"
#include "model/datCh.h"
#include "platform/cmcPlatform.h"

namespace {

// Bytes of a bank name in the image, counted after conversion to the receiver's text encoding, not
// in characters.
constexpr size_t BankNameLength = 16;

// An entry row as the summary names it: its frequency, and its name for a CH-search entry.
std::string entryText(const datCh& record, int kind, const clsCsvReadOptions& options) {
    // Program entries are named by their frequency alone; only CH-search entries add their short
    // name, converted back from the image's encoding.
    return CsvRowText(record, kind == csvkind::BasicCh
                                  ? CsvNameFromImage(record.ShortNameText(), options.japaneseText)
                                  : std::string());
}

// The entries of a category that found no bank are named, read as they would have been.
void leaveOutCategory(const Cate_Data& category, const cmcOrganisation& organisation,
                      const clsCsvReadOptions& options, clsPresetImportResult& result) {
    // Each list is read with its own reader and throwaway counters, so entries that are never
    // stored add nothing to the result's discarded or corrected counts.
    const std::pair<const std::vector<std::string>*, int> lists[] = {
        {&category.chLines, csvkind::BasicCh}, {&category.progLines, csvkind::BasicPg}};
    for (const auto& [lines, kind] : lists) {
        cmcCsvRowReader reader(kind, options);
        // An empty list or a refused header has nothing to name, so it is skipped without an
        // error.
        if (lines->empty() || !reader.ReadHeader(lines->front())) continue;
        datCh record = organisation.Record();
        Bank_Info info;
        int discarded = 0, corrected = 0;
        for (size_t i = 1; i < lines->size(); ++i) {
            if (CsvTrim((*lines)[i]).empty()) continue;
            const int row = reader.ReadRow((*lines)[i], record, discarded, corrected, info);
            if (row != CsvRefusedRow && record.InUse())
                result.LeaveOut(entryText(record, kind, options));
        }
    }
}

// Reads one entry list into the bank; false when its header is refused. Rows past the
// bank's room are named.
bool importList(const std::vector<std::string>& lines, int kind, int bank,
                cmcOrganisation& organisation, cmcEvMan& events, const clsCsvReadOptions& options,
                clsPresetImportResult& result) {
    cmcCsvRowReader reader(kind, options);
    if (!reader.ReadHeader(lines.front())) return false;
    const bool ch = kind == csvkind::BasicCh;
    const int perBank = ch ? cmcOrganisation::MaxBankChEntries : cmcOrganisation::MaxBankPgEntries;
    datCh record = organisation.Record();
    Bank_Info info;
    bool full = false;
    // Before the bank is full, row counts go to the result; after that they go to these locals, so
    // rows that are not stored do not inflate its counts.
    int discarded = 0, corrected = 0; // rows after the bank is full are only read to be named
    for (size_t i = 1; i < lines.size(); ++i) {
        if (CsvTrim(lines[i]).empty()) continue;
        int row = full ? reader.ReadRow(lines[i], record, discarded, corrected, info)
                       : reader.ReadRow(lines[i], record, result.discarded, result.corrected, info);
        // Refused rows and rows that read as unused slots take no place in the bank and are not
        // named.
        if (row == CsvRefusedRow || !record.InUse()) continue;
        const int count = ch ? organisation.BankChCount(bank) : organisation.BankPgCount(bank);
        // Entries of bank b occupy slots b*perBank up to b*perBank+perBank-1; with perBank 100,
        // the fourth entry of bank 2 goes to slot 203.
        const int index = bank * perBank + count;
        if (!full && count < perBank) {
            events.Send(ev::InsertBasicEntry, kind, index);
            // The insert counts as done only if the bank's count grew by exactly one; otherwise
            // this row and all rows after it are left out.
            full = (ch ? organisation.BankChCount(bank) : organisation.BankPgCount(bank)) != count + 1;
        } else {
            full = true;
        }
        if (full) {
            result.noRoomAll = true;
            result.LeaveOut(entryText(record, kind, options));
            continue;
        }
        record.Store(static_cast<uint32_t>(kind), index);
        ++result.imported;
    }
    return true;
}

// The bank's name and icon from the category; a cut name or an unknown icon is corrected.
void writeBank(const Cate_Data& category, int bank, cmcOrganisation& organisation,
               const clsCsvReadOptions& options, clsPresetImportResult& result) {
    bool changed = false;
    // The length limit applies to the converted bytes, so a name with multi-byte characters may be
    // cut sooner than its character count suggests.
    std::string name = CsvTrimRight(CsvNameToImage(category.name, options.japaneseText).bytes);
    if (name.size() > BankNameLength) {
        name.resize(BankNameLength);
        changed = true;
    }
    datCh record = organisation.Record();
    record.Load(datKind::BasicBank, bank);
    // A name that is empty or all blanks after conversion becomes "Category", so the bank is never
    // stored without a name.
    record.SetName(CsvTrim(name).empty() ? "Category" : name);
    std::optional<int> icon = CsvLookup(csvlist::Icon, category.icon);
    if (!icon) changed = true;
    record.icon = static_cast<uint8_t>(icon.value_or(values::IconHamHandheld));
    record.Store(datKind::BasicBank, bank);
    // A cut name and an unknown icon together still count as one correction for the bank.
    if (changed) ++result.corrected;
}

void deleteBank(cmcEvMan& events, int bank) {
    events.Send(ev::BankDeleted, 0, bank);
    events.Send(ev::DeleteBankQuiet, 0, bank);
}

void showLines(const char* key) {
    cmcGTex& text = cmcGTex::Process();
    cmcMessage(text.GetLines(key), text.GetText("GI_Sys_AppTitle"), MsgIcon::Warning);
}

} // namespace

bool ImportPresetCategory(const Cate_Data& category, int bank, cmcOrganisation& organisation,
                          cmcEvMan& events, const clsCsvReadOptions& options,
                          clsPresetImportResult& result) {
    // A category is accepted only if it has at least one list and every non-empty list's header is
    // read; the second list is still imported when the first one's header is refused.
    bool accepted = !category.chLines.empty() || !category.progLines.empty();
    if (!category.chLines.empty() && !importList(category.chLines, csvkind::BasicCh, bank,
                                                 organisation, events, options, result))
        accepted = false;
    if (!category.progLines.empty() && !importList(category.progLines, csvkind::BasicPg, bank,
                                                   organisation, events, options, result))
        accepted = false;
    return accepted;
}

clsPresetImportResult ImportPresets(const std::vector<Preset_Data>& presets,
                                    cmcOrganisation& organisation, cmcEvMan& events, int openBank,
                                    const clsCsvReadOptions& options) {
    clsPresetImportResult result;
    result.accepted = true;
    bool started = false;
    bool stopped = false;
    int target = 0;
    for (const Preset_Data& preset : presets) {
        if (preset.selection == presetchoice::None) continue;
        for (const Cate_Data& category : preset.categories) {
            if (category.selection == presetchoice::None) continue;
            // The first selected category decides where every bank goes, and whether the old banks
            // are replaced.
            if (!started) {
                started = true;
                const int banks = organisation.BankCount();
                if (category.selection == presetchoice::Overwrite) {
                    if (openBank == PresetAllBanks) {
                        // Deleting from the last bank down keeps the numbers of the banks still to
                        // be deleted valid.
                        for (int bank = banks - 1; bank >= 0; --bank)
                            deleteBank(events, bank);
                        target = 0;
                    } else {
                        // With 5 banks and bank 2 open, overwriting deletes bank 2 and inserts the
                        // new banks at 2; appending inserts them at 3.
                        target = std::min(openBank, banks);
                        if (openBank < banks) deleteBank(events, openBank);
                    }
                } else {
                    target = openBank == PresetAllBanks ? banks : std::min(openBank + 1, banks);
                }
                events.Post(ev::RepaintAll);
            }
            // stopped stays set, so once the bank limit is met every later category is left out,
            // even if banks are freed in the meantime.
            if (stopped || organisation.BankCount() >= cmcOrganisation::MaxBanks) {
                result.noRoomAll = stopped = true;
                leaveOutCategory(category, organisation, options, result);
                continue;
            }
            events.Send(ev::InsertBank, 0, target);
            writeBank(category, target, organisation, options, result);
            if (!ImportPresetCategory(category, target, organisation, events, options, result))
                result.headersAccepted = false;
            // A bank that received no entries is removed quietly and target stays put, so the next
            // category takes its place.
            if (organisation.BankChCount(target) + organisation.BankPgCount(target) > 0) {
                events.Send(ev::BankInserted, 0, target);
                ++target;
                ++result.banks;
            } else {
                events.Send(ev::DeleteBankQuiet, 0, target);
            }
            events.Post(ev::RepaintAll);
        }
    }
    events.Post(ev::RepaintAll);
    events.Send(ev::SheetTitle);
    return result;
}

void ShowPresetSummary(const clsPresetImportResult& result) {
    // A refused header shows only the header error; the summary of the rows that were imported is
    // not shown.
    if (!result.headersAccepted) return showLines("GI_Mess_Import_TitleErr");
    CsvShowImportSummary(result);
}

void RunPresetCommand(const std::string& folder, cmcOrganisation& organisation, cmcEvMan& events,
                      int openBank, const clsCsvReadOptions& options, const PresetDialog& dialog) {
    // An empty folder ends the command silently; a folder whose preset files all fail to scan
    // still runs the import, which has nothing to do, and still shows its summary.
    if (PresetFiles(folder).empty()) return;
    std::vector<Preset_Data> presets = ScanPresets(folder, options.japaneseText);
    // The dialog sets each preset's and each category's selection in place; its second argument
    // says whether a single bank is open rather than all of them.
    if (!presets.empty() && dialog) dialog(presets, openBank != PresetAllBanks);
    ShowPresetSummary(ImportPresets(presets, organisation, events, openBank, options));
}
