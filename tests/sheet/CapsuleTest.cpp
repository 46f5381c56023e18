/*
 * Checks the cell capsule and the names tables around it. It covers the repaint mask that decides
 * which cells a change to one cell reaches, copying and Reset, and the installed cell-logic
 * function that value and text queries run through. The last test checks that logic ids, cell
 * types, colours and charsets map between names and values in both directions.
 */
#include "sheet/cmcCellCapsule.h"

#include <gtest/gtest.h>

namespace {

// A cell with only its type, logic id and index set, the three things the repaint cases differ in.
cmcCellObj Bound(int type, int logic, int index) {
    cmcCellObj cell;
    cell.cellType = type;
    cell.logicId = logic;
    cell.index = index;
    return cell;
}

TEST(CapsuleTest, RepaintMaskBitsSelectCells) {
    // The changed cell every case is measured from: CT_Conv, CL_Mch_Freq, index 7.
    const cmcCellObj changed = Bound(CT_Conv, CL_Mch_Freq, 7);
    const cmcCellObj sameCell = Bound(CT_Conv, CL_Mch_Freq, 7);
    const cmcCellObj sameRow = Bound(CT_Conv, CL_Mch_Mode, 7);
    const cmcCellObj nextRow = Bound(CT_Conv, CL_Mch_Mode, 8);
    const cmcCellObj farRow = Bound(CT_Conv, CL_Mch_Freq, 3);
    const cmcCellObj otherType = Bound(CT_Amw, CL_AutoMWCH_Freq, 7);
    const cmcCellObj heading = Bound(CT_Conv, CL_None, 7);

    struct Case {
        int mask;
        const cmcCellObj& other;
        bool covered;
    };
    // Each case pairs one mask with a cell it must or must not reach. 0x00 reaches nothing and
    // 0xFF even reaches the heading. 0x01 reaches the identical cell but not another logic id in
    // the same row, and 0x04 reaches the same logic id at another index.
    const Case cases[] = {
        {0x00, sameCell, false}, {0x01, sameCell, true},   {0x01, sameRow, false},
        {0x02, heading, true},   {0x02, otherType, false}, {0x04, farRow, true},
        {0x04, sameRow, false},  {0x08, sameRow, true},    {0x08, otherType, true},
        {0x08, heading, false},  {0x10, nextRow, true},    {0x10, farRow, false},
        {0x10, heading, false},  {0x20, otherType, true},  {0x20, heading, false},
        {0x40, nextRow, true},   {0x40, farRow, false},    {0x80, farRow, true},
        {0x80, nextRow, false},  {0xFF, heading, true},
    };
    // Mask, logic id and index are streamed so that a failing case names itself.
    for (const Case& c : cases)
        EXPECT_EQ(cmcCellCapsule::RepaintCovers(c.mask, changed, c.other), c.covered)
            << "mask " << c.mask << " logic " << c.other.logicId << " index " << c.other.index;

    // "Bound" needs a cell type on the changed cell.
    const cmcCellObj untyped = Bound(CT_None, CL_Menu_File_New, 7);
    EXPECT_FALSE(cmcCellCapsule::RepaintCovers(0x08, untyped, sameRow));
}

TEST(CapsuleTest, ResetClearsAndCopiesAreIndependent) {
    cmcCellObj cell;
    cmcCellCapsule parent;
    cmcCellCapsule capsule;
    int repaints = 0;
    capsule.parentCapsule = &parent;
    capsule.cell = &cell;
    capsule.inputText = "145";
    capsule.stateFlags = cmcCellCapsule::ErrorMark;
    capsule.onRepaint = [&](cmcCellCapsule&, int) { ++repaints; };

    // A copy gets its own text but the same parent pointer, and a callable that still counts into
    // the captured repaints.
    cmcCellCapsule copy = capsule;
    copy.inputText += "0";
    EXPECT_EQ(capsule.inputText, "145");
    EXPECT_EQ(copy.parentCapsule, &parent);
    copy.onRepaint(copy, 1);
    EXPECT_EQ(repaints, 1);

    // Reset drops the pointers, the text, the flags and the callback together.
    capsule.Reset();
    EXPECT_EQ(capsule.parentCapsule, nullptr);
    EXPECT_EQ(capsule.cell, nullptr);
    EXPECT_TRUE(capsule.inputText.empty());
    EXPECT_EQ(capsule.stateFlags, 0u);
    EXPECT_FALSE(capsule.onRepaint);
}

TEST(CapsuleTest, QueriesGoThroughTheInstalledLogic) {
    // Every query runs the installed function until another is installed. This one doubles the key
    // code and writes "index:key" into the display text.
    cmcCellLogic::Install([](indActiveCell&, cmcCellCapsule& capsule, bool notify) {
        if (notify && capsule.onRepaint) capsule.onRepaint(capsule, 1);
        capsule.displayText =
            std::to_string(capsule.cell->index) + ":" + std::to_string(capsule.keyCode);
        return capsule.keyCode * 2;
    });
    ASSERT_TRUE(cmcCellLogic::IsInstalled());
    cmcCellObj cell = Bound(CT_Null, Flex0, 4);
    // QueryValue runs the logic for the cell with key code 21 and returns its result, 42.
    EXPECT_EQ(cmcCellLogic::QueryValue(cell, 21), 42);
    // The display text is built from the cell's index 4 and key code 3.
    EXPECT_EQ(cmcCellLogic::QueryDisplayText(cell, 3), "4:3");
    // Installing nullptr removes the logic, so later tests do not run this one.
    cmcCellLogic::Install(nullptr);
    EXPECT_FALSE(cmcCellLogic::IsInstalled());
}

TEST(CellNamesTest, NameTablesRoundTrip) {
    // Each name maps back to its own id, for every logic id and every cell type.
    for (int id = 0; id < LogicIdCount; ++id)
        EXPECT_EQ(FindLogicId(LogicIdName(id)), id);
    for (int type = 0; type < CellTypeCount; ++type)
        EXPECT_EQ(FindCellType(CellTypeName(type)), type);
    EXPECT_EQ(LogicIdCount, 202); // the receiver's 189 and thirteen of our own after them
    EXPECT_EQ(FindLogicId("CallSheet"), 55);
    EXPECT_EQ(FindLogicId("CL_Mch_Freq"), 102);
    EXPECT_EQ(FindLogicId("CL_Common_CLONE_COMMENT"), 188);
    // Lookups are case-sensitive, and each table knows only its own names: a cell type name is no
    // logic id, and the reverse.
    EXPECT_EQ(FindLogicId("cl_mch_freq"), -1);
    EXPECT_EQ(FindLogicId("CT_Conv"), -1);
    EXPECT_EQ(FindCellType("CL_Null"), -1);
    EXPECT_EQ(FindLogicId("CL_Menu_Clone_Trace"), 192);
    EXPECT_EQ(FindLogicId("CL_Menu_View_Language"), 193);
    EXPECT_EQ(FindLogicId("CL_Menu_Clone_Restore"), 195);
    EXPECT_EQ(FindLogicId("CL_Menu_File_Export_Other"), 197);
    EXPECT_EQ(FindLogicId("CL_PMenu_Sort"), 198);
    EXPECT_EQ(FindLogicId("CL_PMenu_FillSeries"), 200);
    EXPECT_EQ(FindLogicId("CL_Menu_Option_MoveDown"), 201);
    // The first id past the table has no name.
    EXPECT_EQ(LogicIdName(202), "");

    unsigned color = 0;
    EXPECT_TRUE(FindColor("clHightlightText", color));
    EXPECT_EQ(color, 0xFF00000Eu);
    EXPECT_TRUE(FindColor("clTeal", color));
    EXPECT_EQ(color, 0x00808000u);
    // Colour names must match whole: a trailing space fails.
    EXPECT_FALSE(FindColor("clTeal ", color));
    int value = 0;
    EXPECT_TRUE(FindCharset("OEM_CHARSET", value));
    EXPECT_EQ(value, 255);
    // Charset names must be given in full.
    EXPECT_FALSE(FindCharset("OEM", value));
}

} // namespace
