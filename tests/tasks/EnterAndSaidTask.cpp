// Typing down a column with Enter, and what the window says when it stores something other
// than what was typed: in the status bar at once, and to a screen reader.

#include "TaskWindow.h"

#include "model/cmcOrganisation.h"
#include "model/datCh.h"
#include "sheet/cmcCellNames.h"
#include "sheet/view/cuiAnnounce.h"
#include "sheet/view/cuiTree.h"

#include <QAccessible>

namespace {

std::vector<std::string>* described = nullptr;

// What a screen reader hears as a cell's new description.
void Hear(QAccessibleEvent* event) {
    if (!described || event->type() != QAccessible::DescriptionChanged) return;
    if (QAccessibleInterface* cell = event->accessibleInterface())
        described->push_back(cell->text(QAccessible::Description).toStdString());
}

class EnterAndSaidTask : public TaskWindow {
  protected:
    void SetUp() override {
        TaskWindow::SetUp();
        described = &heard;
        cuiSetAnnounceWitness(Hear);
        OpenAddress("[St_CNBank]GI_Sheet_MemoryCH,Group " +
                    std::to_string(form->Tree()->Groups().at(0)));
    }
    void TearDown() override {
        cuiSetAnnounceWitness(nullptr);
        described = nullptr;
        TaskWindow::TearDown();
    }
    uint32_t Frequency(int record) {
        datCh channel = Main().Organisation().Record();
        channel.Load(datKind::Mch, Main().Organisation().FirstChannelOfGroup(0) + record);
        return channel.frequency;
    }

    std::vector<std::string> heard;
};

// Four frequencies typed on the New row, each with Enter: four channels, not one.
TEST_F(EnterAndSaidTask, EnterOnTheNewRowGoesOnToTheNextNewRow) {
    const int count = Main().Organisation().ChannelsOfGroup(0);
    ASSERT_TRUE(Click(Row(count), CL_Mch_Freq));
    for (const char* typed : {"146.1", "146.2", "146.3", "146.4"}) {
        Type(typed);
        Key(Qt::Key_Return);
        Settle();
    }
    ASSERT_EQ(Main().Organisation().ChannelsOfGroup(0), count + 4);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(Frequency(count + i), 146100000u + 100000u * uint32_t(i));
    EXPECT_EQ(Sheet().CurrentRow(), Row(count + 4));
    EXPECT_EQ(DocumentFault(), "");
}

// Elsewhere Enter moves down as the option says; switched off it keeps the cursor, and the
// choice is remembered in the settings.
TEST_F(EnterAndSaidTask, MoveDownAfterEnterIsAnOptionThatIsRemembered) {
    ASSERT_TRUE(MenuItem("Option/Move Down After Enter")->isChecked());
    TypeInCell(Row(0), CL_Mch_Freq, "146");
    EXPECT_EQ(Sheet().CurrentRow(), Row(1));

    Menu("Option/Move Down After Enter");
    EXPECT_FALSE(MenuItem("Option/Move Down After Enter")->isChecked());
    EXPECT_EQ(platform.settings.readInt(SettingsScope::User, "Option", "MoveDownAfterEnter"), 0);
    TypeInCell(Row(0), CL_Mch_Freq, "147");
    EXPECT_EQ(Sheet().CurrentRow(), Row(0));
    EXPECT_EQ(Frequency(0), 147000000u);
}

// A value stored otherwise than typed says so at commit, with both values, in the status
// bar and as the cell's description a screen reader hears; formatting alone says nothing.
TEST_F(EnterAndSaidTask, AChangedValueIsSaidAtOnce) {
    Menu("Option/Move Down After Enter"); // the cursor stays on the cell typed into
    const std::string above = "5000 is above the receiver's range: stored 1300.000000";
    TypeInCell(Row(0), CL_Mch_Freq, "5000");
    EXPECT_NE(StatusText().find(above), std::string::npos) << StatusText();
    ASSERT_FALSE(heard.empty());
    EXPECT_NE(heard.back().find(above), std::string::npos) << heard.back();

    TypeInCell(Row(0), CL_Mch_Freq, "136.9999");
    EXPECT_NE(StatusText().find("136.9999 → 137.000000 (nearest step)"), std::string::npos)
        << StatusText();

    TypeInCell(Row(0), CL_Mch_Freq, "146.5");
    EXPECT_EQ(QString::fromStdString(StatusText()).trimmed(), "");

    TypeInCell(Row(0), CL_Mch_Freq, "14x");
    EXPECT_NE(StatusText().find("Not taken: \"14x\""), std::string::npos) << StatusText();
    EXPECT_EQ(Frequency(0), 146500000u);
}

// The reason of a mark shows when a value is committed, not on the next visit: typing
// clears the status bar, and the commit says why the cell is marked.
TEST_F(EnterAndSaidTask, AMarksReasonShowsAtCommit) {
    Menu("Option/Move Down After Enter");
    // A channel beyond the receiver's range, as a file from elsewhere may bring it.
    cmcOrganisation& organisation = Main().Organisation();
    datCh channel = organisation.Record();
    channel.Load(datKind::Mch, organisation.FirstChannelOfGroup(0));
    channel.frequency = 3500000000u;
    channel.Store(datKind::Mch, channel.index);
    Sheet().Grid().UpdateAll();
    TypeInCell(Row(0), CL_Mch_Freq, "14x");
    const std::string why = "Error: the frequency is above the receiver's range";
    EXPECT_NE(StatusText().find("Not taken: \"14x\""), std::string::npos) << StatusText();
    EXPECT_NE(StatusText().find(why), std::string::npos) << StatusText();
    ASSERT_FALSE(heard.empty());
    EXPECT_NE(heard.back().find(why), std::string::npos) << heard.back();
}

} // namespace
