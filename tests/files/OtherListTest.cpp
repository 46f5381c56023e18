/*
 * Tests the import of channel lists written by other tools. It covers text decoding and record
 * splitting, reading a file or text into a table with a detected format and column mapping, and
 * planning, which converts each row into receiver values with notes. It also covers importing a
 * plan into a test document's organisation and reading the stored records back. The order of calls
 * is read, then optionally edit the mapping with OtherApplyMap, then plan with OtherPlan through
 * planOf, then OtherImportLines. Within one test a later plan or import sees the categories,
 * groups and names that earlier steps stored in the same CsvDocument.
 */
#include "CsvFixture.h"
#include "files/cmcCsvValues.h"
#include "files/cmcOtherList.h"
#include "support/TestEnvironment.h"

#include <algorithm>

namespace {

// Builds a path under the test data folder's "other" subfolder and returns its string form, which
// is what OtherReadFile takes.
std::string dataFile(const std::string& name) {
    return (testenv::dataFolder() / "other" / name).string();
}

// Turns each note into its text with OtherNoteText, keeping the row's order, so a row's notes
// compare as a plain vector of strings. A row with no notes gives an empty vector.
std::vector<std::string> noteTexts(const clsOtherPlanRow& row) {
    std::vector<std::string> texts;
    for (const clsOtherNote& note : row.notes)
        texts.push_back(OtherNoteText(note));
    return texts;
}

// Searches linearly by source line and returns a pointer into plan.rows, which is valid only while
// the plan lives. It returns nullptr when no row came from that line, so callers assert the result
// before using it.
const clsOtherPlanRow* rowOfLine(const clsOtherPlan& plan, int line) {
    for (const clsOtherPlanRow& row : plan.rows)
        if (row.line == line) return &row;
    return nullptr;
}

// Plans a read with its own table and mapping, the document's read options for the japanese flag
// and the document's organisation. The default target is a value-initialised clsOtherTarget.
clsOtherPlan planOf(CsvDocument& document, const clsOtherRead& read, bool japanese = false,
                    const clsOtherTarget& target = {}) {
    return OtherPlan(read.table, read.mapping, document.ReadOptions(japanese),
                     document.Organisation(), target);
}

// The stored channels of a category, in order.
std::vector<datCh> channelsOfCategory(CsvDocument& document, int category) {
    // Walks the slots from the category's first channel to its last channel inclusive and reads
    // each Mch record. If the last slot is below the first, the vector stays empty.
    std::vector<datCh> channels;
    cmcOrganisation& organisation = document.Organisation();
    for (int slot = organisation.FirstChannelOfCategory(category);
         slot <= organisation.LastChannelOfCategory(category); ++slot)
        channels.push_back(document.Record(datKind::Mch, slot));
    return channels;
}

// A channel holds only an index into the Name records. The name field is read from there and
// trimmed on the right, so comparisons use the bare text.
std::string nameOf(CsvDocument& document, const datCh& channel) {
    return CsvTrimRight(document.Record(datKind::Name, int(channel.nameIndex)).NameField());
}

// Reads a group record's name field with the same right trimming, so the result compares with
// plain strings.
std::string groupName(CsvDocument& document, int group) {
    return CsvTrimRight(document.Record(datKind::Group, group).NameField());
}

} // namespace

// Each case gives the raw bytes, the expected decoded text (nullopt where decoding fails) and
// whether the decoder reports Shift-JIS. Valid UTF-8 passes through with the flag false, and a
// leading byte-order mark is dropped. Any other input is read as Shift-JIS and sets the flag, so
// cut or overlong UTF-8 also decodes that way. Bytes that fit neither encoding give nullopt with
// the flag still set.
TEST(OtherText, DecodingTakesUtf8WithOrWithoutMarkAndShiftJisOtherwise) {
    struct Case {
        std::string bytes;
        std::optional<std::string> text;
        bool shiftJis;
    };
    const Case cases[] = {
        {"Name,Freq\r\n", "Name,Freq\r\n", false},
        {"\xEF\xBB\xBFName,Freq", "Name,Freq", false},
        {"\xE3\x83\x86\xE3\x82\xB9", "\xE3\x83\x86\xE3\x82\xB9", false}, // テス in UTF-8
        {"\x83\x65\x83\x58\x83\x67", "\xE3\x83\x86\xE3\x82\xB9\xE3\x83\x88", true}, // テスト
        {"\xC3\xBD\xC4", "\xEF\xBE\x83\xEF\xBD\xBD\xEF\xBE\x84", true}, // half-width ﾃｽﾄ
        {"\xE3\x83", "\xE7\xB9\x9D", true},             // cut UTF-8 reads as Shift-JIS 繝
        {"\xC0\xAF", "\xEF\xBE\x80\xEF\xBD\xAF", true}, // overlong UTF-8 "/" is ﾀｯ
        {"ab\x81", std::nullopt, true},                 // a lead byte without its pair
    };
    for (const Case& c : cases) {
        // Reset before each call, so the check below sees only what this call reported.
        bool shiftJis = false;
        EXPECT_EQ(CsvDecodeText(c.bytes, shiftJis), c.text) << c.bytes;
        EXPECT_EQ(shiftJis, c.shiftJis) << c.bytes;
    }
}

TEST(OtherText, RecordsKeepLineEndsInsideQuotesAndSeparatorsAreDetected) {
    // CRLF, LF and a lone CR all end a record, but a line end inside double quotes stays within
    // its record, and the quotes themselves are kept.
    EXPECT_EQ(CsvSplitRecords("a,b\r\nc,\"two\r\nlines\"\nd\re"),
              (std::vector<std::string>{"a,b", "c,\"two\r\nlines\"", "d", "e"}));
    EXPECT_EQ(CsvDetectSeparator("Name,Frequency,Mode"), ',');
    // The commas sit inside a quoted field, so they do not count and the semicolon wins. A single
    // heading with no separator falls back to a comma.
    EXPECT_EQ(CsvDetectSeparator("Name;Frequency;\"a,b,c\""), ';');
    EXPECT_EQ(CsvDetectSeparator("Name\tFrequency\tMode"), '\t');
    EXPECT_EQ(CsvDetectSeparator("Frequency"), ',');
}

TEST(OtherRead, FormatsAreDetectedFromTheirFiles) {
    struct Case {
        const char* file;
        int format;
        std::vector<int> lines; // the rows' lines
        std::vector<std::string> groups;
    };
    const Case cases[] = {
        {"generic.csv", otherformat::Generic, {2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}, {}},
        {"bookmarks.csv",
         otherformat::Bookmarks,
         {7, 8, 9, 10, 11},
         {"Air", "Marine", "Air", "", ""}},
        {"scanner.csv",
         otherformat::Scanner,
         {3, 4, 6, 7},
         {"Bank 1", "Bank 1", "Bank 2", "Bank 2"}},
    };
    for (const Case& c : cases) {
        const clsOtherRead read = OtherReadFile(dataFile(c.file), otherformat::Auto);
        // Stops at the first file that fails to read, since checks on an empty table would only
        // add noise.
        ASSERT_EQ(read.error, "") << c.file;
        EXPECT_EQ(read.table.format, c.format) << c.file;
        std::vector<int> lines;
        std::vector<std::string> groups;
        for (const clsOtherTable::Row& row : read.table.rows) {
            lines.push_back(row.line);
            groups.push_back(row.group);
        }
        EXPECT_EQ(lines, c.lines) << c.file;
        if (!c.groups.empty()) {
            EXPECT_EQ(groups, c.groups) << c.file;
        }
        // Every detected format must map a frequency column. A negative index means the column is
        // unmapped, as the bad-file test checks.
        EXPECT_GE(read.mapping[OtherField::Frequency], 0) << c.file;
    }
}

// Each case gives a source line of generic.csv, whether the row is imported, the expected spelled
// fields and the notes in order. Rows left out have only their notes checked, and the offset is
// checked only where a case gives one.
TEST(OtherPlan, GenericRowsAreMappedWithTheirNotes) {
    CsvDocument document;
    const clsOtherRead read = OtherReadFile(dataFile("generic.csv"), otherformat::Auto);
    const clsOtherPlan plan = planOf(document, read);
    struct Case {
        int line;
        bool imported;
        std::string mode, tone, duplex, offset, step, skip;
        std::vector<std::string> notes;
    };
    const Case cases[] = {
        {2, true, "FM", "OFF", "OFF", "", "5kHz", "OFF", {}},
        {3, true, "FM", "OFF", "OFF", "", "6.25kHz", "SKIP", {"NFM → FM"}},
        // TSQL takes cToneFreq, not the 88.5 placeholder of rToneFreq.
        {4, true, "FM", "TSQL 100.0", "DUP-", "0.6", "12.5kHz", "PSKIP", {}},
        // "Tone" is encode only: nothing for a receiver.
        {5, true, "FM", "OFF", "DUP+", "0.6", "5kHz", "OFF", {"tone 88.5 not used"}},
        // The receive side of "NR" is reversed.
        {6, true, "FM", "DTCS 754R", "OFF", "", "12.5kHz", "OFF", {}},
        {7, true, "FM", "OFF", "OFF", "", "5kHz", "OFF", {"cross tone not carried"}},
        {8, true, "AM", "OFF", "OFF", "", "25kHz", "OFF", {}},
        {9, false, "", "", "", "", "", "", {"not imported: DV"}},
        {10, false, "", "", "", "", "", "", {"not imported: out of range"}},
        // Split: the offset column is the transmit frequency.
        {11,
         true,
         "FM",
         "OFF",
         "DUP+",
         "0.6",
         "5kHz",
         "OFF",
         {"step 2.50 kHz → 5kHz", "split → DUP+"}},
        {12, false, "", "", "", "", "", "", {"not imported: USB"}},
    };
    // One plan row per case, so rows left out are counted here too: 11 rows in all.
    ASSERT_EQ(plan.rows.size(), std::size(cases));
    for (const Case& c : cases) {
        const clsOtherPlanRow* row = rowOfLine(plan, c.line);
        ASSERT_NE(row, nullptr) << c.line;
        EXPECT_EQ(row->imported, c.imported) << c.line;
        EXPECT_EQ(noteTexts(*row), c.notes) << c.line;
        if (!c.imported) continue;
        EXPECT_EQ(row->mode, c.mode) << c.line;
        EXPECT_EQ(row->tone, c.tone) << c.line;
        EXPECT_EQ(row->duplex, c.duplex) << c.line;
        if (!c.offset.empty()) {
            EXPECT_EQ(row->offset, c.offset) << c.line;
        }
        EXPECT_EQ(row->step, c.step) << c.line;
        EXPECT_EQ(row->skip, c.skip) << c.line;
    }
    EXPECT_EQ(rowOfLine(plan, 8)->name, "Airport, tower"); // a quoted comma stays
    EXPECT_EQ(plan.importable, 8);
    EXPECT_EQ(plan.leftOut, 3);
    EXPECT_EQ(plan.noted, 4);
}

// Each case builds a one-row scanner list with the tone, lockout and priority placed in their
// columns, then checks the spelled values and notes. Tones the receiver lacks become OFF with a
// note, a DCS suffix "I" comes out as R, and several lockout spellings set SKIP. An unknown
// lockout is noted and left unskipped.
TEST(OtherPlan, ToneTextsAndFlagsOfScannerAndColumnLists) {
    CsvDocument document;
    struct Case {
        std::string tone, lockout, priority;
        std::string wantTone, wantSkip, wantPriority;
        std::vector<std::string> notes;
    };
    const Case cases[] = {
        {"D023N", "No", "Yes", "DTCS 023N", "OFF", "ON", {}},
        {"DCS 754I", "yes", "0", "DTCS 754R", "SKIP", "OFF", {}},
        {"127.3", "1", "no", "TSQL 127.3", "SKIP", "OFF", {}},
        {"CTCSS 88.5 Hz", "", "", "TSQL 88.5", "OFF", "OFF", {}},
        {"99.9", "", "", "OFF", "OFF", "OFF", {"tone 99.9 not on the receiver"}},
        {"D999", "", "", "OFF", "OFF", "OFF", {"tone D999 not on the receiver"}},
        {"off", "", "", "OFF", "OFF", "OFF", {}},
        // Lockout in the spellings scanner tools write.
        {"", "Locked", "", "OFF", "SKIP", "OFF", {}},
        {"", "unlocked", "", "OFF", "OFF", "OFF", {}},
        {"", "L/O", "", "OFF", "SKIP", "OFF", {}},
        {"", "LOCKOUT", "", "OFF", "SKIP", "OFF", {}},
        {"", "TRUE", "", "OFF", "SKIP", "OFF", {}},
        {"", "off", "", "OFF", "OFF", "OFF", {}},
        {"", "0", "", "OFF", "OFF", "OFF", {}},
        {"", "maybe", "", "OFF", "OFF", "OFF", {"lockout \"maybe\" not understood: not skipped"}},
    };
    for (const Case& c : cases) {
        // The CTCSS/DCS and Lockout headings are what make Auto detection choose Scanner, which
        // the assertion below relies on.
        const std::string text =
            "Channel,Name,Frequency,Modulation,CTCSS/DCS,Delay,Lockout,Priority\n"
            "1,X,155.475000,FM," +
            c.tone + ",2," + c.lockout + "," + c.priority + "\n";
        const clsOtherRead read = OtherReadText(text, otherformat::Auto);
        ASSERT_EQ(read.table.format, otherformat::Scanner);
        const clsOtherPlan plan = planOf(document, read);
        ASSERT_EQ(plan.rows.size(), 1u);
        EXPECT_EQ(plan.rows[0].tone, c.wantTone) << c.tone;
        EXPECT_EQ(plan.rows[0].skip, c.wantSkip) << c.lockout;
        EXPECT_EQ(plan.rows[0].priority, c.wantPriority) << c.priority;
        EXPECT_EQ(noteTexts(plan.rows[0]), c.notes) << c.tone;
    }
}

TEST(OtherPlan, ColumnListsGuessUnitsAndSeparators) {
    CsvDocument document;
    struct Case {
        std::string text;
        OtherUnit unit;
        std::vector<uint32_t> hertz;
    };
    const Case cases[] = {
        {"Freq,Description\n145.5,a\n433.125,b\n", OtherUnit::MHz, {145500000, 433125000}},
        {"Freq;Description\n145,5;a\n433,125;b\n", OtherUnit::MHz, {145500000, 433125000}},
        {"Freq\tDescription\n145500\ta\n433125\tb\n", OtherUnit::kHz, {145500000, 433125000}},
        {"Freq,Description\r\n145500000,a\r\n433125000,b\r\n",
         OtherUnit::Hz,
         {145500000, 433125000}},
        {"Frequency (kHz),Description\n1000,AM station\n", OtherUnit::kHz, {1000000}},
        {"Freq [kHz];Label\n1000;AM station\n", OtherUnit::kHz, {1000000}},
        // A Japanese list's header, with a full-width bracket.
        {"周波数（MHz）,局名\n145.5,ﾚﾋﾟｰﾀ\n", OtherUnit::MHz, {145500000}},
        {"周波数,名前\n145500,ﾚﾋﾟｰﾀ\n", OtherUnit::kHz, {145500000}},
    };
    for (const Case& c : cases) {
        const clsOtherRead read = OtherReadText(c.text, otherformat::Auto);
        ASSERT_EQ(read.error, "");
        EXPECT_EQ(read.table.format, otherformat::Columns);
        EXPECT_EQ(read.mapping.unit, c.unit) << c.text;
        // The name is the second column (index 1) in every case, whatever its heading says.
        EXPECT_EQ(read.mapping[OtherField::Name], 1) << c.text;
        const clsOtherPlan plan = planOf(document, read);
        std::vector<uint32_t> hertz;
        for (const clsOtherPlanRow& row : plan.rows)
            hertz.push_back(row.hertz);
        EXPECT_EQ(hertz, c.hertz) << c.text;
    }
}

// OtherApplyMap takes comma-separated field=value pairs, where the value is a heading or a 1-based
// column number, and the mapping stores 0-based indices. So "Col B" gives 1, name=1 gives 0 and
// mode=3 gives 2. OtherMapText writes them back 1-based, so applying its output to a fresh mapping
// gives the same columns.
TEST(OtherPlan, MapTextPicksColumnsByNameOrNumber) {
    const clsOtherRead read =
        OtherReadText("Col A,Col B,Col C\nAlpha,446006.25,NFM\n", otherformat::Columns);
    clsOtherMapping mapping = read.mapping;
    std::string error;
    ASSERT_TRUE(
        OtherApplyMap("frequency=Col B,name=1,mode=3,unit=kHz", read.table, mapping, error));
    EXPECT_EQ(mapping[OtherField::Frequency], 1);
    EXPECT_EQ(mapping[OtherField::Name], 0);
    EXPECT_EQ(mapping[OtherField::Mode], 2);
    EXPECT_EQ(mapping.unit, OtherUnit::kHz);
    EXPECT_EQ(OtherMapText(mapping), "frequency=2,name=1,mode=3,unit=kHz");
    clsOtherMapping again;
    ASSERT_TRUE(OtherApplyMap(OtherMapText(mapping), read.table, again, error));
    EXPECT_EQ(again.columns, mapping.columns);
    // Bad texts are a pair without "=", an unknown field, a missing heading, a fourth column of a
    // three-column table and an unknown unit. Each must fail with the same message key, and each
    // works on its own copy of the mapping.
    for (const char* bad :
         {"frequency", "colour=1", "frequency=Col D", "frequency=4", "unit=GHz"}) {
        clsOtherMapping untouched = mapping;
        EXPECT_FALSE(OtherApplyMap(bad, read.table, untouched, error)) << bad;
        EXPECT_EQ(error, "GI_Mess_Other_BadMap");
    }
    // The header key joins the headings, lowercased, with "|".
    EXPECT_EQ(OtherHeaderKey(read.table), "col a|col b|col c");
}

// With japanese true, the Shift-JIS kana name is stored half-width with no note. The 22-character
// name is cut to its first 16, "A name of twenty", and noted "name cut". With japanese false, the
// kana name gets "characters shown as blanks".
TEST(OtherPlan, NamesAreCutAndKanaBecomeHalfWidth) {
    CsvDocument document;
    // テスト and a long name, written in Shift-JIS.
    const std::string text = "Name,Frequency\n\x83\x65\x83\x58\x83\x67,145.0\n"
                             "A name of twenty chars,146.0\n\xE2\x82\xAC uro,147.0\n";
    const clsOtherRead read = OtherReadText(text, otherformat::Auto);
    ASSERT_EQ(read.error, "");
    // The Shift-JIS bytes of the first row make the read record the whole text as Shift-JIS.
    EXPECT_TRUE(read.table.shiftJis);
    const clsOtherPlan japanese = planOf(document, read, true);
    EXPECT_EQ(japanese.rows[0].name, "\xEF\xBE\x83\xEF\xBD\xBD\xEF\xBE\x84"); // ﾃｽﾄ
    EXPECT_EQ(noteTexts(japanese.rows[0]), std::vector<std::string>{});
    EXPECT_EQ(japanese.rows[1].name, "A name of twenty");
    EXPECT_EQ(noteTexts(japanese.rows[1]), std::vector<std::string>{"name cut"});
    const clsOtherPlan english = planOf(document, read, false);
    EXPECT_EQ(noteTexts(english.rows[0]), std::vector<std::string>{"characters shown as blanks"});
}

// The preview names the group a row goes to as the receiver will show it.
TEST(OtherPlan, GroupsAreNamedAsTheReceiverShowsThem) {
    // A long group label is cut to 16 characters, as names are. A blank group cell is shown as
    // "Group", and a kana label turns half-width because japanese is true.
    CsvDocument document;
    const std::string text = "Frequency,Group\n145.0,A bank with a long name\n146.0,\n"
                             "147.0,\x83\x65\x83\x58\x83\x67\n";
    const clsOtherRead read = OtherReadText(text, otherformat::Auto);
    ASSERT_EQ(read.error, "");
    clsOtherTarget target;
    const clsOtherPlan plan = planOf(document, read, true, target);
    ASSERT_EQ(plan.rows.size(), 3u);
    cmcOrganisation& organisation = document.Organisation();
    const std::string names[] = {"A bank with a lo", "Group",
                                 "\xEF\xBE\x83\xEF\xBD\xBD\xEF\xBE\x84"}; // ﾃｽﾄ
    for (size_t r = 0; r < 3; ++r)
        EXPECT_EQ(OtherRowGroupName(plan.rows[r]), names[r]) << r;

    // Into a group of the document: that group's name, whatever the row's label.
    clsOtherTarget into;
    // When the target is an existing group, the preview shows that group's current name from the
    // document. Renaming group 0 to "Airband" before planning proves this.
    into.newGroups = false;
    into.group = 0;
    datCh group = document.Record(datKind::Group, 0);
    group.SetName("Airband");
    group.Store(datKind::Group, 0);
    EXPECT_EQ(OtherRowGroupName(planOf(document, read, true, into).rows[0]), "Airband");

    // The import names the new groups so.
    const clsCsvImportResult result =
        OtherImportLines(plan, target, organisation, document.Events(), document.ReadOptions(true));
    ASSERT_TRUE(result.accepted);
    const int first = organisation.FirstGroupOfCategory(organisation.CategoryCount() - 1);
    EXPECT_EQ(document.Record(datKind::Group, first).NameField(), "A bank with a lo");
}

TEST(OtherImport, BanksBecomeGroupsOfANewCategory) {
    CsvDocument document;
    cmcOrganisation& organisation = document.Organisation();
    const int categories = organisation.CategoryCount();
    const clsOtherRead read = OtherReadFile(dataFile("scanner.csv"), otherformat::Auto);
    const clsOtherPlan plan = planOf(document, read);
    clsOtherTarget target;
    target.categoryName = "Scanner";
    const clsCsvImportResult result =
        OtherImportLines(plan, target, organisation, document.Events(), document.ReadOptions());
    EXPECT_TRUE(result.accepted);
    EXPECT_EQ(result.imported, 4);
    EXPECT_EQ(result.corrected, 0);
    // The new category is appended, so its index is the old count.
    ASSERT_EQ(organisation.CategoryCount(), categories + 1);
    EXPECT_EQ(CsvTrimRight(document.Record(datKind::Category, categories).NameField()), "Scanner");
    // The groups of a category are read as consecutive indices from its first group: Bank 1, then
    // Bank 2 in the order the banks appear.
    const int first = organisation.FirstGroupOfCategory(categories);
    ASSERT_EQ(organisation.GroupsOfCategory(categories), 2);
    EXPECT_EQ(groupName(document, first), "Bank 1");
    EXPECT_EQ(groupName(document, first + 1), "Bank 2");
    const std::vector<datCh> channels = channelsOfCategory(document, categories);
    ASSERT_EQ(channels.size(), 4u);
    EXPECT_EQ(channels[0].frequency, 154430000u);
    EXPECT_EQ(channels[0].toneMode, 5); // DTCS
    EXPECT_EQ(channels[0].priority, 1);
    EXPECT_EQ(channels[1].skip, 1);
    EXPECT_EQ(channels[1].toneMode, 2); // TSQL
    // CsvSpell turns the stored tone index back into text for the comparison.
    EXPECT_EQ(CsvSpell(csvlist::Tone, channels[1].tone), "127.3Hz");
    EXPECT_EQ(nameOf(document, channels[2]), "Weather");
}

// The quoted name spans a CRLF, yet the reader yields two rows, not three. The stored name shows
// the line end as two blanks, one for each of its characters.
TEST(OtherImport, ANameOverTwoLinesStaysOneChannel) {
    CsvDocument document;
    cmcOrganisation& organisation = document.Organisation();
    const clsOtherRead read = OtherReadText(
        "Name,Frequency\r\n\"Two\r\nlines\",145.5\r\nNext,146.5\r\n", otherformat::Auto);
    ASSERT_EQ(read.table.rows.size(), 2u);
    clsOtherTarget target;
    target.categoryName = "Lines";
    const clsCsvImportResult result = OtherImportLines(planOf(document, read), target, organisation,
                                                       document.Events(), document.ReadOptions());
    EXPECT_EQ(result.imported, 2);
    const std::vector<datCh> channels =
        channelsOfCategory(document, organisation.CategoryCount() - 1);
    ASSERT_EQ(channels.size(), 2u);
    EXPECT_EQ(nameOf(document, channels[0]), "Two  lines");
    EXPECT_EQ(channels[1].frequency, 146500000u);
}

TEST(OtherImport, RowsFollowTheLastChannelOfAGroup) {
    CsvDocument document;
    cmcOrganisation& organisation = document.Organisation();
    // Group 0's channel count before the import, so growth can be checked after it. The bookmarks
    // file has five rows, four of which import.
    const int before = organisation.ChannelsOfGroup(0);
    const int categories = organisation.CategoryCount();
    const clsOtherRead read = OtherReadFile(dataFile("bookmarks.csv"), otherformat::Auto);
    clsOtherTarget target;
    // Rows go into existing group 0 with no new category, and the imported channels are appended
    // after the group's last channel. So slots last-3 through last hold them.
    target.newGroups = false;
    target.group = 0;
    const clsCsvImportResult result =
        OtherImportLines(planOf(document, read, false, target), target, organisation,
                         document.Events(), document.ReadOptions());
    EXPECT_EQ(result.imported, 4);
    EXPECT_EQ(organisation.CategoryCount(), categories);
    ASSERT_EQ(organisation.ChannelsOfGroup(0), before + 4);
    // Rows of one tag stand together: Tower and Guard (Air), then Channel 16, Broadcast.
    const int last = organisation.LastChannelOfGroup(0);
    std::vector<uint32_t> frequencies;
    for (int slot = last - 3; slot <= last; ++slot)
        frequencies.push_back(document.Record(datKind::Mch, slot).frequency);
    EXPECT_EQ(frequencies, (std::vector<uint32_t>{118100000, 121500000, 156800000, 98100000}));
}

// Round trip: import generic.csv, export the whole organisation as generic text, read that back,
// map its Comment column as the group, then plan and import again.
TEST(OtherImport, GenericExportReadsBackAsTheSameChannels) {
    CsvDocument document;
    cmcOrganisation& organisation = document.Organisation();
    const clsOtherRead read = OtherReadFile(dataFile("generic.csv"), otherformat::Auto);
    clsOtherTarget target;
    target.categoryName = "Generic";
    OtherImportLines(planOf(document, read), target, organisation, document.Events(),
                     document.ReadOptions());
    const int category = organisation.CategoryCount() - 1;
    const std::vector<datCh> original = channelsOfCategory(document, category);

    const std::string exported = OtherExportGenericText(organisation);
    clsOtherRead back = OtherReadText(exported, otherformat::Auto);
    ASSERT_EQ(back.table.format, otherformat::Generic);
    std::string error;
    // The exported text is read with Auto, so the group column must be set by hand before
    // planning.
    ASSERT_TRUE(OtherApplyMap("group=Comment", back.table, back.mapping, error));
    const clsOtherPlan plan = planOf(document, back);
    // Every exported row must be importable again.
    EXPECT_EQ(plan.leftOut, 0);
    // The export covers all of the document's channels, so the second category holds more channels
    // than the first import made.
    OtherImportLines(plan, target, organisation, document.Events(), document.ReadOptions());
    // The document's own channels came back first; the imported category's channels last.
    const std::vector<datCh> again = channelsOfCategory(document, organisation.CategoryCount() - 1);
    ASSERT_GE(again.size(), original.size());
    // The original channels are the last ones. With 20 channels again and 8 originally, for
    // example, the comparison starts at index 12.
    const size_t start = again.size() - original.size();
    for (size_t i = 0; i < original.size(); ++i) {
        const datCh& a = original[i];
        const datCh& b = again[start + i];
        EXPECT_EQ(a.frequency, b.frequency) << i;
        EXPECT_EQ(a.mode, b.mode) << i;
        EXPECT_EQ(a.tuningStep, b.tuningStep) << i;
        EXPECT_EQ(a.duplex, b.duplex) << i;
        // The offset, tone and DTCS code are compared only when duplex, tone mode 2 or tone mode 5
        // is set, respectively.
        if (a.duplex) {
            EXPECT_EQ(a.offset, b.offset) << i;
        }
        EXPECT_EQ(a.toneMode, b.toneMode) << i;
        if (a.toneMode == 2) {
            EXPECT_EQ(a.tone, b.tone) << i;
        }
        if (a.toneMode == 5) {
            EXPECT_EQ(a.dtcsCode, b.dtcsCode) << i;
        }
        EXPECT_EQ(a.dtcsPolarity, b.dtcsPolarity) << i;
        EXPECT_EQ(a.skip, b.skip) << i;
        EXPECT_EQ(nameOf(document, a), nameOf(document, b)) << i;
    }
}

// Each bad input gives its message key and leaves the frequency unmapped. An empty or blank text
// has no header, and bytes that decode as neither encoding are unreadable. A forced Generic format
// without a frequency column is an error, while Auto falls back to a column list without one.
TEST(OtherRead, BadFilesGiveAMessageAndChangeNothing) {
    struct Case {
        std::string bytes;
        int format;
        std::string error;
    };
    const Case cases[] = {
        {"", otherformat::Auto, "GI_Mess_Other_NoHeader"},
        {"\r\n\r\n", otherformat::Auto, "GI_Mess_Other_NoHeader"},
        {std::string("\xFF\xFF\x00\x01", 4), otherformat::Auto, "GI_Mess_Other_Unreadable"},
        {"Location,Name,Tone\n1,a,\n", otherformat::Generic, "GI_Mess_Other_NoFrequency"},
        // A list of chosen columns may lack a frequency until the user picks one.
        {"Location,Name,Duplex\n1,a,+\n", otherformat::Auto, ""},
    };
    for (const Case& c : cases) {
        const clsOtherRead read = OtherReadText(c.bytes, c.format);
        EXPECT_EQ(read.error, c.error) << c.bytes;
        EXPECT_LT(read.mapping[OtherField::Frequency], 0) << c.bytes;
    }
    CsvDocument document;
    // Copies the whole image before the import, so the comparison at the end catches any byte the
    // import writes.
    const std::vector<uint8_t> image(document.Image().Data(),
                                     document.Image().Data() + document.Image().GetSize());
    // The row "abc" has no frequency and the row 20000000000 is out of range, so neither is
    // importable.
    const clsOtherRead read = OtherReadText("Freq\nabc\n20000000000\n", otherformat::Auto);
    const clsOtherPlan plan = planOf(document, read);
    EXPECT_EQ(plan.importable, 0);
    EXPECT_EQ(noteTexts(plan.rows[0]), std::vector<std::string>{"not imported: no frequency"});
    EXPECT_EQ(noteTexts(plan.rows[1]), std::vector<std::string>{"not imported: out of range"});
    clsOtherTarget target;
    const clsCsvImportResult result = OtherImportLines(plan, target, document.Organisation(),
                                                       document.Events(), document.ReadOptions());
    EXPECT_EQ(result.imported, 0);
    EXPECT_EQ(std::vector<uint8_t>(document.Image().Data(),
                                   document.Image().Data() + document.Image().GetSize()),
              image);
}

// Scanner lists are recognised by headings such as CTCSS/DCS, Lockout or L/O, in the spellings of
// several tools. A header with neither a tone nor a lockout heading is a column list. In every
// case frequency is column 2 and mode column 3 (0-based), and the row plans as 118.1 MHz AM. The
// data row has six fields even where the header has fewer.
TEST(OtherRead, ScannerListsAreKnownByTheHeadersTheirToolsWrite) {
    struct Case {
        std::string header;
        int format;
    };
    const Case cases[] = {
        {"Channel,Name,Frequency,Modulation,CTCSS/DCS,Delay,Lockout,Priority", otherformat::Scanner},
        {"Index,Name,Frequency (MHz),Mode,Lockout", otherformat::Scanner},
        {"CH,Name,Frequency(MHz),Modulation,L/O,Priority", otherformat::Scanner},
        {"No,Name,Freq,Mode,CTCSS/DCS", otherformat::Scanner},
        {"Channel,Name,Freq (MHz),Modulation,Lockout", otherformat::Scanner},
        // Without a lockout or tone column it is any list of columns.
        {"Channel,Name,Frequency,Modulation", otherformat::Columns},
    };
    CsvDocument document;
    for (const Case& c : cases) {
        const clsOtherRead read =
            OtherReadText(c.header + "\n1,Tower,118.100,AM,Locked,Yes\n", otherformat::Auto);
        EXPECT_EQ(read.table.format, c.format) << c.header;
        EXPECT_EQ(read.mapping[OtherField::Frequency], 2) << c.header;
        EXPECT_EQ(read.mapping[OtherField::Mode], 3) << c.header;
        const clsOtherPlan plan = planOf(document, read);
        ASSERT_EQ(plan.importable, 1) << c.header;
        EXPECT_EQ(plan.rows[0].hertz, 118100000u);
        EXPECT_EQ(plan.rows[0].mode, "AM");
    }
    // A list of columns maps its lockout and priority columns by their headings.
    const clsOtherRead read =
        OtherReadText("Freq,Description,Lockout,Priority\n118.1,Tower,L/O,yes\n", otherformat::Auto);
    // A column list still maps its Lockout and Priority headings: "L/O" gives SKIP and "yes" gives
    // ON.
    EXPECT_EQ(read.table.format, otherformat::Columns);
    const clsOtherPlan plan = planOf(document, read);
    EXPECT_EQ(plan.rows[0].skip, "SKIP");
    EXPECT_EQ(plan.rows[0].priority, "ON");
}

// Scanner tools list every slot: a blank or zero frequency is an empty slot, counted in the
// summary and not listed as a row left out.
TEST(OtherPlan, EmptySlotsAreCountedAsEmpty) {
    // Builds 468 slots: Tower in slot 1, slots 2 to 467 empty and Far in slot 468 at 1375 MHz,
    // which is out of range. Slots 2 to 467 are 466 slots, so the plan has 2 rows, with 1
    // importable and 1 left out.
    CsvDocument document;
    std::string text = "Channel,Name,Frequency,Modulation,CTCSS/DCS,Delay,Lockout,Priority\n"
                       "1,Tower,118.100,AM,,2,Unlocked,No\n";
    for (int slot = 2; slot <= 467; ++slot)
        text += std::to_string(slot) + (slot % 2 ? ",,000.0000,FM,,2,Unlocked,No\n" : ",,,,,,,\n");
    text += "468,Far,1375.000,FM,,2,Unlocked,No\n";
    const clsOtherRead read = OtherReadText(text, otherformat::Auto);
    ASSERT_EQ(read.table.format, otherformat::Scanner);
    const clsOtherPlan plan = planOf(document, read);
    EXPECT_EQ(plan.empty, 466);
    EXPECT_EQ(plan.importable, 1);
    EXPECT_EQ(plan.leftOut, 1);
    const clsOtherPlanRow& far = plan.rows.back();
    // The left-out text gives the frequency with six decimals, then the name, then the note after
    // a dash.
    EXPECT_EQ(OtherLeftOutText(far), "1375.000000 Far — not imported: out of range");
    clsOtherTarget target;
    // The summary counts rows without the empty slots, then names the target and counts groups and
    // skipped slots.
    EXPECT_EQ(OtherSummaryText(plan, target),
              "2 rows: 1 to import, 1 left out, 0 with notes; into a new category; groups: 1; "
              "466 empty slots skipped");
    const clsCsvImportResult result = OtherImportLines(plan, target, document.Organisation(),
                                                       document.Events(), document.ReadOptions());
    EXPECT_EQ(result.imported, 1);
    // The empty slots never reach the import as blank rows, so none are discarded.
    EXPECT_EQ(result.discarded, 0) << "no row is read as blank";
}

// Names are folded to letters the receiver has before anything becomes a blank; Han
// characters are not transliterated, kana become half-width where the document keeps them.
TEST(OtherPlan, NamesAreFoldedToWhatTheReceiverShows) {
    // Each case gives a raw name, the japanese flag, the stored name and the notes. A folded
    // name's note gives the whole folded form before any cut, so the 23-character "Lodz
    // Srodmiescie Polnoc" is noted in full, then cut to 16 characters and noted again. Trimming
    // surrounding blanks adds no note.
    struct Case {
        std::string name;
        bool japanese;
        std::string stored;
        std::vector<std::string> notes;
    };
    const Case cases[] = {
        {"Płońsk", false, "Plonsk", {"name → Plonsk"}},
        {"Straße Nord", false, "Strasse Nord", {"name → Strasse Nord"}},
        {"Ñandú", false, "Nandu", {"name → Nandu"}},
        {"Москва Радио", false, "Moskva Radio", {"name → Moskva Radio"}},
        {"Αθήνα", false, "Athena", {"name → Athena"}},
        {"ＡＢＣ１２３", false, "ABC123", {"name → ABC123"}},
        {"  Tower  ", false, "Tower", {}},
        // Han characters stay blanks; the blanks around the name go.
        {"東京タワー", true, "\xEF\xBE\x80\xEF\xBE\x9C\xEF\xBD\xB0", {"characters shown as blanks"}},
        {"東京タワー", false, "", {"characters shown as blanks"}},
        {"Łódź Śródmieście Północ", false, "Lodz Srodmiescie",
         {"name → Lodz Srodmiescie Polnoc", "name cut"}},
    };
    CsvDocument document;
    for (const Case& c : cases) {
        const clsOtherRead read =
            OtherReadText("Freq,Name\n145.5,\"" + c.name + "\"\n", otherformat::Auto);
        const clsOtherPlan plan = planOf(document, read, c.japanese);
        ASSERT_EQ(plan.importable, 1) << c.name;
        EXPECT_EQ(plan.rows[0].name, c.stored) << c.name;
        EXPECT_EQ(noteTexts(plan.rows[0]), c.notes) << c.name;
    }
    // The import stores the name the preview shows.
    const clsOtherRead read = OtherReadText("Freq,Name,Group\n145.5,Płońsk,Ελλάδα\n", otherformat::Auto);
    // The import stores the folded name, and a group label is folded the same way into the new
    // category's first group.
    clsOtherTarget target;
    cmcOrganisation& organisation = document.Organisation();
    OtherImportLines(planOf(document, read), target, organisation, document.Events(),
                     document.ReadOptions());
    const std::vector<datCh> channels = channelsOfCategory(document, organisation.CategoryCount() - 1);
    ASSERT_EQ(channels.size(), 1u);
    EXPECT_EQ(nameOf(document, channels[0]), "Plonsk");
    EXPECT_EQ(groupName(document, organisation.FirstGroupOfCategory(organisation.CategoryCount() - 1)),
              "Ellada");
}

// A list without a header line: "#" lines before it are comments, its columns go by their
// numbers, and "[Section]" lines name the group of the rows after them. A header whose first
// column is named "#" is still a header.
TEST(OtherRead, ListsWithoutAHeaderGoByColumnNumbers) {
    const clsOtherRead bare = OtherReadText(
        "# Tags\n# --- Air ---\n[Tower]\n118100000,AM,Tower\n\n[Marine]\n156800000,NFM,Ch 16,x\n",
        otherformat::Auto);
    ASSERT_EQ(bare.error, "");
    EXPECT_EQ(bare.table.header, (std::vector<std::string>{"1", "2", "3", "4"}));
    ASSERT_EQ(bare.table.rows.size(), 2u);
    EXPECT_EQ(bare.table.rows[0].line, 4);
    EXPECT_EQ(bare.table.rows[0].group, "Tower");
    EXPECT_EQ(bare.table.rows[1].group, "Marine");
    clsOtherMapping mapping = bare.mapping;
    std::string error;
    // With no headings to guess from, the columns are mapped by number. The unit is Hz because the
    // values are whole hertz.
    ASSERT_TRUE(OtherApplyMap("frequency=1,mode=2,name=3,unit=Hz", bare.table, mapping, error));
    CsvDocument document;
    // Calls OtherPlan directly because the edited mapping, not the read's own, must be used.
    const clsOtherPlan plan =
        OtherPlan(bare.table, mapping, document.ReadOptions(), document.Organisation(), {});
    ASSERT_EQ(plan.importable, 2);
    EXPECT_EQ(plan.rows[1].hertz, 156800000u);
    EXPECT_EQ(plan.rows[1].name, "Ch 16");
    EXPECT_EQ(plan.rows[1].groupName, "Marine");

    // A first heading of "#" does not make the line a comment, so the text keeps its header and
    // one data row.
    const clsOtherRead numbered = OtherReadText("#,Frequency,Name\n1,145.5,A\n", otherformat::Auto);
    EXPECT_EQ(numbered.table.header, (std::vector<std::string>{"#", "Frequency", "Name"}));
    EXPECT_EQ(numbered.table.rows.size(), 1u);
}
