// The editors of the data cells and the services of one call into the cell logic.

#include "catalogue/cmcGTex.h"
#include "events/cmcEvMan.h"
#include "events/cmcEvents.h"
#include "model/cmcFCache.h"
#include "model/cmcFrequency.h"
#include "model/cmcNameText.h"
#include "model/indCellCall.h"
#include "platform/cmcPlatform.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

namespace {

// Digits are the ASCII keys '0' to '9'. Numeric and pick-list editors start the in-place editor
// with such a key, and the digit is already typed in it.
bool IsDigitKey(int key) {
    return key >= '0' && key <= '9';
}
// Space and Backspace step a value. StepOf gives +1 for Space and -1 for any other key, so it only
// means something after IsSteppingKey has passed.
bool IsSteppingKey(int key) {
    return key == cellKey::Space || key == cellKey::Backspace;
}
int StepOf(int key) {
    return key == cellKey::Space ? +1 : -1;
}

// Strips blanks, tabs, carriage returns and line feeds from both ends, so "  12 \n" gives "12".
// Text that is empty or all blank gives "".
std::string Trimmed(const std::string& text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return {};
    const auto last = text.find_last_not_of(" \t\r\n");
    return text.substr(first, last - first + 1);
}

// The forms an input method in full-width mode gives the characters of a number.
char AsciiOfNumberCharacter(char32_t cp) {
    // Full-width digits map by their offset from U+FF10, so U+FF13 gives '3'. Only the full-width
    // letters A to F and a to f are mapped, which is enough for hexadecimal entry. Any code point
    // not handled below gives 0, and the caller then keeps that character as typed.
    if (cp >= 0xFF10 && cp <= 0xFF19) return static_cast<char>('0' + (cp - 0xFF10));
    if (cp >= 0xFF21 && cp <= 0xFF26) return static_cast<char>('A' + (cp - 0xFF21));
    if (cp >= 0xFF41 && cp <= 0xFF46) return static_cast<char>('a' + (cp - 0xFF41));
    switch (cp) {
    case 0xFF0E: // full stop
    case 0x3002: // ideographic full stop
        return '.';
    case 0xFF0D: // hyphen-minus
    case 0x2212: // minus sign
    case 0x30FC: // prolonged sound mark, the minus of many kana keyboards
        return '-';
    case 0xFF0B:
        return '+';
    case 0x3000:
        return ' ';
    default:
        return 0;
    }
}

} // namespace

void RefuseEntry(indCellCall& call) {
    // Text that is only blank is dropped without a word and leaves notTaken false.
    // RedirectToLowFrequency checks that flag before it adds its reason.
    if (Trimmed(call.capsule.inputText).empty()) return; // nothing typed, nothing lost
    call.capsule.notTaken = true;
    call.Say(cmcFillIn(call.Text("GI_AppMess_S_NotTaken"), {Trimmed(call.capsule.inputText)}));
}

// Fills line `how` of "GI_AppMess_S_Stored" with the trimmed typed text and the stored text, in
// that order.
void SayStored(indCellCall& call, int how, const std::string& stored) {
    call.Say(cmcFillIn(call.logic.Catalogue().GetLine("GI_AppMess_S_Stored", how),
                       {Trimmed(call.capsule.inputText), stored}));
}

void SayStoredNumber(indCellCall& call, int64_t typed, int64_t low, int64_t high, int64_t stored,
                     const std::string& shown) {
    // Checked in this order: above the range, then below it, then rounded. All four numbers must
    // share one unit; NumberEditor and DirectKeyEditor pass millionths.
    if (typed > high)
        SayStored(call, stored::AboveRange, shown);
    else if (typed < low)
        SayStored(call, stored::BelowRange, shown);
    else if (typed != stored)
        SayStored(call, stored::NearestStep, shown);
}

std::string NumericText(const std::string& typed) {
    std::string text;
    // cmcDecodeUtf8 moves i past each character it decodes. A byte it cannot decode is copied as
    // it is, one byte at a time, so the parser still sees it and refuses it.
    for (size_t i = 0; i < typed.size();) {
        const size_t start = i;
        const std::optional<char32_t> cp = cmcDecodeUtf8(typed, i);
        if (!cp) {
            text += typed[i++];
            continue;
        }
        // Full-width number characters become ASCII. Anything else keeps its original bytes (start
        // to i), so "１２．５" gives "12.5" while other text reaches the parser unchanged.
        const char ascii = AsciiOfNumberCharacter(*cp);
        if (ascii)
            text += ascii;
        else
            text += typed.substr(start, i - start);
    }
    return text;
}

bool ReadsAsFrequency(const std::string& typed) {
    // The widest limits, 0 to UINT32_MAX, are given, so only the form of the text decides, not any
    // band.
    return ParseMegahertz(NumericText(typed), 0, UINT32_MAX).has_value();
}

// ---- The call ----

int indCellCall::ChosenValue() const {
    // The chosen item is the cell of the parent capsule, and its index is the value. There is no
    // such cell when there is no parent capsule or it has no cell, and then the result is 0.
    const cmcCellCapsule* item = capsule.parentCapsule;
    return item && item->cell ? item->cell->index : 0;
}

bool indCellCall::IsOpenKey() const {
    // The Mouse key code is the double click.
    return Key() == cellKey::Enter || Key() == cellKey::F2 || Key() == cellKey::Mouse;
}

// Run returns the OpenEditor action. Edit("5", 1, 0) puts the caret after the typed digit, while
// Edit(text, 0, size) selects all of the current text.
void indCellCall::Edit(const std::string& text, int start, int length) {
    capsule.displayText = text;
    capsule.editSelStart = start;
    capsule.editSelLength = length;
    action = cellAction::OpenEditor;
}

void indCellCall::JumpAndReplay(int targetLogic, int targetIndex) {
    // The target cell is in the same cell type and row family. repeatKey makes the sheet feed it
    // the key this call received.
    capsule.jumpRequest = 1;
    capsule.jumpType = cellType;
    capsule.jumpLogic = targetLogic;
    capsule.jumpIndex = targetIndex;
    capsule.repeatKey = Key();
}

void indCellCall::Say(const std::string& text) {
    capsule.saidText = text;
}

// Setting handled makes Run settle the edit and detect changes even when the call looked like a
// query.
void indCellCall::StoreRecord() {
    record.StoreAndReload();
    handled = true;
}

std::string indCellCall::Text(const std::string& key) const {
    return logic.Catalogue().GetText(key);
}

void indCellCall::Send(int code, std::intptr_t a, int b) const {
    // Send, Post and SendText do nothing when the document has no event manager.
    if (cmcEvMan* events = logic.Document().events) events->Send(code, a, b);
}

void indCellCall::Post(int code, std::intptr_t a, int b) const {
    if (cmcEvMan* events = logic.Document().events) events->Post(code, a, b);
}

void indCellCall::SendText(int code, std::intptr_t a, int b, const std::string& text) const {
    if (cmcEvMan* events = logic.Document().events) events->SendText(code, a, b, text);
}

bool indCellCall::Ask(const std::string& key) const {
    // The two ModalQuestion posts, 1 before and 0 after, bracket the message box. Cancel, or any
    // answer other than OK, gives false.
    Post(ev::ModalQuestion, 0, 1);
    const int answer =
        cmcMessage(logic.Catalogue().GetLines(key), logic.Catalogue().GetText("GI_Sys_AppTitle"),
                   MsgIcon::Warning, MsgButtons::OkCancel);
    Post(ev::ModalQuestion, 0, 0);
    return answer == answer::Ok;
}

void indCellCall::OpenPickList(const std::string& list) {
    // The selection is cleared even when the document gives no openPickList handler.
    if (logic.Document().openPickList) logic.Document().openPickList(capsule, list);
    action = cellAction::ClearSelection;
}

// ---- Texts ----

std::string FieldText(const std::string& field) {
    // Each byte of the field goes through cmcNameCharacter. Trailing blanks are then cut, and a
    // field that is all blank gives "".
    std::string text;
    for (char ch : field)
        text += cmcNameCharacter(static_cast<unsigned char>(ch), true);
    const auto end = text.find_last_not_of(' ');
    return end == std::string::npos ? std::string() : text.substr(0, end + 1);
}

// Typed text as the field's bytes. On a Japanese system with destination 0 full-width
// letters and kana become their half-width forms and what the receiver cannot show is
// dropped; otherwise each character it cannot show becomes one blank. Notes what was lost.
clsTypedField FoldTypedField(const std::string& typed, size_t length, bool japanese) {
    clsTypedField folded;
    std::string& field = folded.field;
    // Lengths here count bytes of the field, not typed characters.
    for (size_t i = 0; i < typed.size();) {
        const size_t start = i;
        const std::optional<char32_t> code = cmcDecodeUtf8(typed, i);
        // The decoder has not moved past a byte that starts no character, so the loop skips it
        // here. Its empty form then counts as unshown.
        if (!code) ++i; // a byte that starts no character
        const std::string bytes = code ? cmcHalfWidthForm(*code) : std::string();
        // With japanese set, any form the receiver has is shown. Otherwise only single-byte ASCII
        // forms are shown.
        const bool ascii = bytes.size() == 1 && static_cast<unsigned char>(bytes[0]) < 0x80;
        const bool shown = !bytes.empty() && (japanese || ascii);
        // Once the field is full, the rest is dropped. Only a character other than a blank marks
        // it as cut, so trailing blanks typed past the length lose nothing.
        if (field.size() >= length) {
            if (code != U' ') folded.cut = true;
            continue;
        }
        if (shown) {
            field += bytes;
            continue;
        }
        // Each unshown character is noted once, in its typed bytes. Without japanese, a blank
        // holds its place in the field.
        const std::string character = typed.substr(start, i - start);
        if (folded.unshown.find(character) == std::string::npos) folded.unshown += character;
        if (!japanese) field += ' ';
    }
    // A multi-byte form added at the last free byte can overrun, for example 7 bytes plus a 2-byte
    // form with a length of 8. The field is cut only when something other than a blank lies past
    // the length.
    if (field.size() > length && field.find_first_not_of(' ', length) != std::string::npos)
        folded.cut = true;
    // Pads with blanks, or cuts, to exactly length bytes.
    field.resize(length, ' ');
    return folded;
}

std::string TypedField(const std::string& typed, size_t length, bool japanese) {
    return FoldTypedField(typed, length, japanese).field;
}

// ---- Editors ----

std::string PickListText(indCellCall& call, const std::string& list, int kind, int value) {
    // Looks the value up in the cached list entry for that list and kind.
    return call.logic.Cache().Entry(list, kind).TextOf(value);
}

bool PickListEditor(indCellCall& call, const std::string& list, int kind, int& value) {
    const cmcFCacheEntry& entry = call.logic.Cache().Entry(list, kind);
    // A pick-list choice overrides any key and always counts as a change.
    if (call.Chosen()) {
        value = call.ChosenValue();
        return true;
    }
    const int key = call.Key();
    if (IsSteppingKey(key) && !entry.Empty()) {
        // For marking lists, Backspace from a value not in the list goes to the last item in list
        // order. Every other step moves by one item through entry.Step.
        if (kind == CL_FlexMarking && key == cellKey::Backspace && !entry.HasValue(value))
            value = entry.InListOrder().back().value;
        else
            value = entry.Step(value, StepOf(key));
        return true;
    }
    // A letter or digit chooses the next item that starts with it, as in a list box.
    if (key > ' ' && key < 0x7F) {
        const int next = entry.NextWithInitial(value, static_cast<char>(key));
        // There is nothing to store when no item starts with that character, or when the search
        // comes back to the current item.
        if (next < 0 || next == value) return false;
        value = next;
        return true;
    }
    // The value does not change until the list's choice comes back as a later call, so this
    // returns false.
    if (call.IsOpenKey()) call.OpenPickList(list);
    return false;
}

namespace {

// The item of a numeric list whose number is nearest to the typed one (the first of equal
// distances, in list order).
bool NearestNumericItem(const cmcFCacheEntry& entry, const std::string& typed, int& value) {
    // Both numbers are read with the same three decimals, so they compare directly. Text that is
    // not a number makes this return false and leaves value unchanged.
    const auto wanted = ReadDecimal(typed, 3);
    if (!wanted) return false;
    int64_t best = -1;
    for (const cmcFlexItem& item : entry.InListOrder()) {
        const auto number = ReadDecimal(item.text, 3);
        if (!number) continue;
        const int64_t distance = std::abs(*number - *wanted);
        // Only a strictly smaller distance replaces the best. For items 10 and 20 with 15 typed,
        // 10 is kept because it comes first in list order. When no item reads as a number, best
        // stays -1 and the result is false.
        if (best >= 0 && distance >= best) continue;
        best = distance;
        value = item.value;
    }
    return best >= 0;
}

} // namespace

namespace {

bool EndsWithHertz(const std::string& upper) {
    // The text must be longer than two characters, so "HZ" alone is kept and then refused. The
    // caller upper-cases the text first.
    return upper.size() > 2 && upper.compare(upper.size() - 2, 2, "HZ") == 0;
}

} // namespace

bool TypedPickListEditor(indCellCall& call, const std::string& list, int kind, int& value,
                         bool numeric) {
    const int key = call.Key();
    if (call.Entered()) {
        // Typed text is normalised, trimmed and upper-cased, and a trailing HZ is removed, so
        // "12.5hz" becomes "12.5". Lists that are not numeric refuse all typed text.
        std::string typed = Trimmed(NumericText(call.capsule.inputText));
        for (char& ch : typed)
            ch = static_cast<char>(std::toupper(static_cast<uint8_t>(ch)));
        if (EndsWithHertz(typed)) typed.resize(typed.size() - 2);
        const cmcFCacheEntry& entry = call.logic.Cache().Entry(list, kind);
        if (numeric && IsTypedNumber(typed) && NearestNumericItem(entry, typed, value)) {
            const std::string item = entry.TextOf(value);
            // The stored item is reported only when its number differs from what was typed.
            if (ReadDecimal(item, 3) != ReadDecimal(typed, 3))
                SayStored(call, stored::NearestItem, item);
            return true;
        }
        RefuseEntry(call);
        return false;
    }
    if (IsDigitKey(key)) {
        // The editor starts with the digit already typed and the caret after it. The value is
        // stored when the text comes back as Entered.
        call.Edit(std::string(1, char(key)), 1, 0);
        return false;
    }
    if (key == cellKey::F2) {
        const std::string text = PickListText(call, list, kind, value);
        // F2 opens the editor on the current item's text, all selected.
        call.Edit(text, 0, int(text.size()));
        return false;
    }
    return PickListEditor(call, list, kind, value);
}

namespace {

// Says what a name lost on its way into the field: characters the receiver cannot show,
// and those past the field's length.
void SayFolded(indCellCall& call, const clsTypedField& folded, size_t length) {
    // Nothing is said when nothing was lost. When both apply, the unshown-characters line comes
    // first and the cut line follows it.
    if (folded.unshown.empty() && !folded.cut) return;
    std::string stored = FieldText(folded.field);
    // An empty stored field is shown as a pair of quotes, so the message still names it.
    if (stored.empty()) stored = "\"\"";
    cmcGTex& text = call.logic.Catalogue();
    std::string said;
    if (!folded.unshown.empty())
        said = cmcFillIn(text.GetLine("GI_AppMess_S_Stored", stored::Characters),
                         {folded.unshown, stored});
    if (folded.cut)
        said += cmcFillIn(text.GetLine("GI_AppMess_S_Stored", stored::Cut),
                          {Trimmed(call.capsule.inputText), std::to_string(length), stored});
    call.Say(said);
}

} // namespace

bool TextEditor(indCellCall& call, std::string& field, size_t length) {
    // Committed text is always stored and reported as a change, even when it folds to the same
    // field.
    if (call.Entered()) {
        const clsTypedField folded =
            FoldTypedField(call.capsule.inputText, length, call.logic.Document().japaneseNames);
        SayFolded(call, folded, length);
        field = folded.field;
        return true;
    }
    const int key = call.Key();
    // Open keys, Space and Backspace edit the current text, all selected. Any other character key
    // starts the editor with that key typed in it.
    if (call.IsOpenKey() || IsSteppingKey(key)) {
        const std::string text = FieldText(field);
        call.Edit(text, 0, int(text.size()));
    } else if (key > ' ' && key < 256) {
        call.Edit(std::string(1, char(key)), 1, 0);
    }
    return false;
}

bool NumberEditor(indCellCall& call, int& value, int minimum, int maximum, int step, int offset) {
    const int key = call.Key();
    if (call.Entered()) {
        const std::string text = NumericText(call.capsule.inputText);
        const auto typed = IsTypedNumber(text) ? ReadDecimal(text, 0) : std::nullopt;
        if (!typed) {
            RefuseEntry(call);
            return false;
        }
        // The offset is removed first. The result is then rounded to the nearest multiple of step,
        // with halves going away from zero: with step 5, 7 gives 5, 8 gives 10 and -8 gives -10.
        // step must be positive. The rounded value is then clamped to the range.
        int64_t v = *typed - offset;
        const int64_t magnitude = (std::abs(v) + step / 2) / step * step;
        v = v < 0 ? -magnitude : magnitude;
        value = static_cast<int>(std::clamp<int64_t>(v, minimum, maximum));
        // Compared in millionths, so that a fraction typed counts as a change.
        constexpr int64_t Unit = 1000000;
        // The typed number, the bounds and the stored value are all compared in millionths with
        // the offset added back. For example, with offset 1 and a maximum of 10, typing 12 stores
        // 10 and reports AboveRange. Typing 12.5 with step 1 stores 13 and reports NearestStep.
        SayStoredNumber(call, *ReadDecimal(text, 6), (minimum + int64_t(offset)) * Unit,
                        (maximum + int64_t(offset)) * Unit, (value + int64_t(offset)) * Unit,
                        std::to_string(value + offset));
        return true;
    }
    if (IsSteppingKey(key)) {
        // Stepping past either end wraps to the other end: a step up from the maximum gives the
        // minimum.
        value += StepOf(key) * step;
        if (value > maximum) value = minimum;
        if (value < minimum) value = maximum;
        return true;
    }
    // Minus starts the editor only where negative values exist.
    if (IsDigitKey(key) || (key == cellKey::Minus && minimum < 0)) {
        call.Edit(std::string(1, char(key)), 1, 0);
    } else if (call.IsOpenKey()) {
        const std::string text = std::to_string(value + offset);
        call.Edit(text, 0, int(text.size()));
    }
    return false;
}

bool DirectKeyEditor(indCellCall& call, int& value) {
    const int key = call.Key();
    if (call.Entered()) {
        const std::string text = Trimmed(NumericText(call.capsule.inputText));
        // Blank text clears the direct key.
        if (text.empty()) {
            value = NoDirectKey;
            return true;
        }
        const auto typed = IsTypedNumber(text) ? ReadDecimal(text, 0) : std::nullopt;
        if (!typed) {
            RefuseEntry(call);
            return false;
        }
        // Values outside 0 to 99 are clamped, and SayStoredNumber reports the clamp.
        value = static_cast<int>(std::clamp<int64_t>(*typed, 0, 99));
        constexpr int64_t Unit = 1000000;
        SayStoredNumber(call, *ReadDecimal(text, 6), 0, 99 * Unit, value * Unit,
                        std::to_string(value));
        return true;
    }
    if (IsSteppingKey(key)) {
        // A cell without a direct key does not step. Otherwise the value wraps mod 100, so 99 goes
        // to 0 and 0 goes back to 99.
        if (value == NoDirectKey) return false;
        value = (value + StepOf(key) + 100) % 100;
        return true;
    }
    if (IsDigitKey(key)) {
        call.Edit(std::string(1, char(key)), 1, 0);
    } else if (call.IsOpenKey()) {
        // With no direct key, the editor opens empty.
        const std::string text = value == NoDirectKey ? std::string() : std::to_string(value);
        call.Edit(text, 0, int(text.size()));
    }
    return false;
}

bool HexEditor(indCellCall& call, int& value, int minimum, int maximum) {
    const int key = call.Key();
    if (call.Entered()) {
        std::string digits = Trimmed(NumericText(call.capsule.inputText));
        for (char& ch : digits)
            ch = static_cast<char>(std::toupper(static_cast<uint8_t>(ch)));
        // Only hexadecimal digits are taken after upper-casing, so signs, points and "0x" are
        // refused.
        if (digits.find_first_not_of("0123456789ABCDEF") != std::string::npos) {
            RefuseEntry(call);
            return false;
        }
        // Only the first two digits are read, so "1A3" stores 0x1A and reports Changed. Blank text
        // reads as 0 and is then clamped, with nothing said.
        const int read = digits.empty() ? 0 : std::stoi(digits.substr(0, 2), nullptr, 16);
        value = std::clamp(read, minimum, maximum);
        char shown[8];
        // Shown as two upper-case digits of the low byte.
        std::snprintf(shown, sizeof shown, "%02X", value & 0xFF);
        if (digits.size() > 2)
            SayStored(call, stored::Changed, shown); // the first two digits are read
        else if (!digits.empty())
            SayStoredNumber(call, read, minimum, maximum, value, shown);
        return true;
    }
    if (IsSteppingKey(key)) {
        value += StepOf(key);
        if (value > maximum) value = minimum;
        if (value < minimum) value = maximum;
        return true;
    }
    // Keys of 128 and above are kept away from isxdigit.
    if (key < 128 && std::isxdigit(key)) {
        call.Edit(std::string(1, char(key)), 1, 0);
    } else if (call.IsOpenKey()) {
        char text[8];
        std::snprintf(text, sizeof text, "%02X", value & 0xFF);
        call.Edit(text, 0, 2);
    }
    return false;
}

bool FrequencyEditor(indCellCall& call, uint32_t& value, uint32_t lowHz, uint32_t highHz,
                     bool blankStart) {
    if (call.Entered()) {
        // ParseMegahertz applies the band limits. Text outside them, or not a frequency, is
        // refused, and value keeps its old frequency.
        const auto typed = ParseMegahertz(NumericText(call.capsule.inputText), lowHz, highHz);
        if (!typed) {
            RefuseEntry(call);
            return false;
        }
        value = *typed;
        return true;
    }
    const int key = call.Key();
    // blankStart opens the editor empty instead of showing the current frequency.
    const std::string current = blankStart ? std::string() : FormatMegahertz(value);
    if (call.IsOpenKey() || key == cellKey::Space) {
        call.Edit(current, 0, int(current.size()));
    } else if (key == cellKey::Point) {
        // The caret goes just after the point, so the digits typed next are the fraction.
        const std::string text = blankStart ? "0.000000" : current;
        call.Edit(text, int(text.find('.')) + 1, 0);
    } else if (key > ' ' && key < 127) {
        // Digits and the minus start a value; any other character is shown too, so that
        // nothing typed vanishes, and is refused with a word when committed.
        call.Edit(std::string(1, char(key)), 1, 0);
    }
    return false;
}
