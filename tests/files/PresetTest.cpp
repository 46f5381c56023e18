/*
 * Checks that preset text is read into Preset_Data and then imported into a document's banks. The
 * helpers build a [Type] header and category sections as CRLF text, and readText feeds that text
 * through cmcLoadFile into ReadPreset. The PresetImport fixture fills a CsvDocument with banks
 * whose first entry's frequency tells them apart. It then runs ImportPresets on generated presets
 * and checks bank counts, moved frequencies and the result's counters. The ShippedPresets tests
 * read every file from the project's data folder and import each one across several destinations,
 * languages and decimal separators.
 */
#include "CsvFixture.h"
#include "files/cmcLoadFile.h"
#include "files/cmcPresetImport.h"
#include "files/cmcPresetReader.h"
#include "support/TestEnvironment.h"

#include <filesystem>

namespace {

// The defaults build a header the reader accepts, so each case in TypeSectionRules can change a
// single field and see whether that field alone makes the read fail.
std::string typeSection(const std::string& app = "Pelham", const std::string& version = "1.00-00",
                        const std::string& data = "Basic Search ENG") {
    // COUNTRYNAME ends up as preset.name, as CategorySectionsAndBlocks checks with "Test Land".
    return "[Type]\r\nAPP=" + app + "\r\nDATA=" + data + "\r\nDATAVER=" + version +
           "\r\nCOUNTRYNAME=Test Land\r\n";
}

// The section header is passed in unchanged, so tests can try spellings such as [CATEGORY03]. The
// rows go straight after the CSV header line and must carry their own CRLF endings.
std::string category(const std::string& section, const std::string& name, const std::string& rows) {
    return section + "\r\nCATEGORYNAME=" + name + "\r\nICON=RADIO\r\nCSV\r\nDATA=CH Search\r\n" +
           "CH No,Name,Frequency,Mode\r\n" + rows;
}

// The japaneseText flag is passed on to ReadPreset. With the flag set, a "Basic Search JPN" header
// is accepted and the preset's language becomes 1.
bool readText(const std::string& text, Preset_Data& preset, bool japaneseText = false) {
    cmcLoadFile file;
    file.LoadText(text);
    return ReadPreset(file, japaneseText, preset);
}

// The app name is compared without regard to case, since "pelham" passes. DATAVER must match
// exactly. DATA must match the language. The [Type] section, at least one category and a non-blank
// country name are all required.
TEST(PresetReader, TypeSectionRules) {
    const std::string body = category("[CATEGORY0]", "Marine", "0,CH16,156.8,FM\r\n");
    struct Case {
        std::string text;
        bool accepted;
    } cases[] = {
        {typeSection() + body, true},
        {typeSection("pelham") + body, true},
        {typeSection("Pelham", "1.00-01") + body, false},
        {typeSection("Other") + body, false},
        {typeSection("Pelham", "1.00-00", "Basic Search JPN") + body, false},
        {"APP=Pelham\r\n" + body, false},
        {typeSection(), false}, // no category
        {"[Type]\r\nAPP=Pelham\r\nDATA=Basic Search ENG\r\nDATAVER=1.00-00\r\nCOUNTRYNAME= \r\n" +
             body,
         false},
    };
    // A fresh Preset_Data for each case keeps one rejected read from leaving fields behind for the
    // next case.
    for (const Case& c : cases) {
        Preset_Data preset;
        EXPECT_EQ(readText(c.text, preset), c.accepted) << c.text;
    }
    Preset_Data japanese;
    EXPECT_TRUE(
        readText(typeSection("Pelham", "1.00-00", "Basic Search JPN") + body, japanese, true));
    EXPECT_EQ(japanese.language, 1);
}

// The expected result shows several rules. Only one of the two sections numbered 3 becomes a
// category, the one spelt [CATEGORY3]. The sections with no CSV line, [CATEGORY4] and [CATEGORY8],
// are dropped. Trailing spaces are cut from names. Comment and blank lines are skipped. The DATA
// key and its value match in any case, which sends rows to progLines or chLines. A second CSV line
// starts a new block within the same category.
TEST(PresetReader, CategorySectionsAndBlocks) {
    const std::string text =
        typeSection() + category("[CATEGORY03]", "Second form", "0,A,150,FM\r\n") +
        category("[CATEGORY3]", "First form", "0,B,151,FM\r\n") +
        "[CATEGORY4]\r\nCATEGORYNAME=No CSV\r\nICON=RADIO\r\n" +
        "[CATEGORY7]\r\nCATEGORYNAME=Two blocks  \r\nICON=HAM\r\n// a comment\r\nCSV\r\n"
        "DATA=Program Search\r\n\r\nNo,Frequency Low,Frequency High,TS,Mode\r\n"
        "0,144,146,12.5kHz,FM\r\n// another\r\n\r\n1,430,440,25kHz,FM\r\nCSV\r\n"
        "data=ch search\r\nCH No,Frequency\r\n0,145.5\r\n[CATEGORY8]\r\n";
    Preset_Data preset;
    // ASSERT rather than EXPECT, because the checks below index into categories, and a failed read
    // would leave the list empty.
    ASSERT_TRUE(readText(text, preset));
    EXPECT_EQ(preset.name, "Test Land");
    ASSERT_EQ(preset.categories.size(), 2u) << "the section without a CSV line is dropped";
    EXPECT_EQ(preset.categories[0].name, "First form");
    EXPECT_EQ(preset.categories[0].chLines,
              (std::vector<std::string>{"CH No,Name,Frequency,Mode", "0,B,151,FM"}));
    const Cate_Data& two = preset.categories[1];
    EXPECT_EQ(two.name, "Two blocks");
    EXPECT_EQ(two.icon, "HAM");
    EXPECT_EQ(two.progLines,
              (std::vector<std::string>{"No,Frequency Low,Frequency High,TS,Mode",
                                        "0,144,146,12.5kHz,FM", "1,430,440,25kHz,FM"}));
    EXPECT_EQ(two.chLines, (std::vector<std::string>{"CH No,Frequency", "0,145.5"}));
}

// PresetFiles keeps files ending in .sch in any case and sorts them by name, so a.sch comes before
// b.SCH. It does not look at their contents, so c.sch is still counted. ScanPresets reads each
// file and keeps only the two valid ones. A missing folder gives an empty list rather than an
// error.
TEST(PresetReader, FolderScanTakesSchFilesInNameOrder) {
    testenv::TempFolder folder;
    const std::string good = typeSection() + category("[CATEGORY0]", "C", "0,X,150,FM\r\n");
    testenv::writeFile(folder.file("b.SCH"), good);
    testenv::writeFile(folder.file("a.sch"), good);
    testenv::writeFile(folder.file("c.sch"), "not a preset");
    testenv::writeFile(folder.file("d.txt"), good);
    std::vector<std::string> files = PresetFiles(folder.path().string());
    ASSERT_EQ(files.size(), 3u);
    EXPECT_EQ(std::filesystem::path(files[0]).filename(), "a.sch");
    EXPECT_EQ(ScanPresets(folder.path().string(), false).size(), 2u);
    EXPECT_TRUE(PresetFiles("/nonexistent/presets").empty());
}

class PresetImport : public ::testing::Test {
  protected:
    // n banks, each with one CH-search entry.
    void MakeBanks(int n) {
        // Each bank's first entry sits at slot bank*100, and its frequency is 150 MHz plus one MHz
        // per bank. For example, bank 4 holds 154000000 Hz, so a later test can tell where each
        // old bank moved.
        for (int bank = 0; bank < n; ++bank) {
            document.Events().Send(17, 0, bank);
            document.Events().Send(20, 5, bank * 100);
            // The edited entry reaches the image only through the Store call below, with the same
            // kind and index.
            datCh entry = document.Record(datKind::BasicCh, bank * 100);
            entry.frequency = 150000000 + uint32_t(bank) * 1000000;
            entry.Store(datKind::BasicCh, bank * 100);
        }
    }

    // The selection is set both on the preset and on every category. Row r becomes
    // "r,Pr,400+r,FM", so row 2 is stored as P2 at 402000000 Hz.
    Preset_Data Preset(int categories, int rows, int selection) {
        Preset_Data preset;
        preset.selection = selection;
        for (int c = 0; c < categories; ++c) {
            Cate_Data category;
            category.selection = selection;
            category.name = "Preset " + std::to_string(c);
            category.icon = "RADIO";
            category.chLines.push_back("CH No,Name,Frequency,Mode");
            for (int r = 0; r < rows; ++r)
                category.chLines.push_back(std::to_string(r) + ",P" + std::to_string(r) + "," +
                                           std::to_string(400 + r) + ",FM");
            preset.categories.push_back(category);
        }
        return preset;
    }

    // openBank is either the bank open in the editor or PresetAllBanks. The tests below show that
    // it decides where Add inserts new banks and which bank Overwrite replaces.
    clsPresetImportResult Import(std::vector<Preset_Data> presets, int openBank) {
        return ImportPresets(presets, document.Organisation(), document.Events(), openBank,
                             document.ReadOptions());
    }

    uint32_t FirstFrequency(int bank) {
        return document.Record(datKind::BasicCh, bank * 100).frequency;
    }

    // The first constructor argument is the destination, as in the ShippedPresets cases.
    CsvDocument document{1};
};

// Overwrite across all banks removes all five existing banks and leaves one bank per category. The
// bank name is padded with spaces to 16 characters.
TEST_F(PresetImport, OverwriteAllLeavesOnlyTheChosenCategories) {
    MakeBanks(5);
    clsPresetImportResult result = Import({Preset(1, 3, presetchoice::Overwrite)}, PresetAllBanks);
    EXPECT_EQ(document.Organisation().BankCount(), 1);
    EXPECT_EQ(document.Organisation().BankChCount(0), 3);
    EXPECT_EQ(result.imported, 3);
    datCh bank = document.Record(datKind::BasicBank, 0);
    EXPECT_EQ(bank.NameField(), "Preset 0        ");
    EXPECT_EQ(bank.icon, 13);
    datCh entry = document.Record(datKind::BasicCh, 2);
    EXPECT_EQ(entry.ShortNameText(), "P2");
    EXPECT_EQ(entry.frequency, 402000000u);

    // All rows refused: no bank at all.
    Preset_Data refused = Preset(1, 0, presetchoice::Overwrite);
    // The lone row at 0.1 is refused, so the category yields no bank. The earlier bank is still
    // overwritten, which leaves zero banks and one discarded row.
    refused.categories[0].chLines.push_back("0,X,0.1,FM");
    result = Import({refused}, PresetAllBanks);
    EXPECT_EQ(document.Organisation().BankCount(), 0);
    EXPECT_EQ(result.discarded, 1);
}

// Two categories are added after open bank 4, so they land at 5 and 6. The old banks 5 and 6 move
// to 7 and 8, which is why FirstFrequency(7) reads bank 5's 155 MHz, and the total becomes 9.
TEST_F(PresetImport, AddGoesAfterTheOpenBank) {
    MakeBanks(7);
    Import({Preset(2, 1, presetchoice::Add)}, 4);
    EXPECT_EQ(document.Organisation().BankCount(), 9);
    EXPECT_EQ(FirstFrequency(4), 154000000u);
    EXPECT_EQ(FirstFrequency(5), 400000000u);
    EXPECT_EQ(FirstFrequency(6), 400000000u);
    EXPECT_EQ(FirstFrequency(7), 155000000u) << "later banks are pushed back";
}

// Overwriting open bank 1 replaces only that bank. Banks 0 and 2 keep their 150 MHz and 152 MHz
// entries, and the count stays at 3.
TEST_F(PresetImport, OverwriteOneBankReplacesItInPlace) {
    MakeBanks(3);
    Import({Preset(1, 2, presetchoice::Overwrite)}, 1);
    EXPECT_EQ(document.Organisation().BankCount(), 3);
    EXPECT_EQ(FirstFrequency(0), 150000000u);
    EXPECT_EQ(FirstFrequency(1), 400000000u);
    EXPECT_EQ(FirstFrequency(2), 152000000u);
}

// Of 120 rows, 0 to 99 fill the bank. Row 100 (P100 at 500 MHz) is the one left out and named in
// the summary. Rows 101 to 119 are refused by their number and are not listed.
TEST_F(PresetImport, RoomIsCheckedForEntriesAndBanks) {
    clsPresetImportResult result = Import({Preset(1, 120, presetchoice::Add)}, PresetAllBanks);
    EXPECT_EQ(document.Organisation().BankChCount(0), 100);
    EXPECT_TRUE(result.NoRoom());
    // The row past the bank's room is named; the rows numbered above 100 are refused by
    // their number.
    EXPECT_EQ(result.leftOut, 1);
    ShowPresetSummary(result);
    EXPECT_EQ(document.Messages(),
              std::vector<std::string>{"Channel overflow.\nSome channels are not imported.\n"
                                       "Not imported (1 rows): 500.000000 P100"});

    // The first bank is there; 19 more fit, and the category without a bank is named.
    result = Import({Preset(20, 1, presetchoice::Add)}, PresetAllBanks);
    // The 20-category import adds 19 banks. The document then reports 20 banks and NoRoom, and one
    // category is left out.
    EXPECT_EQ(result.banks, 19);
    EXPECT_TRUE(result.NoRoom());
    EXPECT_EQ(result.leftOut, 1);
    EXPECT_EQ(document.Organisation().BankCount(), 20);
}

// The callback passed to RunPresetCommand gets the presets and may mark them. An empty one marks
// none, so nothing is imported and the summary reports that no data was found.
TEST_F(PresetImport, DialogClosedOrHeaderRefused) {
    testenv::TempFolder folder;
    testenv::writeFile(folder.file("a.sch"),
                       typeSection() + category("[CATEGORY0]", "C", "0,X,150,FM\r\n"));
    // Escape marks nothing: nothing is imported and the summary says so.
    RunPresetCommand(folder.path().string(), document.Organisation(), document.Events(),
                     PresetAllBanks, document.ReadOptions(),
                     [](std::vector<Preset_Data>&, bool) {});
    EXPECT_EQ(document.Messages(), std::vector<std::string>{"No channel data was found."});
    EXPECT_EQ(document.Organisation().BankCount(), 0);

    // The earlier message is cleared so the check below sees only this summary.
    document.Platform().messages.clear();
    Preset_Data bad = Preset(1, 1, presetchoice::Add);
    // Replacing the header line with one that lacks the expected columns gets the whole category
    // refused. The summary then reports a file error instead of counts.
    bad.categories[0].chLines[0] = "CH No,Freq";
    ShowPresetSummary(Import({bad}, PresetAllBanks));
    EXPECT_EQ(document.Messages(), std::vector<std::string>{"File error.\n\nIllegal data."});
}

// Every preset file we ship imports without a discarded or corrected row, in every
// destination it is meant for, and under a comma-decimal locale too.
TEST(ShippedPresets, EveryFileImportsCleanly) {
    // The shipped presets live in the data folder two levels above the test data folder.
    const std::filesystem::path data = testenv::dataFolder().parent_path().parent_path() / "data";
    struct Case {
        bool japanese;
        int destination;
        char decimal;
    } cases[] = {
        {false, 1, '.'}, {false, 5, '.'}, {false, 0, '.'}, {false, 2, ','}, {true, 0, '.'}};
    for (const Case& c : cases) {
        // The first four cases use the non-Japanese folder in destinations 1, 5, 0 and 2, the last
        // with a decimal comma. The fifth uses the Japanese folder in destination 0.
        const std::string folder = PresetFolder(data.string(), c.japanese);
        // ASSERT so that an empty folder cannot pass the loop below without testing anything.
        ASSERT_FALSE(PresetFiles(folder).empty()) << folder;
        for (const std::string& path : PresetFiles(folder)) {
            // A fresh document for each file makes every import start from the same state, with no
            // banks left over from the previous file.
            CsvDocument document(c.destination, c.decimal);
            Preset_Data preset;
            ASSERT_TRUE(ReadPreset(path, c.japanese, preset)) << path;
            // Overwrite across all banks means the result counts only this file's rows and
            // categories.
            preset.selection = presetchoice::Overwrite;
            size_t rows = 0;
            for (Cate_Data& category : preset.categories) {
                category.selection = presetchoice::Overwrite;
                rows += category.chLines.size() + category.progLines.size();
                // The first line of each non-empty block is its header, not a row. For example, 3
                // chLines and no progLines give 3 - 1 = 2 rows. Here !a + !b groups as (!a) +
                // (!b).
                rows -= !category.chLines.empty() + !category.progLines.empty();
            }
            clsPresetImportResult result =
                ImportPresets({preset}, document.Organisation(), document.Events(), PresetAllBanks,
                              document.ReadOptions(c.japanese));
            const std::string where = path + " destination " + std::to_string(c.destination);
            EXPECT_TRUE(result.headersAccepted) << where;
            EXPECT_EQ(result.discarded, 0) << where;
            EXPECT_EQ(result.corrected, 0) << where;
            EXPECT_FALSE(result.NoRoom()) << where;
            EXPECT_EQ(size_t(result.imported), rows) << where;
            // Every category is expected to become exactly one bank.
            EXPECT_EQ(result.banks, int(preset.categories.size())) << where;
        }
    }
}

TEST(ShippedPresets, JapaneseCategoryNamesBecomeHalfWidthKatakana) {
    const std::filesystem::path data = testenv::dataFolder().parent_path().parent_path() / "data";
    CsvDocument document(0);
    Preset_Data preset;
    ASSERT_TRUE(ReadPreset(PresetFolder(data.string(), true) + "/Japan.sch", true, preset));
    // Only the first category is explicitly marked Add here. The check reads the name of bank 0 in
    // the form the image stores it.
    preset.selection = preset.categories[0].selection = presetchoice::Add;
    ImportPresets({preset}, document.Organisation(), document.Events(), PresetAllBanks,
                  document.ReadOptions(true));
    EXPECT_EQ(document.Record(datKind::BasicBank, 0).NameField(),
              "\xB1\xCF\xC1\xAD\xB1 2m        ");
}

} // namespace
