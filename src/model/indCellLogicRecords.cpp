// The data cells of memory channels, auto-write channels, program-search edges and
// basic-search entries, and the plain pick-list cells of categories, groups and banks.

#include "events/cmcEvents.h"
#include "model/cmcDataChecks.h"
#include "model/cmcFCache.h"
#include "model/cmcFrequency.h"
#include "model/cmcOrganisation.h"
#include "model/cmcValueTables.h"
#include "model/indCellCall.h"
#include "model/indDestination.h"

namespace {

// Each value names one datum of a datCh record. Get and Set translate between it and the record's
// own member.
enum class Field {
    Frequency,
    SecondFrequency,
    Offset,
    Duplex,
    Step,
    Mode,
    Attenuator,
    Skip,
    Priority,
    StopBeep,
    ToneMode,
    Tone,
    Dtcs,
    Polarity,
    Canceller,
    Train,
    Vsc,
    Name,
    ShortName,
    Icon,
    Link,
};

// Decides which run function and which editor serve the cell. Pick uses only the list, while
// TypedPick also accepts typed values.
enum class Editor { Pick, TypedPick, Text, Number, Frequency };

// When a datum does not apply in the record's state, its text is greyed.
enum class Greyed { Never, DuplexOff, NotFm, NoTsql, NoDtcs, NoTrain };

// One row of the Cells table describes a data cell: the datum it edits, how it is edited, and when
// its text is greyed. FindCell looks these rows up by logic id.
struct RecordCell {
    int logicId;
    Field field;
    Editor editor;
    const char* list = nullptr;     // the pick list (for all destinations, or without Auto)
    const char* autoList = nullptr; // the list with "Auto" for destinations 0 and 5
    // This is passed as the list kind to the pick-list editors, to PickListText and to the cache.
    int listKind = Flex0;
    Greyed greyed = Greyed::Never;
};

// These list names are shared by several rows of the table.
constexpr const char* OnOff2 = "GI_Sheet_Sel_Misc_OnOff2";
constexpr const char* StepList = "GI_Sheet_Sel_Mch_TS_Pitch_Exp";
constexpr const char* StepAutoList = "GI_Sheet_Sel_Mch_TS_Pitch_JU";
constexpr const char* ModeList = "GI_Sheet_Sel_Mch_Mode";
constexpr const char* ModeAutoList = "GI_Sheet_Sel_Mch_Mode_JU";

// Memory channels and auto-write channels share their data cells.
constexpr RecordCell Cells[] = {
    {CL_Mch_Freq, Field::Frequency, Editor::Frequency},
    {CL_Mch_Dup, Field::Duplex, Editor::Pick, "GI_Sheet_Sel_Mch_Dup"},
    {CL_Mch_Offset_Freq, Field::Offset, Editor::Frequency, nullptr, nullptr, Flex0,
     Greyed::DuplexOff},
    {CL_Mch_TS_Pitch, Field::Step, Editor::Pick, StepList, StepAutoList, CL_FlexMarking},
    {CL_Mch_Mode, Field::Mode, Editor::Pick, ModeList, ModeAutoList, CL_FlexMarking},
    {CL_Mch_Att, Field::Attenuator, Editor::Pick, OnOff2},
    {CL_Mch_Scan_Skip, Field::Skip, Editor::Pick, "GI_Sheet_Sel_Mch_Scan_Skip"},
    {CL_Mch_Prio, Field::Priority, Editor::Pick, OnOff2},
    {CL_Mch_Stop_Beep, Field::StopBeep, Editor::Pick, OnOff2},
    {CL_Mch_Decode, Field::ToneMode, Editor::Pick, "GI_Sheet_Sel_Mch_TSQL", nullptr, CL_FlexMarking,
     Greyed::NotFm},
    {CL_Mch_TSQL_Freq, Field::Tone, Editor::TypedPick, "GI_Sheet_Sel_Mch_TFreq", nullptr, Flex0,
     Greyed::NoTsql},
    {CL_Mch_DTCS, Field::Dtcs, Editor::TypedPick, "GI_Sheet_Sel_Mch_DTCS", nullptr, Flex0,
     Greyed::NoDtcs},
    {CL_Mch_DTCS_Polarity, Field::Polarity, Editor::Pick, "GI_Sheet_Sel_Mch_DTCS_Polarity", nullptr,
     Flex0, Greyed::NoDtcs},
    {CL_Mch_Decode_RX, Field::Canceller, Editor::Pick, "GI_Sheet_Sel_Mch_TSQL_C", nullptr,
     CL_FlexMarking, Greyed::NotFm},
    {CL_Mch_Air_Freq, Field::Train, Editor::Number, nullptr, nullptr, Flex0, Greyed::NoTrain},
    {CL_Mch_Vsc, Field::Vsc, Editor::Pick, OnOff2},
    {CL_AutoMWCH_Freq, Field::Frequency, Editor::Frequency},
    {CL_AutoMWCH_Dup, Field::Duplex, Editor::Pick, "GI_Sheet_Sel_Mch_Dup"},
    {CL_AutoMWCH_Offset_Freq, Field::Offset, Editor::Frequency, nullptr, nullptr, Flex0,
     Greyed::DuplexOff},
    {CL_AutoMWCH_TS_Pitch, Field::Step, Editor::Pick, StepList, StepAutoList, CL_FlexMarking},
    {CL_AutoMWCH_Mode, Field::Mode, Editor::Pick, ModeList, ModeAutoList, CL_FlexMarking},
    {CL_AutoMWCH_Att, Field::Attenuator, Editor::Pick, OnOff2},
    {CL_AutoMWCH_Decode, Field::ToneMode, Editor::Pick, "GI_Sheet_Sel_Mch_TSQL", nullptr,
     CL_FlexMarking, Greyed::NotFm},
    {CL_AutoMWCH_TSQL_Freq, Field::Tone, Editor::TypedPick, "GI_Sheet_Sel_Mch_TFreq", nullptr,
     Flex0, Greyed::NoTsql},
    {CL_AutoMWCH_DTCS, Field::Dtcs, Editor::TypedPick, "GI_Sheet_Sel_Mch_DTCS", nullptr, Flex0,
     Greyed::NoDtcs},
    {CL_AutoMWCH_DTCS_Polarity, Field::Polarity, Editor::Pick, "GI_Sheet_Sel_Mch_DTCS_Polarity",
     nullptr, Flex0, Greyed::NoDtcs},
    {CL_AutoMWCH_Decode_RX, Field::Canceller, Editor::Pick, "GI_Sheet_Sel_Mch_TSQL_C", nullptr,
     CL_FlexMarking, Greyed::NotFm},
    {CL_AutoMWCH_Air_Freq, Field::Train, Editor::Number, nullptr, nullptr, Flex0, Greyed::NoTrain},
    {CL_AutoMWCH_Vsc, Field::Vsc, Editor::Pick, OnOff2},
    // Program-search edges.
    {CL_PgSrch_Name, Field::Name, Editor::Text},
    {CL_PgSrch_Freq_Low, Field::SecondFrequency, Editor::Frequency},
    {CL_PgSrch_Freq_High, Field::Frequency, Editor::Frequency},
    {CL_PgSrch_TS, Field::Step, Editor::Pick, "GI_Sheet_Sel_Mch_TS_Pitch_Exp_PGS",
     "GI_Sheet_Sel_Mch_TS_Pitch_JU_PGS", CL_FlexMarking},
    {CL_PgSrch_Mode, Field::Mode, Editor::Pick, "GI_Sheet_Sel_Mch_Mode_PGS",
     "GI_Sheet_Sel_Mch_Mode_JU_PGS", CL_FlexMarking},
    {CL_PgSrch_ATT, Field::Attenuator, Editor::Pick, "GI_Sheet_Sel_Mch_ATT_PGS"},
    // Basic-search entries.
    {CL_Basic_ChSrch_Freq, Field::Frequency, Editor::Frequency},
    {CL_Basic_ChSrch_Name, Field::ShortName, Editor::Text},
    {CL_Basic_ChSrch_Mode, Field::Mode, Editor::Pick, ModeList, ModeAutoList, CL_FlexMarking},
    {CL_Basic_PgSrch_Freq_Low, Field::SecondFrequency, Editor::Frequency},
    {CL_Basic_PgSrch_Freq_High, Field::Frequency, Editor::Frequency},
    {CL_Basic_PgSrch_TS, Field::Step, Editor::Pick, StepList, StepAutoList, CL_FlexMarking},
    {CL_Basic_PgSrch_Mode, Field::Mode, Editor::Pick, ModeList, ModeAutoList, CL_FlexMarking},
    // Categories, groups and banks: their plain pick-list cells.
    {CL_CategoryOP_Icon, Field::Icon, Editor::Pick, "GI_Sheet_Sel_Ope_Icon"},
    {CL_BasicOp_Icon, Field::Icon, Editor::Pick, "GI_Sheet_Sel_Ope_Icon"},
    {CL_CategoryOP_Skip, Field::Skip, Editor::Pick, "GI_Sheet_Sel_Ope_Skip"},
    {CL_GroupOP_Skip, Field::Skip, Editor::Pick, "GI_Sheet_Sel_Ope_Skip"},
    {CL_CategoryOP_Link, Field::Link, Editor::Pick, OnOff2},
    {CL_GroupOP_Link, Field::Link, Editor::Pick, OnOff2},
};

// A linear search in which the first row with the id wins. It returns null for ids outside the
// table.
const RecordCell* FindCell(int logicId) {
    for (const RecordCell& cell : Cells)
        if (cell.logicId == logicId) return &cell;
    return nullptr;
}

} // namespace

// Callers get the Auto list whenever a cell has one, whatever the destination. It returns false
// for cells without a list, such as frequencies, texts and numbers.
bool CellPickList(int logicId, std::string& list, int& kind) {
    const RecordCell* cell = FindCell(logicId);
    if (!cell || !cell->list) return false;
    list = cell->autoList ? cell->autoList : cell->list;
    kind = cell->listKind;
    return true;
}

// Only step and mode cells place their marks at the right edge.
bool CellMarksAtRightEdge(int logicId) {
    const RecordCell* cell = FindCell(logicId);
    if (!cell || logicId == CL_Basic_PgSrch_Mode) return false; // that mode cell has no mark
    return cell->field == Field::Step || cell->field == Field::Mode;
}

namespace {

// Fields that are not held as a plain number, such as frequencies and names, read as 0.
int Get(const datCh& r, Field field) {
    switch (field) {
    case Field::Duplex:
        return r.duplex;
    case Field::Step:
        return int(r.tuningStep);
    case Field::Mode:
        return int(r.mode);
    case Field::Attenuator:
        return int(r.attenuator);
    case Field::Skip:
        return r.skip;
    case Field::Priority:
        return r.priority;
    case Field::StopBeep:
        return int(r.stopBeep);
    case Field::ToneMode:
        return r.toneMode;
    case Field::Tone:
        return int(r.tone);
    case Field::Dtcs:
        return r.dtcsCode;
    case Field::Polarity:
        return r.dtcsPolarity;
    case Field::Canceller:
        return int(r.canceller);
    case Field::Train:
        return int(r.trainFrequency);
    case Field::Vsc:
        return int(r.vsc);
    case Field::Icon:
        return r.icon;
    case Field::Link:
        return r.link;
    default:
        return 0;
    }
}

// Fields that are not listed are ignored, so a value for a frequency or name field changes
// nothing.
void Set(datCh& r, Field field, int value) {
    switch (field) {
    case Field::Duplex:
        r.duplex = value;
        break;
    case Field::Step:
        r.tuningStep = uint32_t(value);
        break;
    case Field::Mode:
        r.mode = uint32_t(value);
        break;
    case Field::Attenuator:
        r.attenuator = uint32_t(value);
        break;
    case Field::Skip:
        r.skip = value;
        break;
    case Field::Priority:
        r.priority = value;
        break;
    case Field::StopBeep:
        r.stopBeep = uint32_t(value);
        break;
    case Field::ToneMode:
        r.toneMode = value;
        break;
    case Field::Tone:
        r.tone = uint32_t(value);
        break;
    case Field::Dtcs:
        r.dtcsCode = value;
        break;
    case Field::Polarity:
        r.dtcsPolarity = value;
        break;
    case Field::Canceller:
        r.canceller = uint32_t(value);
        if (value != 0) r.vsc = 0; // a canceller and VSC exclude each other
        break;
    case Field::Train:
        r.trainFrequency = uint32_t(value);
        break;
    case Field::Vsc:
        r.vsc = uint32_t(value);
        // The same exclusion, seen from the VSC side.
        if (value != 0) r.canceller = 0;
        break;
    case Field::Icon:
        r.icon = uint8_t(value);
        break;
    case Field::Link:
        r.link = value;
        break;
    default:
        break;
    }
}

// A mode of Auto is resolved through the destination from the record's frequency, so an Auto
// channel in an FM range counts as FM.
bool IsFm(const indCellCall& call) {
    const datCh& r = call.record;
    const int mode = r.mode == uint32_t(values::ModeAuto)
                         ? call.Destination().AutoModeOf(r.frequency)
                         : int(r.mode);
    return mode == values::ModeFm;
}

bool IsGreyed(const indCellCall& call, Greyed rule) {
    const datCh& r = call.record;
    switch (rule) {
    case Greyed::Never:
        return false;
    case Greyed::DuplexOff:
        return r.duplex == 0;
    case Greyed::NotFm:
        return !IsFm(call);
    case Greyed::NoTsql:
        // The tone frequency applies only to FM records in one of the two TSQL tone modes.
        return !IsFm(call) || (r.toneMode != values::ToneTsql && r.toneMode != values::ToneTsqlR);
    case Greyed::NoDtcs:
        return !IsFm(call) || (r.toneMode != values::ToneDtcs && r.toneMode != values::ToneDtcsR);
    case Greyed::NoTrain:
        return !IsFm(call) || r.canceller != uint32_t(values::CancellerTrain1);
    }
    return false;
}

// The Auto list is used only where the destination offers Auto mode and step. Otherwise the plain
// list is used.
const char* ListOf(const indCellCall& call, const RecordCell& cell) {
    return cell.autoList && call.Destination().HasAutoModeAndStep() ? cell.autoList : cell.list;
}

bool IsSecond(const RecordCell& cell) {
    return cell.field == Field::SecondFrequency;
}

// Only frequency, offset, step and mode cells are checked. The others get no mark from here, but
// may still move their mark to the right edge.
void Marks(indCellCall& call, const RecordCell& cell) {
    const datCh& r = call.record;
    const indDestination& destination = call.Destination();
    switch (cell.field) {
    case Field::Frequency:
    case Field::SecondFrequency: {
        const auto which = IsSecond(cell) ? clsWhichFrequency::Second : clsWhichFrequency::First;
        // A frequency can carry a warning and an error at the same time.
        call.MarkWarning(HasFrequencyWarning(r, destination, which));
        call.MarkError(HasFrequencyError(r, which), cellMark::FrequencyRange);
        break;
    }
    case Field::Offset:
        call.MarkError(HasOffsetError(r, destination), cellMark::Offset);
        break;
    case Field::Step:
        call.MarkError(HasStepError(r, destination), cellMark::Step);
        break;
    case Field::Mode:
        // The mode cell of a basic program-search entry carries no mark; the data checks
        // still count its error.
        call.MarkError(r.kind != datKind::BasicPg && HasModeError(r, destination), cellMark::Mode);
        break;
    default:
        break;
    }
    if (CellMarksAtRightEdge(cell.logicId)) call.capsule.markPosition = 2;
}

// These are keys on the new row that start an entry and so first test whether the list has room.
bool IsCreatingKey(int key) {
    return key == cellKey::Space || key == cellKey::Backspace || key == cellKey::Point ||
           (key >= '0' && key <= '9') || key == cellKey::Enter || key == cellKey::F2;
}

// Whether the list of the new row takes one more record; shows the limit's message if not.
bool RoomForNewRecord(indCellCall& call) {
    // A memory channel counts against the limit of name blocks. Other kinds count against their
    // own limit within the call's bank.
    cmcOrganisation& org = call.Org();
    if (call.kind == datKind::Mch) return org.CheckLimit(datKind::Name, 0, true, true);
    return org.CheckLimit(call.kind, call.bank, true, true);
}

// A new basic entry from the bank's new row.
bool CreateBasicEntry(indCellCall& call) {
    // The new entry's kind travels as the event's first argument, and its row as the second.
    if (!call.Org().CheckLimit(call.kind, call.bank, true, true)) return false;
    call.Send(ev::InsertBasicEntry, std::intptr_t(call.kind), call.index);
    call.Send(ev::SheetTitle);
    call.record.Reload();
    call.newRow = false;
    call.handled = true;
    return true;
}

// Program-search edges and basic program entries each hold a low and a high frequency.
bool HasTwoFrequencies(uint32_t kind) {
    return kind == datKind::PgSrch || kind == datKind::BasicPg;
}

// Only leading spaces are removed. For example, "  145.000" becomes "145.000", and a text of
// blanks becomes empty.
std::string Trimmed(const std::string& text) {
    const auto first = text.find_first_not_of(' ');
    return first == std::string::npos ? std::string() : text.substr(first);
}

// Says how a typed frequency was stored when that differs from what was typed: limited to
// the receiver's range, or moved to the nearest step of its band.
void SayStoredFrequency(indCellCall& call, uint32_t low, uint32_t high, const RecordCell& cell) {
    // The stored value is read back from the same field that the cell edits.
    const datCh& r = call.record;
    const uint32_t stored = cell.field == Field::Offset ? r.offset
                            : IsSecond(cell)            ? r.secondFrequency
                                                        : r.frequency;
    // Nothing is said when the typed text does not read as hertz.
    const std::optional<int64_t> typed = ReadTypedHertz(NumericText(call.capsule.inputText));
    if (typed) SayStoredNumber(call, *typed, low, high, stored, Trimmed(FormatMegahertz(stored)));
}

void RunFrequency(indCellCall& call, const RecordCell& cell) {
    datCh& r = call.record;
    const bool offset = cell.field == Field::Offset;
    // The new row makes its record from a frequency that was understood, when it is
    // committed: keys only open the editor, so that a cancelled or unreadable entry leaves
    // no stray record behind.
    if (call.newRow && call.Entered() && ReadsAsFrequency(call.capsule.inputText)) {
        const bool created =
            call.kind == datKind::Mch ? CreateFromNewRow(call) : CreateBasicEntry(call);
        if (!created) return;
    }
    // A full list says so before anything is typed.
    if (call.newRow && IsCreatingKey(call.Key()) && !RoomForNewRecord(call)) return;
    // A reference to the frequency this cell edits, so the editor starts from its current value.
    uint32_t& field = offset ? r.offset : IsSecond(cell) ? r.secondFrequency : r.frequency;
    // A record with either frequency above the coverage is treated like an unused one.
    const bool beyond = r.frequency > CoverageHighHz || r.secondFrequency > CoverageHighHz;
    // Unused or out-of-coverage records start the editor blank. An offset never starts blank.
    const bool blankStart = !offset && (!r.InUse() || beyond);
    const uint32_t low = offset ? 0 : CoverageLowHz;
    const uint32_t high = offset ? 199995000 : CoverageHighHz;
    uint32_t value = field;
    if (FrequencyEditor(call, value, low, high, blankStart)) {
        // Memory channels snap into the band of their old frequency. Two-frequency kinds use the
        // band of the entered value.
        const int oldBand = call.Destination().BandOf(r.frequency);
        const int enteredBand = call.Destination().BandOf(value);
        int band = oldBand;
        if (HasTwoFrequencies(call.kind)) {
            band = enteredBand;
            if (!r.InUse() || beyond) {
                // An unused record first gets the defaults for the entered band, so its other data
                // are valid before its frequencies are set.
                r.StoreDefault(call.kind, r.index, enteredBand);
                r.Reload();
                // Both ends take the entered value: a record is in use only when both of
                // its frequencies are.
                r.frequency = r.secondFrequency = SnapFrequency(value, band, false);
            }
        }
        (offset           ? r.offset
         : IsSecond(cell) ? r.secondFrequency
                          : r.frequency) = SnapFrequency(value, band, offset);
        // The record is marked in use only after every frequency has been written.
        r.SetInUse(true);
        call.StoreRecord();
        // The message is judged against OffsetLimitHz for offsets, and against the coverage for
        // frequencies.
        SayStoredFrequency(call, low, offset ? OffsetLimitHz : high, cell);
    }
    // An unused record shows no text, no marks and no grey.
    if (!r.InUse()) return;
    const uint32_t shown = offset ? r.offset : IsSecond(cell) ? r.secondFrequency : r.frequency;
    if (call.action != cellAction::OpenEditor) call.Show(FormatMegahertz(shown));
    Marks(call, cell);
    call.Grey(IsGreyed(call, cell.greyed));
}

void RunText(indCellCall& call, const RecordCell& cell) {
    datCh& r = call.record;
    const bool shortName = cell.field == Field::ShortName;
    std::string field =
        shortName ? std::string(r.shortName.data(), r.shortName.size()) : r.NameField();
    // The editor accepts at most the length of the current field, so the stored length cannot
    // grow.
    if (TextEditor(call, field, field.size())) {
        if (shortName)
            r.SetShortName(field);
        else
            r.SetName(field);
        call.StoreRecord();
        // The field is read back after storing, so the cell shows what the record actually kept.
        field = shortName ? std::string(r.shortName.data(), r.shortName.size()) : r.NameField();
    }
    if (call.action != cellAction::OpenEditor) call.Show(FieldText(field));
}

void RunValue(indCellCall& call, const RecordCell& cell) {
    datCh& r = call.record;
    int value = Get(r, cell.field);
    bool changed = false;
    if (cell.editor == Editor::Number) {
        // Entered train frequencies are rounded before they are stored.
        changed = NumberEditor(call, value, int(TrainLowHz), int(TrainHighHz), 10, 0);
        if (changed) value = int(RoundTrainFrequency(uint32_t(value)));
    } else if (cell.editor == Editor::TypedPick) {
        changed = TypedPickListEditor(call, ListOf(call, cell), cell.listKind, value, true);
    } else {
        changed = PickListEditor(call, ListOf(call, cell), cell.listKind, value);
    }
    if (changed) {
        Set(r, cell.field, value);
        call.StoreRecord();
        // The value is read back after Set, so the text shows what the record holds.
        value = Get(r, cell.field);
    }
    if (call.action != cellAction::OpenEditor) {
        call.Show(cell.editor == Editor::Number
                      ? std::to_string(value)
                      : PickListText(call, ListOf(call, cell), cell.listKind, value));
    }
    Marks(call, cell);
    call.Grey(IsGreyed(call, cell.greyed));
}

// On a link sheet the edge cells show the linked edge, and take no input.
bool RunLinkedEdgeCell(indCellCall& call) {
    // It always returns true, so no other handler edits the cell. If no edge is linked, or the
    // linked edge is unused, the cell stays blank.
    const datCh& r = call.record;
    if (r.linkEdge == NoLinkEdge || !r.LinkedEdgeInUse()) return true;
    if (call.logicId == CL_PgSrch_Name) call.Show(FieldText(r.NameField()));
    if (call.logicId == CL_PgSrch_Freq_Low) call.Show(FormatMegahertz(r.secondFrequency));
    if (call.logicId == CL_PgSrch_Freq_High) call.Show(FormatMegahertz(r.frequency));
    return true;
}

} // namespace

// It returns false for ids outside the table, and for calls whose record did not load, so other
// handlers may try them.
bool RunRecordCell(indCellCall& call) {
    const RecordCell* cell = FindCell(call.logicId);
    if (!cell || call.kind == datKind::None) return false;
    // On link sheets the edge cells only display data, and this check comes before any editor.
    if (call.kind == datKind::PgLink) return RunLinkedEdgeCell(call);
    if (cell->editor == Editor::Frequency)
        RunFrequency(call, *cell);
    else if (cell->editor == Editor::Text)
        RunText(call, *cell);
    else
        RunValue(call, *cell);
    return true;
}

// A typed letter moves a pick-list cell to the next item that starts with it, counting from the
// current value. A negative result means that no item matches.
bool CellLetterChoice(indCellCall& call, int& value) {
    const RecordCell* cell = FindCell(call.logicId);
    const int key = call.Key();
    if (!cell || !cell->list || cell->editor == Editor::Number || key <= ' ' || key >= 0x7F)
        return false;
    // On lists that also accept typed values, digits are typed in rather than used as initials.
    if (cell->editor == Editor::TypedPick && key >= '0' && key <= '9') return false; // typed
    const cmcFCacheEntry& entry = call.logic.Cache().Entry(ListOf(call, *cell), cell->listKind);
    value = entry.NextWithInitial(Get(call.record, cell->field), static_cast<char>(key));
    return value >= 0;
}
