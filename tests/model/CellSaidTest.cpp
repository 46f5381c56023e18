// What the cell logic says of an entry: text that is no value is not taken, and a value
// stored otherwise than typed says so, with what was typed and what was stored.

#include "FakeSheet.h"

#include "model/cmcFrequency.h"

#include <gtest/gtest.h>

namespace {

// Letters in or after a number make no value: nothing is stored, and the entry says so.
TEST(CellSaidTest, TextWithLettersInANumberIsNotTaken) {
    struct Case {
        int cellType;
        int logicId;
        int index;
        const char* typed;
    };
    const Case cases[] = {
        {CT_Conv, CL_Mch_Freq, 0, "14x"},          {CT_Conv, CL_Mch_Freq, 0, "1e2"},
        {CT_Conv, CL_Mch_Freq, 0, "146.5x2"},      {CT_Conv, CL_Mch_Freq, 0, "AIR"},
        {CT_Conv, CL_Mch_Offset_Freq, 0, "5k5"},   {CT_Conv, CL_Mch_Air_Freq, 0, "2280x"},
        {CT_Conv, CL_Mch_TSQL_Freq, 0, "88x"},     {CT_Cate, CL_CategoryOP_DirectKey, 0, "5a"},
        {CT_Null, CL_Common_RLINK_Address, 0, "1G"}, {CT_Conv, CL_Mch_Name_Num, 0, "1a"},
    };
    for (const Case& c : cases) {
        CellWorld world;
        world.Show(c.cellType, 0);
        const std::vector<uint8_t> before(world.image.Data(), world.image.Data() + ImageSize);
        const CellResult result = world.Type(c.logicId, c.index, c.typed);
        EXPECT_TRUE(result.notTaken) << c.typed;
        EXPECT_EQ(result.said, std::string(" Not taken: \"") + c.typed +
                                   "\" is not a value for this cell.");
        EXPECT_TRUE(std::equal(before.begin(), before.end(), world.image.Data())) << c.typed;
    }
    // The new row makes no channel of it either.
    CellWorld world;
    world.Show(CT_Conv, 0);
    EXPECT_TRUE(world.Type(CL_Mch_Freq, 2, "14x").notTaken);
    EXPECT_EQ(world.organisation.ChannelsOfGroup(0), 2);
}

// A unit after the number is read as that unit; the same value written another way says
// nothing.
TEST(CellSaidTest, AUnitAfterAFrequencyIsReadAsThatUnit) {
    for (const char* typed : {"146.52 MHz", "146520 kHz", "146.52M", "146520000 Hz", "146520k",
                              "0.14652 GHz", "146.52mhz", " 146.520000 "}) {
        CellWorld world;
        world.Show(CT_Conv, 0);
        const CellResult result = world.Type(CL_Mch_Freq, 0, typed);
        EXPECT_EQ(world.Load(datKind::Mch, 0).frequency, 146520000u) << typed;
        EXPECT_FALSE(result.notTaken) << typed;
        EXPECT_EQ(result.said, "") << typed;
    }
    EXPECT_EQ(ReadTypedHertz("2280 Hz"), 2280);
    EXPECT_FALSE(ReadTypedHertz("146.52 MHz x"));
    EXPECT_FALSE(ReadTypedHertz("MHz"));
    EXPECT_FALSE(ReadTypedHertz("1.2.3"));
}

// A value stored otherwise than typed says how, at once: limited to the range, moved to the
// nearest step or list value, characters the receiver cannot show, a name cut.
TEST(CellSaidTest, AStoredValueOtherThanTypedSaysWhatWasTypedAndWhatWasStored) {
    struct Case {
        int logicId;
        const char* typed;
        const char* said;
    };
    const Case cases[] = {
        {CL_Mch_Freq, "5000", " 5000 is above the receiver's range: stored 1300.000000"},
        {CL_Mch_Freq, "0.01", " 0.01 is below the receiver's range: stored 0.150000"},
        {CL_Mch_Freq, "136.9999", " 136.9999 → 137.000000 (nearest step)"},
        {CL_Mch_Freq, "146.5", ""}, // 146.500000 is the same value
        {CL_Mch_Offset_Freq, "199.995",
         " 199.995 is above the receiver's range: stored 159.997500"},
        {CL_Mch_Air_Freq, "2284", " 2284 → 2280 (nearest step)"},
        {CL_Mch_Air_Freq, "9000", " 9000 is above the receiver's range: stored 3000"},
        {CL_Mch_TSQL_Freq, "88", " 88 → 88.5 (nearest value of the list)"},
        {CL_Mch_TSQL_Freq, "88.5Hz", ""},
        {CL_Mch_Name_Name, "ABCDEFGHIJKLMNOPQRS",
         " ABCDEFGHIJKLMNOPQRS: name cut to 16 characters; stored ABCDEFGHIJKLMNOP"},
        {CL_Mch_Name_Name, "TOWER    ", ""}, // trailing blanks are the field's padding
        {CL_Mch_Name_Name, "caf\xC3\xA9", " \xC3\xA9: the receiver cannot show these "
                                          "characters; stored caf"},
    };
    for (const Case& c : cases) {
        CellWorld world;
        world.Show(CT_Conv, 0);
        const CellResult result = world.Type(c.logicId, 0, c.typed);
        EXPECT_EQ(result.said, c.said) << c.typed;
        EXPECT_FALSE(result.notTaken) << c.typed;
    }
}

// In the Japanese program kana are the receiver's own; kanji are not, and are named.
TEST(CellSaidTest, CharactersTheReceiverCannotShowAreNamedInTheProgramsLanguage) {
    CellWorld world(0);
    cmcGTex japanese;
    japanese.Attach(JapaneseTable());
    indCellDocument parts = world.logic->Document();
    parts.catalogue = &japanese;
    parts.japaneseNames = true;
    world.logic = std::make_unique<indCellLogic>(parts);
    world.Show(CT_Cate, 0);
    const CellResult result =
        world.Type(CL_CategoryOP_Name, 0, "\xE6\x9D\xB1\xE4\xBA\xAC\xE3\x82\xBF\xE3\x83\xAF\xE3\x83\xBC");
    EXPECT_EQ(result.said, " \xE6\x9D\xB1\xE4\xBA\xAC: 受信機はこの文字を表示できないため、"
                           "\xEF\xBE\x80\xEF\xBE\x9C\xEF\xBD\xB0 を記憶しました。");
    EXPECT_EQ(world.Query(CL_CategoryOP_Name, 0).text, "\xEF\xBE\x80\xEF\xBE\x9C\xEF\xBD\xB0");
    // A full-width name in kana alone is the receiver's form of the same letters: nothing
    // to say.
    EXPECT_EQ(world.Type(CL_CategoryOP_Name, 0, "\xE3\x82\xBF\xE3\x83\xAF\xE3\x83\xBC").said, "");
}

// Several cells given one value say it once, with the number of cells.
TEST(CellSaidTest, SeveralCellsSayTheirCountOnce) {
    CellWorld world;
    FillChannels(world, {5});
    world.Show(CT_Conv, 0);
    const CellResult result = world.Type(CL_Mch_Freq, 0, "1400", 0, 4);
    EXPECT_EQ(result.said, " 5 cells: 1400 is above the receiver's range: stored 1300.000000");
    for (int slot = 0; slot < 5; ++slot)
        EXPECT_EQ(world.Load(datKind::Mch, slot).frequency, 1300000000u);
}

// A range not in use starts with its low frequency: a key typed in its name goes there and
// says why; a name committed there is not taken.
TEST(CellSaidTest, AnUnusedRangeSaysItStartsWithItsLowFrequency) {
    CellWorld world;
    world.Show(CT_Prog, 0);
    ASSERT_FALSE(world.Load(datKind::PgSrch, 10).InUse());
    const CellResult key = world.Key(CL_PgSrch_Name, 10, '2');
    EXPECT_EQ(key.logicId, CL_PgSrch_Freq_Low);
    EXPECT_EQ(key.action, cellAction::OpenEditor);
    EXPECT_EQ(key.said, " A search range starts with its low frequency: type that first.");
    const CellResult name = world.Type(CL_PgSrch_Name, 10, "2M");
    EXPECT_TRUE(name.notTaken);
    EXPECT_NE(name.said.find("starts with its low frequency"), std::string::npos) << name.said;
    EXPECT_FALSE(world.Load(datKind::PgSrch, 10).InUse());
}

} // namespace
