/*
 * Reads channel lists made by other programs, turns each row into the receiver's channel values
 * with notes on every change, plans where the rows fit, and imports them through the CSV import.
 * OtherReadFile or OtherReadText decode the text, read it as a semicolon bookmark list or as a CSV
 * table with group lines, detect the format and guess a column mapping; OtherApplyMap can replace
 * that mapping. OtherPlan runs clsRowMapper on each row, then clsOtherPlacer, which counts free
 * channels, names and groups from the organisation as it is at that moment. OtherImport writes the
 * placed rows as text in the sheet's own column layout and passes it to CsvImportLines.
 * OtherExportGenericText writes the sheet's channels as a generic table.
 */
#include "files/cmcOtherList.h"

#include "catalogue/cmcGTex.h"
#include "events/cmcEvMan.h"
#include "events/cmcEvents.h"
#include "files/cmcCsvNames.h"
#include "files/cmcCsvValues.h"
#include "files/cmcLoadFile.h"
#include "files/cmcNameFold.h"
#include "files/cmcReadCapped.h"
#include "model/cmcFrequency.h"
#include "model/cmcOrganisation.h"
#include "model/cmcValueTables.h"
#include "model/datCh.h"
#include "model/indDestination.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <span>
#include <string_view>
#include <set>

namespace {

// Read by position: OtherFormatFromName returns the index and OtherFormatName maps it back, so the
// order must follow the otherformat numbers.
constexpr std::string_view FormatNames[] = {"auto", "generic", "bookmarks", "scanner", "columns"};
// Indexed by the OtherField value. These are the keys of the mapping text that OtherApplyMap reads
// and OtherMapText writes, as in "frequency=1".
constexpr std::string_view FieldNames[OtherFieldCount] = {
    "frequency", "name",     "mode", "duplex", "offset", "tonekind", "rtone",    "ctone",
    "dtcscode",  "polarity", "tone", "step",   "skip",   "lockout",  "priority", "group"};
// Indexed by the OtherUnit value; also the spellings OtherApplyMap accepts after "unit=".
constexpr std::string_view UnitNames[] = {"Hz", "kHz", "MHz"};

// The header names of the fixed formats, and the names other lists usually use.
struct clsFieldSpelling {
    OtherField field;
    int format; // otherformat::Columns: a guess for any table
    std::string_view name;
};

// OtherGuessMapping keeps the first spelling that finds a column for each field, so earlier
// entries win when a header could match several. Columns entries are compared against header words
// with their unit removed; the other entries are compared against whole header names.
constexpr clsFieldSpelling FieldSpellings[] = {
    {OtherField::Frequency, otherformat::Generic, "Frequency"},
    {OtherField::Name, otherformat::Generic, "Name"},
    {OtherField::Mode, otherformat::Generic, "Mode"},
    {OtherField::Duplex, otherformat::Generic, "Duplex"},
    {OtherField::Offset, otherformat::Generic, "Offset"},
    {OtherField::ToneKind, otherformat::Generic, "Tone"},
    {OtherField::RTone, otherformat::Generic, "rToneFreq"},
    {OtherField::CTone, otherformat::Generic, "cToneFreq"},
    {OtherField::DtcsCode, otherformat::Generic, "DtcsCode"},
    {OtherField::DtcsPolarity, otherformat::Generic, "DtcsPolarity"},
    {OtherField::Step, otherformat::Generic, "TStep"},
    {OtherField::Skip, otherformat::Generic, "Skip"},
    {OtherField::Frequency, otherformat::Bookmarks, "Frequency"},
    {OtherField::Name, otherformat::Bookmarks, "Name"},
    {OtherField::Mode, otherformat::Bookmarks, "Modulation"},
    // Scanner tools spell their headers in several ways.
    {OtherField::Frequency, otherformat::Scanner, "Frequency"},
    {OtherField::Frequency, otherformat::Scanner, "Frequency (MHz)"},
    {OtherField::Frequency, otherformat::Scanner, "Frequency(MHz)"},
    {OtherField::Frequency, otherformat::Scanner, "Freq"},
    {OtherField::Frequency, otherformat::Scanner, "Freq (MHz)"},
    {OtherField::Name, otherformat::Scanner, "Name"},
    {OtherField::Mode, otherformat::Scanner, "Modulation"},
    {OtherField::Mode, otherformat::Scanner, "Mode"},
    {OtherField::Tone, otherformat::Scanner, "CTCSS/DCS"},
    {OtherField::Lockout, otherformat::Scanner, "Lockout"},
    {OtherField::Lockout, otherformat::Scanner, "L/O"},
    {OtherField::Priority, otherformat::Scanner, "Priority"},
    // Any other list: its header's words without a unit after them, in English or Japanese.
    {OtherField::Frequency, otherformat::Columns, "Frequency"},
    {OtherField::Frequency, otherformat::Columns, "Freq"},
    {OtherField::Frequency, otherformat::Columns, "MHz"},
    {OtherField::Frequency, otherformat::Columns, "kHz"},
    {OtherField::Frequency, otherformat::Columns, "周波数"},
    {OtherField::Name, otherformat::Columns, "Name"},
    {OtherField::Name, otherformat::Columns, "Alpha Tag"},
    {OtherField::Name, otherformat::Columns, "Description"},
    {OtherField::Name, otherformat::Columns, "Label"},
    {OtherField::Name, otherformat::Columns, "Station"},
    {OtherField::Name, otherformat::Columns, "名前"},
    {OtherField::Name, otherformat::Columns, "名称"},
    {OtherField::Name, otherformat::Columns, "局名"},
    {OtherField::Name, otherformat::Columns, "ネーム"},
    {OtherField::Name, otherformat::Columns, "チャンネル名"},
    {OtherField::Mode, otherformat::Columns, "Mode"},
    {OtherField::Mode, otherformat::Columns, "Modulation"},
    {OtherField::Mode, otherformat::Columns, "モード"},
    {OtherField::Mode, otherformat::Columns, "電波型式"},
    {OtherField::Tone, otherformat::Columns, "Tone"},
    {OtherField::Tone, otherformat::Columns, "CTCSS"},
    {OtherField::Tone, otherformat::Columns, "CTCSS/DCS"},
    {OtherField::Tone, otherformat::Columns, "PL"},
    {OtherField::Tone, otherformat::Columns, "PL Tone"},
    {OtherField::Tone, otherformat::Columns, "トーン"},
    {OtherField::Lockout, otherformat::Columns, "Lockout"},
    {OtherField::Lockout, otherformat::Columns, "Lock Out"},
    {OtherField::Lockout, otherformat::Columns, "L/O"},
    {OtherField::Priority, otherformat::Columns, "Priority"},
    {OtherField::Priority, otherformat::Columns, "Prio"},
    {OtherField::Group, otherformat::Columns, "Group"},
    {OtherField::Group, otherformat::Columns, "Category"},
    {OtherField::Group, otherformat::Columns, "Bank"},
    {OtherField::Group, otherformat::Columns, "Tag"},
    {OtherField::Group, otherformat::Columns, "グループ"},
    {OtherField::Group, otherformat::Columns, "カテゴリー"},
    {OtherField::Group, otherformat::Columns, "バンク"},
};

// Modes of other programs and what the receiver makes of them.
struct clsModeSpelling {
    std::string_view text;
    int mode;   // -1: the receiver has no such mode
    bool noted; // the row says the mode changed
};

// Compared case-blind against the trimmed Mode field. A match with a negative mode, or Auto on a
// destination without auto mode, leaves the row out with its mode text as the reason.
constexpr clsModeSpelling ModeSpellings[] = {
    {"FM", values::ModeFm, false},
    {"NFM", values::ModeFm, true},
    {"Narrow FM", values::ModeFm, true},
    {"FM-N", values::ModeFm, true},
    {"FMN", values::ModeFm, true},
    {"NBFM", values::ModeFm, true},
    {"WFM", 1, false},
    {"WFM (mono)", 1, false},
    {"WFM (stereo)", 1, false},
    {"WFM (oirt)", 1, false},
    {"FMW", 1, false},
    {"BFM", 1, false},
    {"AM", 2, false},
    {"NAM", 2, true},
    {"AM-N", 2, true},
    {"AMN", 2, true},
    {"Auto", values::ModeAuto, false},
};

// The headers of a scanner tool's channel number, frequency and mode columns.
constexpr std::string_view ScannerNumbers[] = {"Index", "Channel", "CH", "No"};
// The same spellings also serve as the Scanner format's Frequency entries in FieldSpellings.
constexpr std::string_view ScannerFrequencies[] = {"Frequency", "Frequency (MHz)",
                                                   "Frequency(MHz)", "Freq", "Freq (MHz)"};
constexpr std::string_view ScannerModes[] = {"Modulation", "Mode"};

// Only the text is trimmed; the spellings are compared as written, ignoring case.
bool oneOf(std::string_view text, std::initializer_list<std::string_view> spellings) {
    text = CsvTrim(text);
    for (std::string_view spelling : spellings)
        if (CsvEqualNoCase(text, spelling)) return true;
    return false;
}

bool yes(std::string_view text) {
    return oneOf(text, {"yes", "y", "on", "true", "1", "L", "P"});
}

// A lockout column as scanner tools write it: a locked-out channel is skipped.
std::optional<bool> lockedOut(std::string_view text) {
    // An empty field counts as not locked out. Text in neither list gives nothing, which Flags
    // turns into a note while keeping the Skip column's value.
    if (oneOf(text, {"yes", "y", "on", "true", "1", "L", "L/O", "LO", "lockout", "lock out",
                     "locked", "locked out", "skip", "S"}))
        return true;
    if (oneOf(text, {"", "no", "n", "off", "false", "0", "unlocked", "O", "-", "none"}))
        return false;
    return std::nullopt;
}

// A decimal number with "." or "," as its point; nothing for anything else.
std::optional<double> number(std::string_view text) {
    // Every comma becomes a point, so "1,5" reads as 1.5, while "1,234.5" becomes "1.234.5" and is
    // refused because strtod stops at the second point.
    std::string value(CsvTrim(text));
    for (char& c : value)
        if (c == ',') c = '.';
    if (value.empty()) return std::nullopt;
    char* end = nullptr;
    const double result = std::strtod(value.c_str(), &end);
    // strtod must use the whole text; infinities and NaN, which strtod accepts, are refused by the
    // isfinite check.
    if (*end != '\0' || !std::isfinite(result)) return std::nullopt;
    return result;
}

std::string pointed(std::string_view text) {
    std::string value(CsvTrim(text));
    for (char& c : value)
        if (c == ',') c = '.';
    return value;
}

// Returns hertz, or nothing when the text is empty or not a number in the given unit.
std::optional<int64_t> hertzOf(std::string_view text, OtherUnit unit) {
    const std::string value = pointed(text);
    if (value.empty()) return std::nullopt;
    if (unit == OtherUnit::MHz) return CsvParseMegahertz(value, '.');
    if (unit == OtherUnit::kHz) {
        // Kilohertz read as megahertz give millihertz.
        std::optional<int64_t> milli = CsvParseMegahertz(value, '.');
        if (!milli) return std::nullopt;
        return (*milli + 500) / 1000;
    }
    // In hertz a fraction is allowed when it is empty or up to nine digits, and it is dropped
    // without rounding: "145500000.9" gives 145,500,000.
    const size_t point = value.find('.');
    if (point != std::string::npos && !CsvParseInteger(value.substr(point + 1), 0, 999999999) &&
        point + 1 != value.size())
        return std::nullopt;
    return CsvParseInteger(value.substr(0, point), 0, 99999999999LL);
}

// A frequency of a list in MHz with six decimals, whatever its size.
std::string listedMegahertz(int64_t hertz) {
    // Unlike CsvFormatMegahertz, this handles negative values and values beyond 32 bits. It is
    // used for the frequency shown with a row, including one that is out of range: -1500000 gives
    // "-1.500000".
    char text[32];
    std::snprintf(text, sizeof text, "%s%lld.%06lld", hertz < 0 ? "-" : "",
                  static_cast<long long>(std::llabs(hertz) / 1000000),
                  static_cast<long long>(std::llabs(hertz) % 1000000));
    return text;
}

std::string megahertz(uint32_t hertz) {
    std::string text = CsvFormatMegahertz(hertz, '.');
    // Trailing zeros are dropped, but one digit always stays after the point: 145500000 gives
    // "145.5" and 145000000 gives "145.0".
    while (text.size() > 1 && text.back() == '0' && text[text.size() - 2] != '.')
        text.pop_back();
    return text;
}

// Image bytes as text: half-width katakana as their characters, the rest as they are.
std::string shownName(std::string_view bytes) {
    std::string text;
    for (char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        // Only bytes 0xA1 to 0xDF are half-width katakana in the image; every other byte is copied
        // unchanged.
        if (b < 0xA1 || b > 0xDF) {
            text += c;
            continue;
        }
        // Each byte maps to U+FF61 plus its distance from 0xA1, written as three UTF-8 bytes: 0xB1
        // becomes U+FF71, which is EF BD B1.
        const unsigned point = 0xFF61 + (b - 0xA1);
        text += static_cast<char>(0xE0 | (point >> 12));
        text += static_cast<char>(0x80 | ((point >> 6) & 0x3F));
        text += static_cast<char>(0x80 | (point & 0x3F));
    }
    return text;
}

// The receiver's names are 16 characters long.
constexpr size_t NameLength = 16;

// A name of a list in the image's bytes: folded to letters the receiver has, converted as a
// CSV import converts it (what is left becomes a blank), without blanks around it.
struct clsImageName {
    std::string folded; // the name after folding
    std::string bytes;
    bool replaced = false; // some character became a blank
};

clsImageName imageName(std::string_view text, bool japaneseText) {
    clsImageName name;
    // Folding runs before the image conversion, so accented and other-script letters become ASCII
    // instead of blanks.
    name.folded = FoldName(CsvTrim(text));
    const clsCsvName converted = CsvNameToImage(name.folded, japaneseText);
    name.replaced = converted.replaced;
    // Blanks are stripped from both ends after conversion, so characters turned into blanks at the
    // ends disappear; a name that is all blanks becomes empty.
    const size_t first = converted.bytes.find_first_not_of(' ');
    name.bytes = first == std::string::npos ? std::string()
                                            : CsvTrimRight(converted.bytes.substr(first));
    return name;
}

// Image bytes cut to the receiver's length.
std::string cutName(std::string_view bytes) {
    // Trimming after the cut removes blanks left at the end when the cut falls just after a space.
    return CsvTrimRight(bytes.substr(0, NameLength));
}

// A name of a file as the receiver will show it.
std::string storedName(std::string_view text, bool japaneseText) {
    return shownName(cutName(imageName(text, japaneseText).bytes));
}

// The name a record of the document shows.
std::string recordName(const cmcOrganisation& organisation, uint32_t kind, int index) {
    // A copy of the organisation's record, loaded with the given kind and index, supplies the name
    // field.
    datCh record = organisation.Record();
    record.Load(kind, index);
    return shownName(CsvTrimRight(record.NameField()));
}

// A field in quotes, on one line: a line end inside a name becomes a blank.
std::string quoted(std::string_view text) {
    // Always quotes, unlike CsvQuoteField. Line ends are replaced with blanks because
    // CsvSplitRecords keeps them inside quoted fields; this keeps each written row on one record.
    std::string result = "\"";
    for (char c : text) {
        if (c == '"') result += '"';
        result += c == '\r' || c == '\n' ? ' ' : c;
    }
    return result + "\"";
}

// ---- reading

std::vector<std::string> trimmedFields(std::string_view record, char separator) {
    // CsvSplitFields keeps blanks around unquoted fields; every field is trimmed here so headers
    // and values compare cleanly.
    std::vector<std::string> fields = CsvSplitFields(record, separator);
    for (std::string& field : fields)
        field = std::string(CsvTrim(field));
    return fields;
}

// An exact case-blind match; when two columns share a name, the first wins.
int findColumn(const std::vector<std::string>& header, std::string_view name) {
    for (size_t i = 0; i < header.size(); ++i)
        if (CsvEqualNoCase(header[i], name)) return static_cast<int>(i);
    return -1;
}

// A header's words without the unit in brackets after them: "Frequency (MHz)",
// "Freq [kHz]" and "周波数（MHz）" all read as their first word.
std::string_view withoutUnit(std::string_view header) {
    header = CsvTrim(header);
    size_t cut = std::string_view::npos;
    // Cuts at whichever comes first of "(", "[" and the full-width bracket: "Freq [kHz]" gives
    // "Freq".
    for (std::string_view open : {"(", "[", "\xEF\xBC\x88"}) // the last a full-width "("
        cut = std::min(cut, header.find(open));
    // A header that begins with a bracket is kept whole rather than reduced to nothing.
    if (cut == 0 || cut == std::string_view::npos) return header;
    return CsvTrim(header.substr(0, cut));
}

// The column whose header, without its unit, is the name.
int findGuessed(const std::vector<std::string>& header, std::string_view name) {
    for (size_t i = 0; i < header.size(); ++i)
        if (CsvEqualNoCase(withoutUnit(header[i]), name)) return static_cast<int>(i);
    return -1;
}

bool hasColumns(const std::vector<std::string>& header,
                std::initializer_list<std::string_view> names) {
    for (std::string_view name : names)
        if (findColumn(header, name) < 0) return false;
    return true;
}

// Decides from the lines before the first data line. It returns true for a "# Tag name" line, or
// for a "#" comment whose ";" fields start with Frequency and number at least three. Otherwise the
// first data line must have three ";" fields and a whole number of hertz first:
// "145500000;Tower;FM" qualifies, "145.5;Tower;FM" does not.
bool isBookmarks(const std::vector<std::string>& records) {
    for (const std::string& record : records) {
        std::string_view line = CsvTrim(record);
        if (CsvStartsWith(line, "# Tag name")) return true;
        if (line.empty()) continue;
        if (line.front() == '#') {
            std::vector<std::string> names = trimmedFields(line.substr(1), ';');
            if (names.size() >= 3 && CsvEqualNoCase(names[0], "Frequency")) return true;
            continue;
        }
        // The first data line: a number of hertz, then ";".
        std::vector<std::string> fields = trimmedFields(line, ';');
        return fields.size() >= 3 && CsvParseInteger(fields[0], 1, 99999999999LL);
    }
    return false;
}

// "# Bank 3" as a group's name.
std::optional<std::string> bankLine(std::string_view line) {
    // A "#" line whose text starts with "bank" (any case) becomes a group name with its separators
    // cut from the end: "# Bank 3,,," gives "Bank 3".
    line = CsvTrim(line);
    if (line.empty() || line.front() != '#') return std::nullopt;
    line = CsvTrim(line.substr(1));
    if (!CsvEqualNoCase(line.substr(0, 4), "bank")) return std::nullopt;
    std::string name(line);
    while (!name.empty() && (name.back() == ',' || name.back() == ';' || name.back() == '\t'))
        name.pop_back();
    return name;
}

void readBookmarks(const std::vector<std::string>& records, clsOtherTable& table) {
    // The bookmark layout is fixed. The fields are read by position: 0 frequency, 1 name, 2
    // modulation, 4 tags. The header names are those the Bookmarks entries of FieldSpellings look
    // up.
    table.separator = ';';
    table.header = {"Frequency", "Name", "Modulation", "Bandwidth", "Tags"};
    // After a "# Tag name" line, every line up to the next blank line describes tags and is
    // skipped.
    bool tagBlock = false;
    for (size_t i = 0; i < records.size(); ++i) {
        std::string_view line = CsvTrim(records[i]);
        if (CsvStartsWith(line, "# Tag name")) {
            tagBlock = true;
            continue;
        }
        if (line.empty()) {
            tagBlock = false;
            continue;
        }
        if (tagBlock || line.front() == '#') continue;
        clsOtherTable::Row row;
        // The 1-based number of the record in the file, shown with the row.
        row.line = static_cast<int>(i) + 1;
        row.fields = trimmedFields(line, ';');
        // Only a row with five fields has tags. The first tag that is neither empty nor "Untagged"
        // names the group: "Untagged,Air" gives "Air".
        if (row.fields.size() >= 5) {
            // Tags are separated by ","; the first one that is a tag names the group.
            for (std::string& tag : trimmedFields(row.fields[4], ',')) {
                if (tag.empty() || CsvEqualNoCase(tag, "Untagged")) continue;
                row.group = tag;
                break;
            }
        }
        table.rows.push_back(std::move(row));
    }
}

// "[Airport]" alone on a line names the group of the rows after it, as "# Bank 3" does.
std::optional<std::string> groupLine(std::string_view line) {
    // Bank lines are tried first. A bracketed label needs at least three characters, so "[]" is
    // not a label, while "[ ]" gives an empty group name.
    if (auto bank = bankLine(line)) return bank;
    line = CsvTrim(line);
    if (line.size() < 3 || line.front() != '[' || line.back() != ']') return std::nullopt;
    return std::string(CsvTrim(line.substr(1, line.size() - 2)));
}

// "# Tags", "# --- Airports ---": a comment; "#,Frequency,Name" is a header whose first
// column is named "#".
bool commentLine(std::string_view line) {
    // "#" alone, or "#" followed by anything but ",", ";" or tab, is a comment.
    line = CsvTrim(line);
    return !line.empty() && line.front() == '#' &&
           (line.size() == 1 || std::string_view(",;\t").find(line[1]) == std::string_view::npos);
}

void readCsv(const std::vector<std::string>& records, clsOtherTable& table) {
    std::string group;
    size_t first = 0;
    // Leading group lines, blank lines and comments are passed over; a group line before the
    // header already names the group of the first rows.
    for (; first < records.size(); ++first) {
        if (auto label = groupLine(records[first])) {
            group = *label;
            continue;
        }
        if (!CsvTrim(records[first]).empty() && !commentLine(records[first])) break;
    }
    // A file with no header or data line leaves the header empty, which OtherReadText reports as
    // having no header.
    if (first == records.size()) return;
    // The separator is taken from the header line alone, and every later row is split with it.
    table.separator = CsvDetectSeparator(records[first]);
    table.header = trimmedFields(records[first], table.separator);
    // A list without a header line starts with a row: its columns go by their numbers.
    const bool headerless = number(table.header.front()).has_value();
    if (headerless) table.header.clear();
    for (size_t i = headerless ? first : first + 1; i < records.size(); ++i) {
        if (auto label = groupLine(records[i])) {
            group = *label;
            continue;
        }
        std::string_view line = CsvTrim(records[i]);
        // After the header, every line starting with "#" is skipped, including ones such as "#,x"
        // that commentLine would take for a header. Group lines were already handled just above.
        if (line.empty() || line.front() == '#') continue;
        clsOtherTable::Row row;
        row.line = static_cast<int>(i) + 1;
        row.fields = trimmedFields(records[i], table.separator);
        row.group = group;
        table.rows.push_back(std::move(row));
    }
    if (!headerless) return;
    // A headerless table gets columns named "1" to the width of its widest row, so mappings and
    // previews can refer to them.
    size_t columns = 0;
    for (const clsOtherTable::Row& row : table.rows)
        columns = std::max(columns, row.fields.size());
    for (size_t c = 1; c <= columns; ++c)
        table.header.push_back(std::to_string(c));
}

bool hasAny(const std::vector<std::string>& header, std::span<const std::string_view> names) {
    for (std::string_view name : names)
        if (findColumn(header, name) >= 0) return true;
    return false;
}

// Generic needs Location and Frequency plus Duplex or Tone. Scanner needs a channel-number, a
// frequency and a mode column plus Lockout, L/O or CTCSS/DCS. Every other table is Columns.
int detectFormat(const clsOtherTable& table) {
    if (hasColumns(table.header, {"Location", "Frequency"}) &&
        (findColumn(table.header, "Duplex") >= 0 || findColumn(table.header, "Tone") >= 0))
        return otherformat::Generic;
    if (hasAny(table.header, ScannerNumbers) && hasAny(table.header, ScannerFrequencies) &&
        hasAny(table.header, ScannerModes) &&
        (findColumn(table.header, "Lockout") >= 0 || findColumn(table.header, "L/O") >= 0 ||
         findColumn(table.header, "CTCSS/DCS") >= 0))
        return otherformat::Scanner;
    return otherformat::Columns;
}

// ---- mapping

// The notes and Pelham values of one row.
class clsRowMapper {
  public:
    // defaults_ is a channel record on the document's image for the chosen destination. It
    // supplies every value a row leaves empty.
    clsRowMapper(const clsOtherTable::Row& row, const clsOtherMapping& mapping,
                 const clsCsvReadOptions& options, const cmcOrganisation& organisation,
                 clsOtherPlanRow& out)
        : row_(row), mapping_(mapping), options_(options), out_(out),
          defaults_(&organisation.Image(), nullptr, options.destination) {}

    // The order matters: Frequency sets the band and defaults_ before Mode, Step and Duplex read
    // them, Duplex uses the snapped hertz, and CsvRow reads everything the earlier steps set.
    void Map() {
        out_.line = row_.line;
        // A mapped Group column takes precedence over the label from the file's group lines or
        // tags.
        out_.group =
            Field(OtherField::Group).empty() ? row_.group : std::string(Field(OtherField::Group));
        // The short-circuit means Mode is not checked when the frequency fails. An empty slot gets
        // no name, while any other row left out keeps its name for the listing.
        if (!Frequency() || !Mode()) {
            if (!out_.empty) Name(false); // shown with the row that is left out, without notes
            return;
        }
        Name(true);
        Step();
        Duplex();
        Tone();
        Flags();
        out_.imported = true;
        out_.csvRow = CsvRow();
    }

  private:
    std::string_view Field(OtherField field) const {
        // An unmapped column, or one beyond a short row's fields, reads as an empty field.
        const int column = mapping_[field];
        if (column < 0 || column >= static_cast<int>(row_.fields.size())) return {};
        return row_.fields[static_cast<size_t>(column)];
    }
    void Note(std::string key, std::vector<std::string> parts = {}) {
        out_.notes.push_back({std::move(key), std::move(parts)});
    }
    void LeaveOut(std::string reasonKey, std::string reason = {}) {
        // With a key, the reason is its translated text. With an empty key, the given text is
        // used, which is how Mode reports the unknown mode spelling.
        if (!reasonKey.empty()) reason = cmcGTex::Process().GetText(reasonKey);
        Note("GI_Other_Note_NotImported", {reason});
    }
    const indDestination& Destination() const {
        return options_.destination ? *options_.destination : indDestination::Active();
    }

    bool Frequency() {
        // Without a frequency column, every row is left out for the same reason.
        if (mapping_[OtherField::Frequency] < 0) {
            LeaveOut("GI_Other_Reason_NoFrequency");
            return false;
        }
        const std::string_view text = CsvTrim(Field(OtherField::Frequency));
        std::optional<int64_t> hertz = hertzOf(text, mapping_.unit);
        // Scanner tools list every slot; an unused one has no frequency, or "000.0000".
        if (text.empty() || hertz == 0) {
            out_.empty = true;
            return false;
        }
        // The raw text is kept as the row's frequency so the listing shows what the file had.
        if (!hertz) {
            out_.frequency = text;
            LeaveOut("GI_Other_Reason_NoFrequency");
            return false;
        }
        out_.frequency = listedMegahertz(*hertz);
        // The frequency text is set before the range check, so a row out of range still shows its
        // value.
        if (*hertz < CoverageLowHz || *hertz > CoverageHighHz) {
            LeaveOut("GI_Other_Reason_Range");
            return false;
        }
        const auto f = static_cast<uint32_t>(*hertz);
        band_ = Destination().BandOf(f);
        out_.hertz = SnapFrequency(f, band_, false);
        // When snapping to the band's raster changes the value, the note gives the stored value in
        // short megahertz form.
        if (out_.hertz != f) Note("GI_Other_Note_Frequency", {megahertz(out_.hertz)});
        defaults_.SetDefault(datKind::Band, band_);
        return true;
    }

    void Name(bool noted) {
        const std::string_view text = CsvTrim(Field(OtherField::Name));
        // out_.name is the name as the receiver will show it, cut to sixteen characters;
        // listedName keeps the file's text for the left-out listing.
        const clsImageName name = imageName(text, options_.japaneseText);
        out_.name = shownName(cutName(name.bytes));
        out_.listedName = text;
        nameSource_ = out_.name;
        if (!noted) return;
        // A note for each change: folding (showing the converted name), characters turned into
        // blanks, and a name longer than sixteen bytes that will be cut.
        if (name.folded != text) Note("GI_Other_Note_NameFolded", {shownName(name.bytes)});
        if (name.replaced) Note("GI_Other_Note_NameBlanks");
        if (name.bytes.size() > NameLength) Note("GI_Other_Note_NameCut");
    }

    bool Mode() {
        const std::string_view text = CsvTrim(Field(OtherField::Mode));
        if (text.empty()) {
            // An empty Mode field takes the destination's default mode, with no note.
            out_.mode = CsvSpell(csvlist::Mode, defaults_.mode);
            return true;
        }
        for (const clsModeSpelling& spelling : ModeSpellings) {
            if (!CsvEqualNoCase(spelling.text, text)) continue;
            int mode = spelling.mode;
            if (mode == values::ModeAuto && !Destination().HasAutoModeAndStep()) mode = -1;
            if (mode < 0) break;
            out_.mode = CsvSpell(csvlist::Mode, mode);
            if (spelling.noted) Note("GI_Other_Note_Mode", {std::string(text), out_.mode});
            return true;
        }
        // This removes a frequency note added just before, so a left-out row carries only its
        // reason.
        out_.notes.clear(); // the frequency's note says nothing of a row left out
        LeaveOut({}, std::string(text));
        return false;
    }

    void Step() {
        // A missing, zero or negative step falls back to the default step.
        const std::optional<double> kilohertz = number(Field(OtherField::Step));
        if (!kilohertz || *kilohertz <= 0) {
            out_.step = CsvSpell(csvlist::Step, defaults_.tuningStep);
            return;
        }
        int best = -1;
        double bestDistance = 0;
        for (const clsCsvSpelling& spelling : csvlist::Step) {
            // Each step spelling without its last three characters is read as kilohertz; a
            // spelling that does not read as a number is passed over.
            const std::optional<double> value =
                number(spelling.text.substr(0, spelling.text.size() - 3));
            if (!value) continue; // "Auto", "-"
            const double distance = std::fabs(*value - *kilohertz);
            // The strict comparison keeps the earlier spelling on a tie.
            if (best < 0 || distance < bestDistance) {
                best = spelling.code;
                bestDistance = distance;
            }
        }
        out_.step = CsvSpell(csvlist::Step, best);
        // A note appears only when the nearest step is more than 0.001 kHz away from the file's
        // value.
        if (bestDistance > 0.001)
            Note("GI_Other_Note_Step", {pointed(Field(OtherField::Step)) + " kHz", out_.step});
    }

    void Duplex() {
        const std::string_view text = CsvTrim(Field(OtherField::Duplex));
        // The offset is always read in megahertz, whatever unit the frequency column uses.
        std::optional<int64_t> offset = hertzOf(Field(OtherField::Offset), OtherUnit::MHz);
        int code = 0;
        if (text == "+" || text == "-") {
            // Code 2 for "+" and 1 for "-" are the same codes OtherExportGenericText writes back
            // as "+" and "-".
            code = text == "+" ? 2 : 1;
        } else if (CsvEqualNoCase(text, "split") && offset) {
            // The offset column holds the transmit frequency.
            const int64_t difference = *offset - static_cast<int64_t>(out_.hertz);
            code = difference > 0 ? 2 : difference < 0 ? 1 : 0;
            offset = difference < 0 ? -difference : difference;
            if (code) Note("GI_Other_Note_Split", {std::string(CsvSpell(csvlist::Dup, code))});
        }
        out_.duplex = CsvSpell(csvlist::Dup, code);
        // An offset outside 0 to 199.995 MHz, or a simplex row, takes the default offset.
        if (code && offset && *offset >= 0 && *offset <= 199995000)
            out_.offset = megahertz(static_cast<uint32_t>(*offset));
        else
            out_.offset = megahertz(defaults_.offset);
    }

    // A tone of the receiver's list from a number of hertz; nothing for any other.
    static std::optional<std::string> ToneSpelling(std::string_view text) {
        const std::optional<double> hertz = number(text);
        if (!hertz) return std::nullopt;
        char spelled[32];
        // One decimal and "Hz" turn "88.5" into "88.5Hz" and "100" into "100.0Hz"; only a value
        // found in the tone list is accepted.
        std::snprintf(spelled, sizeof spelled, "%.1fHz", *hertz);
        if (!CsvLookup(csvlist::Tone, spelled)) return std::nullopt;
        return std::string(spelled);
    }

    void SetTsql(std::string_view text) {
        if (auto tone = ToneSpelling(text)) {
            toneMode_ = "TSQL";
            toneFrequency_ = *tone;
            // The shown tone drops the "Hz": "TSQL 88.5".
            out_.tone = "TSQL " + tone->substr(0, tone->size() - 2);
            return;
        }
        // A tone not in the list leaves tone squelch off and adds a note; the row is still
        // imported.
        Note("GI_Other_Note_ToneMissing", {pointed(text)});
    }

    void SetDtcs(std::string code, bool reverse) {
        code = std::string(CsvTrim(code));
        // Codes are padded to three digits: "23" becomes "023" before the lookup.
        while (code.size() < 3)
            code = "0" + code;
        if (!CsvLookup(csvlist::Dtcs, code)) {
            Note("GI_Other_Note_ToneMissing", {"D" + code});
            return;
        }
        toneMode_ = "DTCS";
        dtcsCode_ = code;
        polarity_ = reverse ? "Reverse" : "Normal";
        // Shown as "DTCS 023N", or with R for reverse polarity.
        out_.tone = "DTCS " + code + (reverse ? "R" : "N");
    }

    void Tone() {
        out_.tone = "OFF";
        // A mapped tone-kind column means the Generic layout, whose tone columns are read by
        // GenericTone instead.
        if (mapping_[OtherField::ToneKind] >= 0) return GenericTone();
        std::string text = pointed(Field(OtherField::Tone));
        std::string upper = CsvLower(text);
        for (char& c : upper)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        // The text is upper-cased by the two steps above. Empty, OFF, NONE, 0 and "-" all mean no
        // tone.
        if (upper.empty() || upper == "OFF" || upper == "NONE" || upper == "0" || upper == "-")
            return;
        // Each prefix is removed at most once, in this order: "CTCSS 88.5 Hz" becomes "88.5 HZ",
        // and the next step turns that into "88.5".
        for (std::string_view prefix : {"CTCSS", "TONE", "PL"}) {
            if (CsvStartsWith(upper, prefix))
                upper = std::string(CsvTrim(upper.substr(prefix.size())));
        }
        if (upper.size() > 2 && upper.compare(upper.size() - 2, 2, "HZ") == 0)
            upper = std::string(CsvTrim(upper.substr(0, upper.size() - 2)));
        bool dtcs = false;
        // "DCS" is tried before "DTCS" and "D", and the first match ends the search, so exactly
        // one prefix is removed.
        for (std::string_view prefix : {"DCS", "DTCS", "D"}) {
            if (!CsvStartsWith(upper, prefix)) continue;
            upper = std::string(CsvTrim(upper.substr(prefix.size())));
            dtcs = true;
            break;
        }
        if (dtcs) {
            bool reverse = false;
            if (!upper.empty() &&
                (upper.back() == 'N' || upper.back() == 'I' || upper.back() == 'R')) {
                reverse = upper.back() != 'N';
                upper.pop_back();
            }
            return SetDtcs(upper, reverse);
        }
        // Any other text is taken as a CTCSS frequency in hertz.
        SetTsql(upper);
    }

    // Only the Tone column says which of the tone columns apply; the others hold defaults.
    void GenericTone() {
        const std::string_view kind = CsvTrim(Field(OtherField::ToneKind));
        // Tone squelch takes its tone from the cToneFreq column.
        if (CsvEqualNoCase(kind, "TSQL")) return SetTsql(Field(OtherField::CTone));
        if (CsvEqualNoCase(kind, "DTCS")) {
            const std::string_view polarity = CsvTrim(Field(OtherField::DtcsPolarity));
            // The second letter is the receive side's polarity.
            const bool reverse = polarity.size() == 2 && (polarity[1] == 'R' || polarity[1] == 'r');
            return SetDtcs(std::string(Field(OtherField::DtcsCode)), reverse);
        }
        // Encode-only tones and cross modes are not imported. The row keeps tone OFF and gets a
        // note.
        if (CsvEqualNoCase(kind, "Tone"))
            return Note("GI_Other_Note_ToneUnused", {pointed(Field(OtherField::RTone))});
        if (CsvEqualNoCase(kind, "Cross")) return Note("GI_Other_Note_Cross");
    }

    void Flags() {
        const std::string_view skip = CsvTrim(Field(OtherField::Skip));
        int code = 0;
        // S becomes code 1 and P becomes code 2, as the export writes them.
        if (CsvEqualNoCase(skip, "S")) code = 1;
        if (CsvEqualNoCase(skip, "P")) code = 2;
        if (mapping_[OtherField::Lockout] >= 0) {
            const std::optional<bool> locked = lockedOut(Field(OtherField::Lockout));
            // Locked out overrides the Skip column with code 1. An unrecognised lockout text only
            // adds a note and keeps the code from Skip.
            if (locked == true) code = 1;
            if (!locked) Note("GI_Other_Note_Lockout", {std::string(CsvTrim(Field(OtherField::Lockout)))});
        }
        out_.skip = CsvSpell(csvlist::Skip, code);
        out_.priority =
            mapping_[OtherField::Priority] >= 0 && yes(Field(OtherField::Priority)) ? "ON" : "OFF";
    }

    // Name Name, Frequency, Dup, Offset, TS, Mode, SKIP, PRIO, TONE, TSQL Frequency,
    // DTCS Code, DTCS Polarity.
    std::string CsvRow() const {
        // Fields the row did not set take the destination's defaults, so every written row has all
        // twelve values.
        const std::string tone = toneMode_.empty()
                                     ? std::string(CsvSpell(csvlist::ToneMode, defaults_.toneMode))
                                     : toneMode_;
        const std::string toneFrequency = toneFrequency_.empty()
                                              ? std::string(CsvSpell(csvlist::Tone, defaults_.tone))
                                              : toneFrequency_;
        const std::string code = dtcsCode_.empty()
                                     ? std::string(CsvSpell(csvlist::Dtcs, defaults_.dtcsCode))
                                     : dtcsCode_;
        const std::string polarity =
            polarity_.empty() ? std::string(CsvSpell(csvlist::Polarity, defaults_.dtcsPolarity))
                              : polarity_;
        // The row starts at the Name Name column of PelhamHeader; OtherImportLines writes the five
        // columns before it.
        std::string row = quoted(nameSource_);
        for (const std::string& field :
             {CsvFormatMegahertz(out_.hertz, '.'), out_.duplex, out_.offset, out_.step, out_.mode,
              out_.skip, out_.priority, tone, toneFrequency, code, polarity})
            row += "," + field;
        return row;
    }

    // References into the caller's row, mapping, options and plan row. A mapper lives only for one
    // Map call in OtherPlan.
    const clsOtherTable::Row& row_;
    const clsOtherMapping& mapping_;
    const clsCsvReadOptions& options_;
    clsOtherPlanRow& out_;
    int band_ = 0;
    datCh defaults_;
    std::string nameSource_;
    std::string toneMode_, toneFrequency_, dtcsCode_, polarity_;
};

// Seventeen columns: OtherImportLines writes the first five, and CsvRow supplies the twelve from
// Name Name on.
constexpr char PelhamHeader[] =
    "CH No,Category Name,Group No,Group Name,Name No,Name Name,Frequency,Dup,Offset,TS,Mode,"
    "SKIP,PRIO,TONE,TSQL Frequency,DTCS Code,DTCS Polarity";

} // namespace

std::optional<int> OtherFormatFromName(std::string_view name) {
    for (size_t i = 0; i < std::size(FormatNames); ++i)
        if (CsvEqualNoCase(name, FormatNames[i])) return static_cast<int>(i);
    return std::nullopt;
}

std::string_view OtherFormatName(int format) {
    return format >= 0 && format < static_cast<int>(std::size(FormatNames)) ? FormatNames[format]
                                                                            : std::string_view();
}

std::string_view OtherFieldName(OtherField field) {
    // Indexed by the enum value without a range check.
    return FieldNames[static_cast<size_t>(field)];
}

std::string_view OtherUnitName(OtherUnit unit) {
    return UnitNames[static_cast<size_t>(unit)];
}

clsOtherRead OtherReadText(std::string_view bytes, int format) {
    clsOtherRead read;
    std::optional<std::string> text = CsvDecodeText(bytes, read.table.shiftJis);
    if (!text) {
        read.error = "GI_Mess_Other_Unreadable";
        return read;
    }
    const std::vector<std::string> records = CsvSplitRecords(*text);
    // Only Auto detects bookmarks; every other format, including Auto when the check fails, is
    // read as a CSV table.
    if (format == otherformat::Auto && isBookmarks(records)) format = otherformat::Bookmarks;
    if (format == otherformat::Bookmarks) {
        readBookmarks(records, read.table);
    } else {
        readCsv(records, read.table);
    }
    if (read.table.header.empty()) {
        read.error = "GI_Mess_Other_NoHeader";
        return read;
    }
    read.table.format = format == otherformat::Auto ? detectFormat(read.table) : format;
    read.mapping = OtherGuessMapping(read.table);
    // A Columns table without a frequency column is not an error, since a mapping can still name
    // the column; the fixed formats are.
    if (read.mapping[OtherField::Frequency] < 0 && read.table.format != otherformat::Columns)
        read.error = "GI_Mess_Other_NoFrequency";
    return read;
}

clsOtherRead OtherReadFile(const std::string& path, int format) {
    std::string bytes;
    // The read is capped at the load limit. Any result other than Ok, including a file that is too
    // large, is reported as unreadable.
    if (cmcReadCapped(path, cmcLoadFile::MaxFileBytes, bytes) != cmcReadResult::Ok) {
        clsOtherRead read;
        read.error = "GI_Mess_Other_Unreadable";
        return read;
    }
    return OtherReadText(bytes, format);
}

OtherUnit OtherGuessUnit(const clsOtherTable& table, int column) {
    if (table.format == otherformat::Bookmarks) return OtherUnit::Hz;
    if (table.format == otherformat::Generic || table.format == otherformat::Scanner)
        return OtherUnit::MHz;
    if (column >= 0 && column < static_cast<int>(table.header.size())) {
        const std::string name = CsvLower(table.header[static_cast<size_t>(column)]);
        if (name.find("mhz") != std::string::npos) return OtherUnit::MHz;
        if (name.find("khz") != std::string::npos) return OtherUnit::kHz;
        // "(hz)" is matched with its bracket because "hz" alone is also found inside "mhz" and
        // "khz".
        if (name.find("(hz)") != std::string::npos) return OtherUnit::Hz;
    }
    std::vector<double> values;
    for (const clsOtherTable::Row& row : table.rows)
        if (column >= 0 && column < static_cast<int>(row.fields.size()))
            if (auto value = number(row.fields[static_cast<size_t>(column)]))
                values.push_back(*value);
    if (values.empty()) return OtherUnit::MHz;
    // The median resists a few odd rows: values 145.5, 433 and 7100 give 433, which is MHz. With
    // an even count, the upper of the two middle values is taken.
    std::nth_element(values.begin(), values.begin() + values.size() / 2, values.end());
    const double middle = values[values.size() / 2];
    // The receiver covers 0.15 to 1,300 MHz: above 1,300 the values are kilohertz, above
    // 1,300,000 hertz.
    if (middle > 1300000) return OtherUnit::Hz;
    if (middle > 1300) return OtherUnit::kHz;
    return OtherUnit::MHz;
}

clsOtherMapping OtherGuessMapping(const clsOtherTable& table) {
    clsOtherMapping mapping;
    // The table is scanned in order, and a field keeps the first spelling that finds a column.
    for (const clsFieldSpelling& spelling : FieldSpellings) {
        if (spelling.format != table.format) continue;
        if (mapping[spelling.field] >= 0) continue;
        mapping[spelling.field] = table.format == otherformat::Columns
                                      ? findGuessed(table.header, spelling.name)
                                      : findColumn(table.header, spelling.name);
    }
    mapping.unit = OtherGuessUnit(table, mapping[OtherField::Frequency]);
    return mapping;
}

bool OtherApplyMap(std::string_view text, const clsOtherTable& table, clsOtherMapping& mapping,
                   std::string& error) {
    error = "GI_Mess_Other_BadMap";
    // The text is a comma-separated list of key=value pairs, such as
    // "frequency=Freq,name=2,unit=kHz". An empty text gives one empty pair without "=" and fails.
    for (const std::string& pair : CsvSplitFields(text, ',')) {
        const size_t equals = pair.find('=');
        if (equals == std::string::npos) return false;
        const std::string_view key = CsvTrim(std::string_view(pair).substr(0, equals));
        const std::string_view value = CsvTrim(std::string_view(pair).substr(equals + 1));
        if (CsvEqualNoCase(key, "unit")) {
            bool found = false;
            for (size_t u = 0; u < std::size(UnitNames); ++u) {
                if (!CsvEqualNoCase(value, UnitNames[u])) continue;
                mapping.unit = static_cast<OtherUnit>(u);
                found = true;
            }
            // Any bad pair returns false at once; pairs read before it have already changed the
            // mapping.
            if (!found) return false;
            continue;
        }
        int field = -1;
        for (int f = 0; f < OtherFieldCount; ++f)
            if (CsvEqualNoCase(key, FieldNames[f])) field = f;
        if (field < 0) return false;
        int column = -1;
        // A value of "-" unmaps the field. Otherwise a header name is tried before a 1-based
        // column number, so a column named "2" wins over the second column.
        if (value != "-") {
            column = findColumn(table.header, value);
            if (column < 0) {
                std::optional<int64_t> position =
                    CsvParseInteger(value, 1, static_cast<int64_t>(table.header.size()));
                if (!position) return false;
                column = static_cast<int>(*position) - 1;
            }
        }
        mapping.columns[static_cast<size_t>(field)] = column;
    }
    error.clear();
    return true;
}

std::string OtherMapText(const clsOtherMapping& mapping) {
    std::string text;
    for (int f = 0; f < OtherFieldCount; ++f) {
        if (mapping.columns[static_cast<size_t>(f)] < 0) continue;
        // Columns are written as 1-based numbers and unmapped fields are left out:
        // "frequency=1,name=2,unit=MHz".
        text += std::string(FieldNames[f]) + "=" +
                std::to_string(mapping.columns[static_cast<size_t>(f)] + 1) + ",";
    }
    return text + "unit=" + std::string(OtherUnitName(mapping.unit));
}

std::string OtherHeaderKey(const clsOtherTable& table) {
    std::string key;
    for (const std::string& name : table.header) {
        // Lower-cased header names joined by "|", such as "frequency|name|mode".
        if (!key.empty()) key += '|';
        key += CsvLower(name);
    }
    return key;
}

std::string OtherNoteText(const clsOtherNote& note) {
    return cmcFillIn(cmcGTex::Process().GetText(note.key), note.parts);
}

namespace {

// A group name numbered within the receiver's length, the number kept: "Military 2".
std::string numberedName(std::string_view bytes, int number) {
    if (number <= 1) return std::string(bytes);
    const std::string suffix = " " + std::to_string(number);
    // The base is cut so that the suffix fits in sixteen characters: "Military Aviatio" numbered 2
    // becomes "Military Aviat 2".
    return CsvTrimRight(bytes.substr(0, NameLength - suffix.size())) + suffix;
}

// Places the rows the receiver can hold, as the CSV import will store them: rows of one
// group label together, in the order the labels first appear, each in the file's order.
class clsOtherPlacer {
  public:
    clsOtherPlacer(clsOtherPlan& plan, const clsOtherTarget& target,
                   const cmcOrganisation& organisation, bool japaneseText)
        : plan_(plan), target_(target), organisation_(organisation), japaneseText_(japaneseText),
          freeChannels_(cmcOrganisation::MaxChannels - organisation.TotalChannels()) {}

    void Place() {
        // The category limit is checked once, because its first group is created with it. Rows
        // placed into an existing group are limited by that group's remaining names.
        if (target_.newGroups) {
            // The new category comes with its first group.
            if (organisation_.CategoryCount() >= cmcOrganisation::MaxCategories)
                noRoom_ = "GI_Other_Reason_NoCategory";
        } else if (target_.group >= 0 && target_.group < organisation_.GroupCount()) {
            groupName_ = recordName(organisation_, datKind::Group, target_.group);
            // Each channel run with its own name counts against the group's limit, and each placed
            // row takes one more name.
            const int names = organisation_.NameRunsBetween(
                organisation_.FirstChannelOfGroup(target_.group),
                organisation_.LastChannelOfGroup(target_.group));
            namesLeft_ = std::max(0, cmcOrganisation::MaxNamesPerGroup - names);
        } else {
            // A target group out of range gives every row the GroupFull reason.
            noRoom_ = "GI_Other_Reason_GroupFull";
        }
        // Rows are placed label by label, in order of first appearance, so all rows of one label
        // are consecutive in plan_.order. Rows the mapper left out are not placed.
        for (const std::string& label : plan_.groups)
            for (size_t r = 0; r < plan_.rows.size(); ++r)
                if (plan_.rows[r].imported && plan_.rows[r].group == label) PlaceRow(r);
    }

  private:
    void PlaceRow(size_t r) {
        clsOtherPlanRow& row = plan_.rows[r];
        const char* reason = Room(row);
        // A row without room becomes not imported, and its reason is noted the same way the mapper
        // notes it.
        if (reason) {
            row.imported = false;
            ++plan_.noRoom;
            row.notes.push_back(
                {"GI_Other_Note_NotImported", {cmcGTex::Process().GetText(reason)}});
            return;
        }
        --freeChannels_;
        if (target_.newGroups) {
            // Room runs first and may have just started a group, so the row belongs to the last
            // stored group.
            row.storedGroup = static_cast<int>(plan_.stored.size()) - 1;
            row.groupName = plan_.stored.back().name;
            ++plan_.stored.back().rows;
        } else {
            --namesLeft_;
            row.groupName = groupName_;
        }
        plan_.order.push_back(r);
    }

    // The reason the row has no room, or nothing; into new groups, starts the row's group
    // when it needs one.
    const char* Room(const clsOtherPlanRow& row) {
        if (noRoom_) return noRoom_;
        if (freeChannels_ <= 0) return "GI_Other_Reason_MemoryFull";
        if (!target_.newGroups) return namesLeft_ > 0 ? nullptr : "GI_Other_Reason_GroupFull";
        // A group is continued only for rows of the same label, and only while it holds fewer than
        // the per-group maximum of names.
        const bool sameLabel = !plan_.stored.empty() && plan_.stored.back().label == row.group;
        if (sameLabel && plan_.stored.back().rows < cmcOrganisation::MaxNamesPerGroup)
            return nullptr;
        // Every new group counts against the one new category's group limit.
        if (static_cast<int>(plan_.stored.size()) >= cmcOrganisation::MaxGroupsPerCategory)
            return "GI_Other_Reason_CategoryFull";
        // When a label's group is full, the next part is numbered on; a new label starts again at
        // part 1.
        StartGroup(row.group, sameLabel ? part_ + 1 : 1);
        return nullptr;
    }

    // A group of the label; the second and later parts of a label are numbered, and a name
    // another new group already has takes the next free number.
    void StartGroup(const std::string& label, int part) {
        part_ = part;
        std::string base = cutName(imageName(label, japaneseText_).bytes);
        // An empty label, or one that converts to nothing, is named "Group".
        if (base.empty()) base = "Group"; // as the CSV import names a group without a name
        int number = part;
        std::string name = numberedName(base, number);
        // Names are unique among the new groups, compared as image bytes. If a second label also
        // gives "Air" after "Air", "Air 2" and "Air 3" exist, it takes "Air 4".
        while (!names_.insert(name).second)
            name = numberedName(base, ++number);
        // The group starts with no rows; PlaceRow counts each row it places.
        plan_.stored.push_back({label, shownName(name), 0});
    }

    clsOtherPlan& plan_;
    const clsOtherTarget& target_;
    const cmcOrganisation& organisation_;
    bool japaneseText_;
    int freeChannels_;
    int namesLeft_ = 0;
    const char* noRoom_ = nullptr;
    std::string groupName_;
    int part_ = 1;
    std::set<std::string> names_; // image bytes of the new groups' names
};

} // namespace

clsOtherPlan OtherPlan(const clsOtherTable& table, const clsOtherMapping& mapping,
                       const clsCsvReadOptions& options, const cmcOrganisation& organisation,
                       const clsOtherTarget& target) {
    clsOtherPlan plan;
    plan.rows.reserve(table.rows.size());
    for (const clsOtherTable::Row& row : table.rows) {
        // Each table row gets a plan row in the same position, so plan.rows indexes match
        // table.rows.
        clsOtherPlanRow& out = plan.rows.emplace_back();
        clsRowMapper(row, mapping, options, organisation, out).Map();
        // Only imported rows contribute labels, in order of first appearance; this is the order
        // the placer follows.
        if (out.imported &&
            std::find(plan.groups.begin(), plan.groups.end(), out.group) == plan.groups.end())
            plan.groups.push_back(out.group);
    }
    clsOtherPlacer(plan, target, organisation, options.japaneseText).Place();
    for (const clsOtherPlanRow& row : plan.rows) {
        // Each row is counted once: as an empty slot, as left out by the mapper or the placer, or
        // as importable, and importable rows with notes are also counted as noted.
        if (row.empty) {
            ++plan.empty;
        } else if (!row.imported) {
            ++plan.leftOut;
        } else {
            ++plan.importable;
            if (!row.notes.empty()) ++plan.noted;
        }
    }
    return plan;
}

std::string OtherRowGroupName(const clsOtherPlanRow& row) {
    return row.imported ? row.groupName : std::string();
}

namespace {

// A label whose rows go to groups named otherwise: "関東 → Group", "Air → Air, Air 2, Air 3",
// "SW → SW, SW 2, …, SW 16".
std::string renamedLabel(const clsOtherPlan& plan, const std::string& label) {
    std::vector<std::string_view> names;
    for (const clsOtherGroup& group : plan.stored)
        if (group.label == label) names.push_back(group.name);
    // The label is compared with its surrounding blanks removed.
    const auto first = label.find_first_not_of(' ');
    const std::string listed = first == std::string::npos ? std::string()
                                                          : CsvTrimRight(label.substr(first));
    // Nothing is shown for a blank label, or for one stored under its own name as a single group.
    if (names.empty() || (names.size() == 1 && names[0] == listed) || listed.empty()) return {};
    std::string text = listed + " → " + std::string(names[0]);
    for (size_t n = 1; n < names.size(); ++n) {
        // With more than four groups, only the first two, "…" and the last are shown: sixteen
        // parts give "SW → SW, SW 2, …, SW 16".
        if (names.size() > 4 && n == 2) {
            text += ", …";
            n = names.size() - 1;
        }
        text += ", " + std::string(names[n]);
    }
    return text;
}

// The labels whose groups the receiver names otherwise than the list; the first few of
// them, as the preview's group column shows every row's.
std::string renamedGroups(const clsOtherPlan& plan) {
    constexpr int Shown = 5;
    std::string renamed;
    int count = 0;
    for (const std::string& label : plan.groups) {
        const std::string text = renamedLabel(plan, label);
        if (text.empty()) continue;
        // At most five labels are shown; a sixth ends the list with "…".
        if (++count > Shown) return renamed + ", …";
        renamed += (renamed.empty() ? "" : ", ") + text;
    }
    return renamed;
}

} // namespace

std::string OtherSummaryText(const clsOtherPlan& plan, const clsOtherTarget& target) {
    cmcGTex& text = cmcGTex::Process();
    std::string where =
        target.newGroups
            ? cmcFillIn(text.GetText("GI_Other_Into_New"),
                        {std::to_string(std::max<size_t>(plan.stored.size(), 1))})
            : cmcFillIn(text.GetText("GI_Other_Into_Group"), {std::to_string(target.group)});
    const std::string renamed = target.newGroups ? renamedGroups(plan) : std::string();
    if (!renamed.empty()) where += cmcFillIn(text.GetText("GI_Other_Into_Renamed"), {renamed});
    std::string counts = cmcFillIn(
        text.GetText("GI_Other_Summary"),
        {std::to_string(plan.importable + plan.leftOut), std::to_string(plan.importable),
         std::to_string(plan.leftOut), std::to_string(plan.noted), where});
    if (plan.noRoom)
        counts += cmcFillIn(text.GetText("GI_Other_Summary_NoRoom"), {std::to_string(plan.noRoom)});
    if (plan.empty)
        counts += cmcFillIn(text.GetText("GI_Other_Summary_Empty"), {std::to_string(plan.empty)});
    return counts;
}

std::string OtherLeftOutText(const clsOtherPlanRow& row) {
    std::string text = row.frequency;
    if (!row.listedName.empty()) text += (text.empty() ? "" : " ") + row.listedName;
    for (const clsOtherNote& note : row.notes)
        if (note.key == "GI_Other_Note_NotImported") text += " — " + OtherNoteText(note);
    return text;
}

bool OtherCanImport(cmcOrganisation& organisation, const clsOtherTarget& target) {
    return target.newGroups ? CsvCanImportAdd(organisation, csvkind::Category, 0)
                            : CsvCanImportAdd(organisation, csvkind::Mch, target.group);
}

clsCsvImportResult OtherImportLines(const clsOtherPlan& plan, const clsOtherTarget& target,
                                    cmcOrganisation& organisation, cmcEvMan& events,
                                    const clsCsvReadOptions& options) {
    // The category name is stored only for new groups; into an existing group it stays empty.
    const std::string category =
        target.newGroups ? storedName(target.categoryName, options.japaneseText) : std::string();
    std::string text = std::string(PelhamHeader) + "\n";
    int number = 0;
    for (size_t r : plan.order) {
        const clsOtherPlanRow& row = plan.rows[r];
        // CH No and Name No both take the row's running number from 0. Group No is the row's
        // new-group index, or 0 for an existing group.
        text += std::to_string(number) + "," + quoted(category) + "," +
                std::to_string(std::max(row.storedGroup, 0)) + "," + quoted(row.groupName) + "," +
                std::to_string(number) + "," + row.csvRow + "\n";
        ++number;
    }
    cmcLoadFile file;
    file.LoadText(text);
    clsCsvReadOptions pelham = options;
    // The text is written with "." decimals and "," fields, so the separators are fixed here
    // instead of following the locale.
    pelham.separators = clsCsvSeparators::FromDecimal('.');
    // The import always adds (overwrite false): a new category, or channels into the chosen group.
    return target.newGroups
               ? CsvImportLines(file, organisation, events, csvkind::Category, 0, false, pelham)
               : CsvImportLines(file, organisation, events, csvkind::Mch, target.group, false,
                                pelham);
}

clsCsvImportResult OtherImport(const clsOtherPlan& plan, const clsOtherTarget& target,
                               cmcOrganisation& organisation, cmcEvMan& events,
                               const clsCsvReadOptions& options) {
    clsCsvImportResult result = OtherImportLines(plan, target, organisation, events, options);
    // Refresh events are raised only when the text was accepted; the summary is shown either way.
    if (result.accepted) {
        events.Post(ev::RepaintAll);
        events.Send(ev::SheetTitle);
        events.Send(ev::RebuildBranches);
    }
    CsvShowImportSummary(result);
    return result;
}

std::string OtherExportGenericText(const cmcOrganisation& organisation) {
    std::string text = "Location,Name,Frequency,Duplex,Offset,Tone,rToneFreq,cToneFreq,DtcsCode,"
                       "DtcsPolarity,Mode,TStep,Skip,Comment\r\n";
    for (int group = 0; group < organisation.GroupCount(); ++group) {
        const std::string groupName = recordName(organisation, datKind::Group, group);
        for (int slot = organisation.FirstChannelOfGroup(group);
             slot <= organisation.LastChannelOfGroup(group); ++slot) {
            datCh channel = organisation.Record();
            channel.Load(datKind::Mch, slot);
            // Unused slots of a group are skipped, so the Location numbers can have gaps.
            if (!channel.InUse()) continue;
            const std::string nameText =
                recordName(organisation, datKind::Name, static_cast<int>(channel.nameIndex));
            const char* duplex = channel.duplex == 2 ? "+" : channel.duplex == 1 ? "-" : "";
            // Columns the table always carries get fixed values when a channel uses no tone.
            std::string tone, ctone = "88.5", code = "023", polarity = "NN";
            // Only these tone modes are written; every other mode leaves Tone empty.
            const bool tsql = channel.toneMode == 2 || channel.toneMode == 3;
            const bool dtcs = channel.toneMode == 5 || channel.toneMode == 6;
            if (tsql) {
                tone = "TSQL";
                std::string spelled(CsvSpell(csvlist::Tone, channel.tone));
                // The tone spelling loses its "Hz" ending, as cToneFreq is a bare number.
                ctone = spelled.substr(0, spelled.size() - 2);
            }
            if (dtcs) {
                tone = "DTCS";
                code = std::string(CsvSpell(csvlist::Dtcs, channel.dtcsCode));
                // The reverse flag becomes "NR", the second letter that GenericTone reads on
                // import.
                polarity = channel.dtcsPolarity ? "NR" : "NN";
            }
            std::string mode(CsvSpell(csvlist::Mode, channel.mode));
            // A mode spelled "-" is written as FM.
            if (mode == "-") mode = "FM";
            std::string step(CsvSpell(csvlist::Step, channel.tuningStep));
            const std::optional<double> kilohertz =
                step.size() > 3 ? number(step.substr(0, step.size() - 3)) : std::nullopt;
            char stepText[16];
            // The step spelling without its last three characters gives kilohertz, written with
            // two decimals; a spelling without a number gives 5.00.
            std::snprintf(stepText, sizeof stepText, "%.2f", kilohertz.value_or(5.0));
            step = stepText;
            const char* skip = channel.skip == 1 ? "S" : channel.skip == 2 ? "P" : "";
            // Location is the slot number, rToneFreq is always 88.5, and Comment carries the
            // group's name.
            text += std::to_string(slot) + "," + quoted(nameText) + "," +
                    CsvFormatMegahertz(channel.frequency, '.') + "," + duplex + "," +
                    CsvFormatMegahertz(channel.offset, '.') + "," + tone + ",88.5," + ctone + "," +
                    code + "," + polarity + "," + mode + "," + step + "," + skip + "," +
                    quoted(groupName) + "\r\n";
        }
    }
    return text;
}
