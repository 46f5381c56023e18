// Generated lists that meet each of the receiver's limits exactly and by one: the plan
// places every row, the import stores exactly the rows the plan promised, in the groups it
// named, and every other row carries its reason.

#include "CsvFixture.h"
#include "files/cmcOtherList.h"

#include <map>

namespace {

// A list of "Freq,Name,Group" rows, the rows of each label together, every frequency
// different and on the grid.
std::string listOf(const std::vector<std::pair<std::string, int>>& labels) {
    std::string text = "Freq,Name,Group\n";
    // The row counter runs on across labels, so each frequency is 150000000 plus 25000 per row
    // (row 4 gives 150100000), which keeps every frequency different and 25 kHz apart.
    int row = 0;
    for (const auto& [label, rows] : labels)
        for (int r = 0; r < rows; ++r, ++row)
            text += std::to_string(150000000 + row * 25000) + ",Row " + std::to_string(row) + "," +
                    label + "\n";
    return text;
}

// One row per label, so a count of labels gives that many one-channel groups; the category's group
// limit is reached while no group comes near its own name limit.
std::vector<std::pair<std::string, int>> labelsOfOne(int count) {
    std::vector<std::pair<std::string, int>> labels;
    for (int l = 0; l < count; ++l)
        labels.push_back({"L" + std::to_string(l), 1});
    return labels;
}

using GroupRows = std::vector<std::pair<std::string, int>>; // name, channels

// The groups of a category as the image holds them.
GroupRows groupsOf(CsvDocument& document, int category) {
    cmcOrganisation& organisation = document.Organisation();
    GroupRows groups;
    // Groups are taken from first to last of the category, inclusive, in the same order as
    // plannedGroups lists them, so the two vectors compare element by element.
    for (int g = organisation.FirstGroupOfCategory(category);
         g <= organisation.LastGroupOfCategory(category); ++g)
        groups.push_back({CsvTrimRight(document.Record(datKind::Group, g).NameField()),
                          organisation.ChannelsOfGroup(g)});
    return groups;
}

GroupRows plannedGroups(const clsOtherPlan& plan) {
    GroupRows groups;
    for (const clsOtherGroup& group : plan.stored)
        groups.push_back({group.name, group.rows});
    return groups;
}

// The reasons of the rows left out, counted.
std::map<std::string, int> reasonsOf(const clsOtherPlan& plan) {
    // Imported rows are skipped; a left-out row must carry exactly one note, and notes are counted
    // by their text, so two rows left out for one reason give that text the count 2.
    std::map<std::string, int> reasons;
    for (const clsOtherPlanRow& row : plan.rows) {
        if (row.imported) continue;
        EXPECT_EQ(row.notes.size(), 1u) << row.line;
        if (!row.notes.empty()) ++reasons[OtherNoteText(row.notes.back())];
    }
    return reasons;
}

// Imports the plan and checks the promise: what was stored is what the plan said.
void importAsPlanned(CsvDocument& document, const clsOtherPlan& plan,
                     const clsOtherTarget& target) {
    // NoRoom set here would mean the import met a limit the plan did not foresee, and a nonzero
    // discarded count would mean rows dropped beyond the plan's promise.
    const clsCsvImportResult result = OtherImportLines(plan, target, document.Organisation(),
                                                       document.Events(), document.ReadOptions());
    EXPECT_TRUE(result.accepted);
    EXPECT_EQ(result.imported, plan.importable);
    EXPECT_FALSE(result.NoRoom()) << "the import met a limit the plan did not";
    EXPECT_EQ(result.discarded, 0);
}

// No map is applied: the mapping OtherReadText finds is used as it stands, and a read error is
// reported while the plan is still made.
clsOtherPlan planOf(CsvDocument& document, const std::string& text, const clsOtherTarget& target) {
    const clsOtherRead read = OtherReadText(text, otherformat::Auto);
    EXPECT_EQ(read.error, "");
    return OtherPlan(read.table, read.mapping, document.ReadOptions(), document.Organisation(),
                     target);
}

} // namespace

TEST(OtherLimits, NewGroupsMeetEveryLimitExactlyAndByOne) {
    // Free room is measured on a throwaway document, which is valid because each case below starts
    // from its own fresh CsvDocument with the same channels.
    const int free = [] {
        CsvDocument document;
        return cmcOrganisation::MaxChannels - document.Organisation().TotalChannels();
    }();
    // Labels spread over groups of 100 so that only the memory is met.
    auto filling = [](int rows) {
        // Each label takes at most 100 rows; 250 rows give M0 100, M1 100 and M2 50.
        std::vector<std::pair<std::string, int>> labels;
        for (int l = 0; rows > 0; ++l, rows -= 100)
            labels.push_back({"M" + std::to_string(l), std::min(rows, 100)});
        return labels;
    };
    struct Case {
        const char* what;
        std::vector<std::pair<std::string, int>> labels;
        GroupRows groups; // empty: not compared
        int stored;
        std::map<std::string, int> reasons;
    };
    // By the expected groups, a group holds 100 names: 101 rows of "Air" become "Air" 100 and "Air
    // 2" 1. A 17-letter label is cut to 16, and the numbered group shortens its base to 14 so that
    // " 2" still fits in 16.
    const Case cases[] = {
        {"a group's names exactly", {{"Air", 100}}, {{"Air", 100}}, 100, {}},
        {"a group's names by one", {{"Air", 101}}, {{"Air", 100}, {"Air 2", 1}}, 101, {}},
        {"a tag of 508 rows",
         {{"Military", 508}},
         {{"Military", 100},
          {"Military 2", 100},
          {"Military 3", 100},
          {"Military 4", 100},
          {"Military 5", 100},
          {"Military 6", 8}},
         508,
         {}},
        {"the number kept within the name's length",
         {{"ABCDEFGHIJKLMNOPQ", 101}},
         {{"ABCDEFGHIJKLMNOP", 100}, {"ABCDEFGHIJKLMN 2", 1}},
         101,
         {}},
        {"labels that come out alike are numbered",
         {{"\xE9\x96\xA2\xE6\x9D\xB1", 1}, {"\xE9\x96\xA2\xE8\xA5\xBF", 1}, {"", 1}}, // 関東, 関西
         {{"Group", 1}, {"Group 2", 1}, {"Group 3", 1}},
         3,
         {}},
        {"a category's groups exactly", labelsOfOne(100), {}, 100, {}},
        {"a category's groups by one",
         labelsOfOne(101),
         {},
         100,
         {{"not imported: no room for another group in the category", 1}}},
        {"the memory exactly", filling(free), {}, free, {}},
        {"the memory by one", filling(free + 1), {}, free, {{"not imported: memory full", 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CsvDocument document;
        clsOtherTarget target;
        target.categoryName = "List";
        const clsOtherPlan plan = planOf(document, listOf(c.labels), target);
        EXPECT_EQ(plan.importable, c.stored);
        // Every row left out must be left out for lack of room, not for bad data.
        EXPECT_EQ(plan.noRoom, plan.leftOut);
        EXPECT_EQ(reasonsOf(plan), c.reasons);
        if (!c.groups.empty()) {
            EXPECT_EQ(plannedGroups(plan), c.groups);
        }
        // The index of the category the import adds is the count before it, since the assertion
        // after the import expects exactly one more category.
        const int category = document.Organisation().CategoryCount();
        importAsPlanned(document, plan, target);
        ASSERT_EQ(document.Organisation().CategoryCount(), category + 1);
        EXPECT_EQ(groupsOf(document, category), plannedGroups(plan));
    }
}

TEST(OtherLimits, AnExistingGroupTakesRowsUpToItsRoom) {
    // Room is the name limit less the count recounted for group 0, the group the target below
    // fills.
    const int room = [] {
        CsvDocument document;
        document.Organisation().RecountNames(0);
        return cmcOrganisation::MaxNamesPerGroup - document.Organisation().NameCount();
    }();
    clsOtherTarget into;
    // newGroups false sends every row into the existing group 0 instead of new groups.
    into.newGroups = false;
    into.group = 0;
    // An extra of 0 meets the group's room exactly and an extra of 1 passes it by one; in both
    // cases room rows are stored, and the extra row alone carries "group full".
    for (int extra : {0, 1}) {
        CsvDocument fresh;
        const clsOtherPlan plan = planOf(fresh, listOf({{"A", room + extra}}), into);
        EXPECT_EQ(plan.importable, room) << extra;
        EXPECT_EQ(reasonsOf(plan), (extra ? std::map<std::string, int>{{"not imported: group full", 1}}
                                          : std::map<std::string, int>{}));
        // Group 0 must grow by exactly room channels whether or not a row was left out.
        const int before = fresh.Organisation().ChannelsOfGroup(0);
        importAsPlanned(fresh, plan, into);
        EXPECT_EQ(fresh.Organisation().ChannelsOfGroup(0), before + room);
    }

    // With the memory nearly full the memory is met first.
    CsvDocument document;
    cmcOrganisation& organisation = document.Organisation();
    clsOtherTarget newGroups;
    // 1550 rows in sixteen new groups bring the memory close to full; the assertion after the
    // import makes sure the free channels are then fewer than the group's room, so the memory
    // limit is met first.
    const clsOtherPlan filler = planOf(document, listOf({{"A", 100}, {"B", 100}, {"C", 100},
                                                         {"D", 100}, {"E", 100}, {"F", 100},
                                                         {"G", 100}, {"H", 100}, {"I", 100},
                                                         {"J", 100}, {"K", 100}, {"L", 100},
                                                         {"M", 100}, {"N", 100}, {"O", 100},
                                                         {"P", 50}}),
                                       newGroups);
    importAsPlanned(document, filler, newGroups);
    const int free = cmcOrganisation::MaxChannels - organisation.TotalChannels();
    ASSERT_LT(free, room);
    // With free + 1 rows, free are stored and one is left out as memory full, after which the
    // total must equal MaxChannels.
    const clsOtherPlan plan = planOf(document, listOf({{"A", free + 1}}), into);
    EXPECT_EQ(plan.importable, free);
    EXPECT_EQ(reasonsOf(plan), (std::map<std::string, int>{{"not imported: memory full", 1}}));
    importAsPlanned(document, plan, into);
    EXPECT_EQ(organisation.TotalChannels(), cmcOrganisation::MaxChannels);
}

TEST(OtherLimits, NoRoomForACategoryLeavesEveryRowOutWithItsReason) {
    CsvDocument document;
    cmcOrganisation& organisation = document.Organisation();
    // Event 9 is sent until the category count stands one below MaxCategories; the assertion after
    // one further send checks that the limit is reached.
    while (organisation.CategoryCount() < cmcOrganisation::MaxCategories - 1)
        document.Events().Send(9, 0, organisation.CategoryCount());
    clsOtherTarget target;
    const std::string list = listOf({{"A", 2}});
    // At one below the limit the plan may still create its category, so both rows count as
    // importable.
    EXPECT_EQ(planOf(document, list, target).importable, 2) << "the last category is free";
    document.Events().Send(9, 0, organisation.CategoryCount());
    ASSERT_EQ(organisation.CategoryCount(), cmcOrganisation::MaxCategories);
    // At the limit both rows are left out with the category reason, and the summary reports the 2
    // rows that found no room.
    const clsOtherPlan plan = planOf(document, list, target);
    EXPECT_EQ(plan.importable, 0);
    EXPECT_EQ(reasonsOf(plan),
              (std::map<std::string, int>{{"not imported: no room for another category", 2}}));
    EXPECT_NE(OtherSummaryText(plan, target).find("no room on the receiver for 2"),
              std::string::npos);
}
