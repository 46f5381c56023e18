/*
 * Implements the text helpers shared by the CSV and list readers: separators taken from the
 * locale, trimming and case-blind comparison, splitting files into records and lines into fields,
 * strict integer and megahertz parsing, and decoding file bytes to UTF-8. None of the functions
 * keeps state. In the other-list reader, text goes through them in this order: CsvDecodeText, then
 * CsvSplitRecords, then CsvDetectSeparator on the header, then CsvSplitFields per record. Records
 * and fields treat quotes differently: the record splitter flips its quoted state on every quote
 * character, while the field splitter only treats a quote as quoting at the start of a field.
 */
#include "files/cmcCsvText.h"

#include "platform/cmcPlatform.h"

#include <cctype>
#include <iconv.h>

clsCsvSeparators clsCsvSeparators::FromDecimal(char systemDecimal) {
    clsCsvSeparators separators;
    // Any other character the system reports becomes ".", so the decimal is always one of the two
    // characters the parsers expect.
    separators.decimal = systemDecimal == ',' ? ',' : '.';
    // The field separator is always the other character, so a number such as "145,5" never splits
    // into two fields.
    separators.field = separators.decimal == ',' ? ';' : ',';
    return separators;
}

clsCsvSeparators clsCsvSeparators::FromLocale() {
    // With no locale installed, the result is "." and ",".
    cmcLocale* locale = cmcPlatform::get().locale;
    return FromDecimal(locale ? locale->decimalSeparator() : '.');
}

namespace {

// Line-end characters count as blanks, so a record that keeps a stray "\r" still trims clean.
bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}
bool isDigit(char c) {
    return c >= '0' && c <= '9';
}
char lower(char c) {
    // The cast to unsigned char matters because passing a negative char (a byte of 0x80 or more)
    // to std::tolower is undefined.
    return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
}

// Reads a quoted field from text[pos] (the opening quote) up to its closing quote;
// returns the position just after it, or nothing when the quote is never closed.
std::optional<size_t> readQuoted(std::string_view text, size_t pos, std::string& out) {
    // Starts one past the opening quote; every character up to the closing quote is copied as it
    // is, separators included.
    for (size_t i = pos + 1; i < text.size(); ++i) {
        if (text[i] != '"') {
            out += text[i];
            continue;
        }
        // A doubled quote stands for one quote and does not close the field: for the text "a""b"
        // the output is a"b.
        if (i + 1 < text.size() && text[i + 1] == '"') {
            out += '"';
            ++i;
            continue;
        }
        // Returns the position just after the closing quote, which CsvSplitFields uses to collect
        // anything that follows it.
        return i + 1;
    }
    // Returning nothing makes CsvSplitFields read the field again from its start, with the quote
    // as an ordinary character.
    return std::nullopt;
}

} // namespace

std::string_view CsvTrim(std::string_view text) {
    while (!text.empty() && isBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

std::string CsvTrimRight(std::string_view text) {
    while (!text.empty() && isBlank(text.back()))
        text.remove_suffix(1);
    return std::string(text);
}

std::string CsvLower(std::string_view text) {
    std::string result(text);
    for (char& c : result)
        c = lower(c);
    return result;
}

bool CsvEqualNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (lower(a[i]) != lower(b[i])) return false;
    return true;
}

bool CsvStartsWith(std::string_view text, std::string_view prefix) {
    // substr clamps to the text, so a prefix longer than the text compares unequal instead of
    // throwing.
    return text.substr(0, prefix.size()) == prefix;
}

std::vector<std::string> CsvSplitFields(std::string_view line, char separator) {
    std::vector<std::string> fields;
    size_t pos = 0;
    // The loop always yields at least one field: an empty line gives one empty field, and "a,"
    // gives "a" and "".
    while (true) {
        size_t start = pos;
        // Leading blanks are skipped only to look for an opening quote; an unquoted field keeps
        // its blanks, because it is cut from pos.
        while (start < line.size() && (line[start] == ' ' || line[start] == '\t'))
            ++start;
        std::string field;
        if (start < line.size() && line[start] == '"') {
            std::string quoted;
            if (auto after = readQuoted(line, start, quoted)) {
                // Whatever follows the closing quote up to the separator stays with it.
                size_t end = line.find(separator, *after);
                if (end == std::string_view::npos) end = line.size();
                field = quoted;
                field.append(line.substr(*after, end - *after));
                fields.push_back(std::move(field));
                if (end == line.size()) break;
                pos = end + 1;
                continue;
            }
        }
        // This is also reached for an unclosed quote: the field is then cut from pos, keeping the
        // blanks and the quote character.
        size_t end = line.find(separator, pos);
        if (end == std::string_view::npos) {
            fields.emplace_back(line.substr(pos));
            break;
        }
        fields.emplace_back(line.substr(pos, end - pos));
        pos = end + 1;
    }
    return fields;
}

std::string CsvQuoteField(std::string_view field) {
    // Only a quote character triggers quoting. The text a"b becomes "a""b".
    if (field.find('"') == std::string_view::npos) return std::string(field);
    std::string quoted = "\"";
    for (char c : field) {
        if (c == '"') quoted += '"';
        quoted += c;
    }
    return quoted + '"';
}

std::optional<int64_t> CsvParseInteger(std::string_view text, int64_t low, int64_t high) {
    text = CsvTrim(text);
    bool negative = false;
    if (!text.empty() && text.front() == '-') {
        negative = true;
        text.remove_prefix(1);
    }
    // A lone "-" leaves the text empty and is refused. Eighteen digits stay below the int64 limit
    // of about 9.2e18, so value never overflows. "+5" is refused because "+" is not a digit.
    if (text.empty() || text.size() > 18) return std::nullopt; // 18 digits cannot overflow
    int64_t value = 0;
    for (char c : text) {
        if (!isDigit(c)) return std::nullopt;
        value = value * 10 + (c - '0');
    }
    if (negative) value = -value;
    // The range is checked after the sign is applied, so low may be negative.
    if (value < low || value > high) return std::nullopt;
    return value;
}

std::optional<int64_t> CsvParseMegahertz(std::string_view text, char decimal) {
    text = CsvTrim(text);
    bool negative = false;
    if (!text.empty() && text.front() == '-') {
        negative = true;
        text.remove_prefix(1);
    }
    // With no separator, point is npos: whole is the full text and the fraction is empty.
    size_t point = text.find(decimal);
    std::string_view whole = text.substr(0, point);
    std::string_view fraction =
        point == std::string_view::npos ? std::string_view() : text.substr(point + 1);
    // Refuses "" and a lone ".". Both ".5" (0.5 MHz) and "5." (5 MHz) are accepted.
    if (whole.empty() && fraction.empty()) return std::nullopt;
    // At most 9,999,999 MHz, which is about 1e13 Hz, far inside int64.
    if (whole.size() > 7) return std::nullopt; // beyond any frequency the program knows
    int64_t hertz = 0;
    for (char c : whole) {
        if (!isDigit(c)) return std::nullopt;
        hertz = hertz * 10 + (c - '0');
    }
    hertz *= 1000000;
    // The first fractional digit is worth 100,000 Hz and the sixth is worth 1 Hz.
    int64_t scale = 100000;
    bool roundUp = false;
    for (size_t i = 0; i < fraction.size(); ++i) {
        char c = fraction[i];
        if (!isDigit(c)) return std::nullopt;
        // Digits past the seventh must still be digits, but only the seventh affects the value.
        // For example, "145.5000005" gives 145,500,000 plus 1, which is 145,500,001 Hz.
        if (i < 6) {
            hertz += (c - '0') * scale;
            scale /= 10;
        } else if (i == 6) {
            roundUp = c >= '5';
        }
    }
    if (roundUp) ++hertz;
    // The sign is applied after rounding, so "-0.0000005" gives -1.
    return negative ? -hertz : hertz;
}

std::string CsvFormatMegahertz(uint32_t hertz, char decimal) {
    std::string text = std::to_string(hertz / 1000000);
    text += decimal;
    // The remainder is padded to six digits: 145000050 gives "50", padded to "000050", so the
    // result is "145.000050".
    std::string fraction = std::to_string(hertz % 1000000);
    text.append(6 - fraction.size(), '0');
    text += fraction;
    return text;
}

namespace {

// Whether the bytes are well-formed UTF-8 (no overlong forms, no surrogates).
bool validUtf8(std::string_view text) {
    size_t i = 0;
    while (i < text.size()) {
        const auto c = static_cast<unsigned char>(text[i]);
        size_t extra = 0;
        uint32_t point = 0;
        if (c < 0x80) {
            ++i;
            continue;
        }
        // Lead bytes 0xC0 and 0xC1 only begin overlong two-byte forms, and lead bytes above 0xF4
        // encode values beyond U+10FFFF, so both are refused here.
        if (c >= 0xC2 && c <= 0xDF) {
            extra = 1;
            point = c & 0x1F;
        } else if (c >= 0xE0 && c <= 0xEF) {
            extra = 2;
            point = c & 0x0F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            extra = 3;
            point = c & 0x07;
        } else {
            return false;
        }
        // The extra continuation bytes sit at i+1 up to i+extra, so a sequence cut off by the end
        // of the text is refused.
        if (i + extra >= text.size()) return false;
        for (size_t k = 1; k <= extra; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80) return false;
            point = (point << 6) | (next & 0x3F);
        }
        // The smallest code point for each length rejects overlong forms: E0 80 80 decodes to 0,
        // which is below 0x800.
        const uint32_t lowest[] = {0, 0x80, 0x800, 0x10000};
        if (point < lowest[extra] || point > 0x10FFFF || (point >= 0xD800 && point <= 0xDFFF))
            return false;
        i += extra + 1;
    }
    return true;
}

// Shift-JIS (with the vendor extensions) to UTF-8 through the C library's converter.
std::optional<std::string> fromShiftJis(std::string_view bytes) {
    iconv_t converter = iconv_open("UTF-8", "CP932");
    // Falls back to plain Shift-JIS when the C library's iconv has no CP932 converter.
    if (converter == reinterpret_cast<iconv_t>(-1)) converter = iconv_open("UTF-8", "SHIFT_JIS");
    if (converter == reinterpret_cast<iconv_t>(-1)) return std::nullopt;
    std::string in(bytes);
    // Each input byte yields at most three UTF-8 bytes, since a two-byte character maps into the
    // Basic Multilingual Plane. The buffer is therefore large enough for a complete conversion.
    std::string out(in.size() * 3 + 4, '\0');
    char* inPtr = in.data();
    size_t inLeft = in.size();
    char* outPtr = out.data();
    size_t outLeft = out.size();
    const size_t done = iconv(converter, &inPtr, &inLeft, &outPtr, &outLeft);
    iconv_close(converter);
    // Any conversion error, or input left over, such as a truncated last character, gives nothing
    // rather than a partial text.
    if (done == static_cast<size_t>(-1) || inLeft != 0) return std::nullopt;
    out.resize(out.size() - outLeft);
    return out;
}

} // namespace

std::optional<std::string> CsvDecodeText(std::string_view bytes, bool& shiftJis) {
    shiftJis = false;
    if (CsvStartsWith(bytes, "\xEF\xBB\xBF")) bytes.remove_prefix(3);
    // Plain ASCII counts as UTF-8, so shiftJis stays false for it.
    if (validUtf8(bytes)) return std::string(bytes);
    // The flag is set even when the conversion then fails; the empty optional tells the caller
    // about the failure.
    shiftJis = true;
    return fromShiftJis(bytes);
}

std::vector<std::string> CsvSplitRecords(std::string_view text) {
    std::vector<std::string> records;
    std::string current;
    bool quoted = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // A doubled quote flips the state twice and leaves it unchanged, so an escaped quote does
        // not end a quoted section.
        if (c == '"') quoted = !quoted;
        if (!quoted && (c == '\r' || c == '\n')) {
            // "\r\n" counts as one line end, so it does not add an empty record.
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
            // Blank lines inside the text give empty records. Text after the last line end is kept
            // only when it is non-empty, so a final line end adds nothing.
            records.push_back(std::move(current));
            current.clear();
            continue;
        }
        current += c;
    }
    if (!current.empty()) records.push_back(std::move(current));
    return records;
}

char CsvDetectSeparator(std::string_view header) {
    int counts[3] = {0, 0, 0};
    const char candidates[3] = {',', ';', '\t'};
    bool quoted = false;
    for (char c : header) {
        if (c == '"') quoted = !quoted;
        if (quoted) continue;
        for (int k = 0; k < 3; ++k)
            if (c == candidates[k]) ++counts[k];
    }
    int best = 0;
    // Ties keep the earlier candidate because of the strict comparison: "," beats ";", and ";"
    // beats tab.
    for (int k = 1; k < 3; ++k)
        if (counts[k] > counts[best]) best = k;
    return counts[best] > 0 ? candidates[best] : ',';
}
