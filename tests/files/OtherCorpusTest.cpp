// Channel lists that users published (tests/data/lists, their sources in SOURCES), imported
// as a user imports them: every row is stored as the plan promised or carries its reason, and
// what is stored agrees with a reading of the file written here, apart from the program's
// reader: the frequency within the rounding the receiver's grid allows, the name folded as
// the help says, the mode by the help's table.

#include "CsvFixture.h"
#include "files/cmcOtherList.h"
#include "support/TestEnvironment.h"

#include <unicode/translit.h>
#include <unicode/unistr.h>

#include <cmath>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <sstream>

namespace {

// How this test reads a list, column by column (0-based; -1 none).
struct clsListReading {
    char separator;
    bool header;       // the first line that is not a comment names the columns
    bool bookmarks;    // a tag block ("# Tag name" up to an empty line) comes first
    double unit;       // hertz per unit of the frequency column
    int frequency, name, mode;
};

struct clsListCase {
    const char* file;
    int format;
    const char* map; // the --map a user gives; empty: the mapping found
    clsListReading reading;
    int rows;        // data rows of the file
    int stored;      // rows the receiver can hold, with room for all of them
    int newGroups;   // groups the plan makes
};

const clsListCase Cases[] = {
    {"gqrx-poland-bookmarks.csv", otherformat::Bookmarks, "", {';', false, true, 1, 0, 1, 2},
     419, 419, 15},
    {"ourairports-frequencies.csv", otherformat::Columns,
     "frequency=frequency_mhz,name=description,group=type,unit=MHz",
     {',', true, false, 1e6, 5, 4, -1}, 1127, 1127, 75},
    {"sweden-airband.csv", otherformat::Columns, "frequency=1,mode=2,name=3,unit=Hz",
     {',', false, false, 1, 0, 2, 1}, 72, 72, 1},
    {"sweden-marine.csv", otherformat::Columns, "frequency=1,mode=2,name=3,unit=Hz",
     {',', false, false, 1, 0, 2, 1}, 30, 28, 1},
    {"sweden-amateur.csv", otherformat::Columns, "frequency=1,mode=2,name=3,unit=Hz",
     {',', false, false, 1, 0, 2, 1}, 48, 23, 1},
    {"sweden-nationwide.csv", otherformat::Columns, "frequency=1,mode=2,name=4,unit=Hz",
     {',', false, false, 1, 0, 3, 1}, 36, 27, 8},
    {"sweden-tracking.csv", otherformat::Columns, "frequency=1,mode=2,name=4,unit=Hz",
     {',', false, false, 1, 0, 3, 1}, 7, 1, 1},
};

std::string fileText(const std::string& name) {
    std::ifstream in(testenv::dataFolder() / "lists" / name, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string trimmed(std::string text) {
    const size_t first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

// Fields of a line; a field in double quotes may hold the separator and doubled quotes.
std::vector<std::string> fieldsOf(const std::string& line, char separator) {
    std::vector<std::string> fields(1);
    bool quoted = false;
    for (size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (quoted && c == '"' && i + 1 < line.size() && line[i + 1] == '"') {
            fields.back() += '"';
            ++i;
        } else if (c == '"' && (quoted || trimmed(fields.back()).empty())) {
            quoted = !quoted;
        } else if (c == separator && !quoted) {
            fields.emplace_back();
        } else {
            fields.back() += c;
        }
    }
    for (std::string& field : fields)
        field = trimmed(field);
    return fields;
}

// A data row as this test reads it.
struct clsListedRow {
    int line;
    std::optional<int64_t> hertz;
    std::string name, mode;
};

std::vector<clsListedRow> readList(const std::string& text, const clsListReading& reading) {
    std::vector<clsListedRow> rows;
    std::istringstream lines(text);
    std::string line;
    bool tagBlock = false, headerSeen = !reading.header;
    for (int number = 1; std::getline(lines, line); ++number) {
        line = trimmed(line);
        if (reading.bookmarks && line.rfind("# Tag name", 0) == 0) tagBlock = true;
        if (line.empty()) tagBlock = false;
        if (tagBlock || line.empty() || line[0] == '#' || line[0] == '[') continue;
        if (!headerSeen) {
            headerSeen = true;
            continue;
        }
        const std::vector<std::string> fields = fieldsOf(line, reading.separator);
        auto field = [&](int column) {
            return column >= 0 && column < int(fields.size()) ? fields[size_t(column)]
                                                                : std::string();
        };
        clsListedRow row{number, std::nullopt, field(reading.name), field(reading.mode)};
        char* end = nullptr;
        const std::string frequency = field(reading.frequency);
        const double value = std::strtod(frequency.c_str(), &end);
        if (!frequency.empty() && *end == '\0') row.hertz = std::llround(value * reading.unit);
        rows.push_back(row);
    }
    return rows;
}

// The receiver's name for a list's name, as the help describes it: letters folded to
// Latin without accents, full-width to half-width, what is left outside printable ASCII a
// blank, blanks around it trimmed, cut to 16 characters.
std::string receiverName(const std::string& name) {
    UErrorCode status = U_ZERO_ERROR;
    static std::unique_ptr<icu::Transliterator> folding(icu::Transliterator::createInstance(
        "[^[:Han:][:Hiragana:][:Katakana:]] Fullwidth-Halfwidth; Any-Latin; Latin-ASCII",
        UTRANS_FORWARD, status));
    icu::UnicodeString text = icu::UnicodeString::fromUTF8(name);
    folding->transliterate(text);
    std::string ascii;
    for (int32_t i = 0; i < text.length(); i = text.moveIndex32(i, 1)) {
        const UChar32 c = text.char32At(i);
        ascii += c >= 0x20 && c <= 0x7E ? char(c) : ' ';
    }
    ascii = trimmed(ascii);
    return trimmed(ascii.substr(0, 16));
}

// The receiver's mode for a list's mode, by the help's table; nothing: the row is left out.
std::optional<int> receiverMode(const std::string& mode) {
    static const std::map<std::string, int> modes = {
        {"FM", 0},  {"NFM", 0},          {"Narrow FM", 0},  {"WFM", 1},
        {"WFM (stereo)", 1}, {"WFM (mono)", 1}, {"AM", 2},
    };
    const auto found = modes.find(mode);
    return found == modes.end() ? std::nullopt : std::optional<int>(found->second);
}

bool hasReason(const clsOtherPlanRow& row) {
    for (const clsOtherNote& note : row.notes)
        if (note.key == "GI_Other_Note_NotImported") return true;
    return false;
}

} // namespace

TEST(OtherCorpus, EveryRowOfARealListIsStoredAsPlannedOrNamed) {
    for (const clsListCase& c : Cases) {
        SCOPED_TRACE(c.file);
        const std::string text = fileText(c.file);
        ASSERT_FALSE(text.empty());
        CsvDocument document;
        cmcOrganisation& organisation = document.Organisation();
        clsOtherRead read = OtherReadText(text, otherformat::Auto);
        ASSERT_EQ(read.error, "");
        EXPECT_EQ(read.table.format, c.format);
        std::string error;
        if (*c.map) {
            ASSERT_TRUE(OtherApplyMap(c.map, read.table, read.mapping, error)) << error;
        }
        clsOtherTarget target;
        target.categoryName = "List";
        const clsOtherPlan plan = OtherPlan(read.table, read.mapping, document.ReadOptions(),
                                            organisation, target);
        const std::vector<clsListedRow> listed = readList(text, c.reading);
        ASSERT_EQ(listed.size(), size_t(c.rows));
        ASSERT_EQ(plan.rows.size(), listed.size());

        // Every row is stored, an empty slot, or left out with its reason.
        int receivable = 0;
        for (size_t r = 0; r < listed.size(); ++r) {
            const clsOtherPlanRow& row = plan.rows[r];
            SCOPED_TRACE("line " + std::to_string(listed[r].line));
            EXPECT_EQ(row.line, listed[r].line);
            const bool empty = !listed[r].hertz.has_value() && listed[r].mode.empty();
            EXPECT_EQ(row.empty, empty || listed[r].hertz == 0);
            if (row.imported || row.empty) {
                receivable += row.imported;
                continue;
            }
            EXPECT_TRUE(hasReason(row)) << "a row left out says why";
        }
        EXPECT_EQ(plan.importable, receivable);
        EXPECT_EQ(plan.importable, c.stored) << "rows the receiver can hold";
        EXPECT_EQ(plan.importable + plan.leftOut + plan.empty, c.rows);
        if (c.newGroups) {
            EXPECT_EQ(int(plan.stored.size()), c.newGroups);
        }

        // The import stores exactly the rows planned, in the groups planned.
        const int category = organisation.CategoryCount();
        const clsCsvImportResult result = OtherImportLines(plan, target, organisation,
                                                           document.Events(),
                                                           document.ReadOptions());
        EXPECT_EQ(result.imported, plan.importable);
        EXPECT_FALSE(result.NoRoom());
        if (plan.importable == 0) continue;
        ASSERT_EQ(organisation.CategoryCount(), category + 1);
        const int first = organisation.FirstChannelOfCategory(category);
        ASSERT_EQ(organisation.LastChannelOfCategory(category) - first + 1, plan.importable);
        int group = organisation.FirstGroupOfCategory(category);
        for (const clsOtherGroup& planned : plan.stored) {
            EXPECT_EQ(CsvTrimRight(document.Record(datKind::Group, group).NameField()),
                      planned.name);
            EXPECT_EQ(organisation.ChannelsOfGroup(group), planned.rows);
            ++group;
        }

        // What is stored agrees with this test's reading of the file.
        for (size_t k = 0; k < plan.order.size(); ++k) {
            const clsListedRow& row = listed[plan.order[k]];
            SCOPED_TRACE("line " + std::to_string(row.line));
            const datCh channel = document.Record(datKind::Mch, first + int(k));
            ASSERT_TRUE(row.hertz.has_value());
            EXPECT_LE(std::llabs(int64_t(channel.frequency) - *row.hertz), 12500)
                << "within half the widest grid step";
            EXPECT_EQ(CsvTrimRight(
                          document.Record(datKind::Name, int(channel.nameIndex)).NameField()),
                      receiverName(row.name));
            if (!row.mode.empty()) {
                const std::optional<int> mode = receiverMode(row.mode);
                ASSERT_TRUE(mode.has_value()) << row.mode << " is not the receiver's";
                EXPECT_EQ(channel.mode, *mode);
            }
        }
        // Rows whose mode the receiver has not are the ones left out for their mode.
        for (size_t r = 0; r < listed.size(); ++r) {
            if (listed[r].mode.empty() || !listed[r].hertz || *listed[r].hertz < 150000 ||
                *listed[r].hertz > 1300000000)
                continue;
            EXPECT_EQ(plan.rows[r].imported, receiverMode(listed[r].mode).has_value())
                << "line " << listed[r].line << " " << listed[r].mode;
        }
    }
}
