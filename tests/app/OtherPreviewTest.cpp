/*
 * Drives the import preview for a free-form list through its column, placement and format choices,
 * then checks that the plan it shows is what the import stores. Each test builds a fresh
 * CsvDocument and passes its read options and organisation to indOtherPreview, together with the
 * text, the string "list", and the index of the open group (-1 for none). The preview's Plan is
 * read again after each choice. OtherImportLines then stores rows from that same plan and target
 * into the document's organisation.
 */
#include "app/indOtherImport.h"
#include "files/CsvFixture.h"

#include <gtest/gtest.h>

namespace {

// The list is semicolon-separated with CRLF line ends and a header, and its frequencies are in
// hertz. The second row's value is over fourteen billion and is expected to show but not import.
const std::string HertzList = "Where;Hz;What\r\nPort;156800000;Ch 16\r\nHills;14230000000;Far\r\n";

} // namespace

// A list whose frequency column the user picks: nothing to import until then, the unit
// guessed from the values, and the choice found again for the next file with that header.
TEST(OtherPreview, ChosenColumnsAreRememberedPerHeader) {
    CsvDocument document;
    {
        // Until a frequency column is picked, the rows already appear, but none is marked imported
        // and CanImport stays false.
        indOtherPreview preview(HertzList, "list", document.ReadOptions(),
                                document.Organisation(), -1);
        ASSERT_EQ(preview.Error(), "");
        EXPECT_EQ(preview.Format(), otherformat::Columns);
        EXPECT_FALSE(preview.CanImport());
        ASSERT_EQ(preview.Plan().rows.size(), 2u) << "the rows show before a column is picked";
        EXPECT_FALSE(preview.Plan().rows[0].imported);
        // Columns count from zero, so 1 is the Hz column and 2 the What column.
        preview.SetColumn(OtherField::Frequency, 1);
        preview.SetColumn(OtherField::Name, 2);
        EXPECT_EQ(preview.Mapping().unit, OtherUnit::Hz);
        ASSERT_EQ(preview.Plan().rows.size(), 2u);
        EXPECT_EQ(preview.Plan().rows[0].hertz, 156800000u);
        EXPECT_EQ(preview.Plan().rows[0].name, "Ch 16");
        EXPECT_FALSE(preview.Plan().rows[1].imported);
        EXPECT_TRUE(preview.CanImport());
        // The choice is keyed on the header line, as the next preview shows.
        preview.RememberMapping();
    }
    // This header differs only in letter case and uses LF line ends, yet the stored columns and
    // unit come back.
    indOtherPreview again("WHERE;hz;what\nQuay;156650000;Ch 14\n", "list", document.ReadOptions(),
                          document.Organisation(), -1);
    EXPECT_EQ(again.Mapping()[OtherField::Frequency], 1);
    EXPECT_EQ(again.Mapping()[OtherField::Name], 2);
    EXPECT_EQ(again.Mapping().unit, OtherUnit::Hz);
    EXPECT_TRUE(again.CanImport());

    // This header names MHz in its second column, so it counts as a different header and no
    // columns are recalled.
    indOtherPreview other("Where;MHz;What\nQuay;156.65;Ch 14\n", "list", document.ReadOptions(),
                          document.Organisation(), -1);
    EXPECT_EQ(other.Mapping()[OtherField::Name], -1) << "another header starts afresh";
}

TEST(OtherPreview, PlacementsFollowTheOpenSheetAndFormatsCanBeForced) {
    CsvDocument document;
    // With -1 no group is open. The default is therefore new groups, the open-group choice is not
    // offered, and asking for it leaves the placement unchanged.
    indOtherPreview closed(HertzList, "list", document.ReadOptions(), document.Organisation(), -1);
    EXPECT_EQ(closed.Placement(), indOtherPreview::Place::NewGroups);
    EXPECT_FALSE(closed.Offers(indOtherPreview::Place::OpenGroup));
    closed.SetPlacement(indOtherPreview::Place::OpenGroup);
    EXPECT_EQ(closed.Placement(), indOtherPreview::Place::NewGroups);
    // Placing after the last channel targets the organisation's last existing group rather than
    // new groups.
    closed.SetPlacement(indOtherPreview::Place::LastChannel);
    EXPECT_FALSE(closed.Target().newGroups);
    EXPECT_EQ(closed.Target().group, document.Organisation().GroupCount() - 1);

    // With group 0 open, the open group becomes the default target.
    indOtherPreview open(HertzList, "list", document.ReadOptions(), document.Organisation(), 0);
    EXPECT_EQ(open.Placement(), indOtherPreview::Place::OpenGroup);
    EXPECT_EQ(open.Target().group, 0);

    // Forcing the generic format on this list finds no frequency. The preview then reports the
    // catalogue key as its error, plans no rows and cannot import.
    open.SetFormat(otherformat::Generic);
    EXPECT_EQ(open.Error(), "GI_Mess_Other_NoFrequency");
    EXPECT_FALSE(open.CanImport());
    EXPECT_TRUE(open.Plan().rows.empty());
}

// The preview is the plan the import stores: a choice of placement plans the rows again
// against that place's room, and Import stores exactly the rows shown as imported.
TEST(OtherPreview, EachPlacementShowsThePlanItsImportStores) {
    // Builds 150 rows starting at 150 MHz in 25 kHz steps, all tagged Tower, then one
    // zero-frequency row. Row 98 is 150000000 + 98 * 25000 = 152450000 Hz, shown as "152.450000".
    std::string list = "Freq;Name;Tag\n";
    for (int r = 0; r < 150; ++r)
        list += std::to_string(150000000 + r * 25000) + ";Row " + std::to_string(r) + ";Tower\n";
    list += "0;Empty;Tower\n";
    struct Case {
        indOtherPreview::Place place;
        int stored;
        std::string lastGroup; // of the last row shown as imported
        std::string firstReason;
    };
    // New groups take all 150 rows, the last going to "Tower 2". The open group "Initial" takes
    // 98, so Row 98 is the first refused row, and its last note gives the reason.
    const Case cases[] = {
        {indOtherPreview::Place::NewGroups, 150, "Tower 2", ""},
        {indOtherPreview::Place::OpenGroup, 98, "Initial", "not imported: group full"},
    };
    for (const Case& c : cases) {
        CsvDocument document;
        // Each case starts from a new document, so rows stored by the first case cannot use up
        // room in the second.
        indOtherPreview preview(list, "list", document.ReadOptions(), document.Organisation(), 0);
        preview.SetPlacement(c.place);
        const clsOtherPlan& plan = preview.Plan();
        EXPECT_EQ(plan.importable, c.stored);
        EXPECT_EQ(plan.empty, 1) << "a zero frequency is an empty slot";
        std::string lastGroup, firstReason;
        for (const clsOtherPlanRow& row : plan.rows) {
            if (row.imported) lastGroup = preview.GroupOf(row);
            // Empty rows are skipped, so only a refused row can supply the first reason.
            if (!row.imported && !row.empty && firstReason.empty()) {
                firstReason = OtherNoteText(row.notes.back());
                EXPECT_EQ(row.frequency, "152.450000");
                EXPECT_EQ(row.listedName, "Row 98");
            }
        }
        EXPECT_EQ(lastGroup, c.lastGroup);
        EXPECT_EQ(firstReason, c.firstReason);
        ASSERT_TRUE(preview.CanImport());
        // The import takes the very plan and target the preview showed and must store exactly its
        // importable count.
        const clsCsvImportResult result =
            OtherImportLines(plan, preview.Target(), document.Organisation(), document.Events(),
                             document.ReadOptions());
        EXPECT_EQ(result.imported, c.stored);
        EXPECT_FALSE(result.NoRoom());
    }
}
