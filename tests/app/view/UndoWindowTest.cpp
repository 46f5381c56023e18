/*
 * Drives the main window with real key presses to check Undo and Redo. The tests delete a block of
 * channels that share a name, undo the deletion from another sheet, redo it with either key, and
 * leave Ctrl+Z to a cell editor that is open. The fixture builds the fake platform, the process
 * and the form, in that member order, and the form is made from the process's main object. Each
 * test first calls LoadNameBlock to get a known group and an empty undo history. Keys go to
 * whichever widget holds focus, so every step depends on where focus is.
 */
#include "ViewTestSupport.h"

#include "app/indMain.h"
#include "app/indProcess.h"
#include "app/view/TForm1.h"
#include "events/cmcEvMan.h"
#include "events/cmcEvents.h"
#include "model/cmcOrganisation.h"
#include "model/datCh.h"
#include "platform/fake/cmcFakePlatform.h"
#include "sheet/view/cuiSheet.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// These are sheet addresses in the form OpenSheet takes them; the first test compares
// sheet().Address() with GroupSheet after the undo, so the text must match exactly.
const std::string GroupSheet = "[St_CNBank]GI_Sheet_MemoryCH,Group 0";
const std::string CategorySheet = "[St_ChNew]GI_Sheet_CategoryOp,CategoryOp";

class UndoWindowTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { EnsureTestApplication(); }

    // Waits until the form is the active window, because Key sends each click to the focus widget
    // inside it.
    UndoWindowTest() {
        form.resize(1000, 600);
        form.ShowWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&form));
    }

    indMain& main() { return process.Main(); }
    cmcOrganisation& org() { return main().Organisation(); }
    cuiSheet& sheet() { return *form.Sheet(); }
    // The grid starts with FixedRows() header rows, so record 0 sits at row FixedRows().
    int DataRow(int record) { return sheet().Grid().FixedRows() + record; }
    // Scans every layout column on the given row for the cell that shows logicId; returns -1 when
    // no column does.
    int ColumnOf(int logicId, int row) {
        for (int column = 0; column < sheet().Layout().Columns(); ++column)
            if (sheet().CellAt(column, row).logicId == logicId) return column;
        return -1;
    }
    // Loads a copy of the record model at group 0's first channel plus position, so positions
    // count from the start of the group.
    datCh Channel(int position) {
        datCh record = org().Record();
        record.Load(datKind::Mch, org().FirstChannelOfGroup(0) + position);
        return record;
    }
    // Falls back to the form when no widget has focus, so the key click always has a target.
    void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QWidget* target = QApplication::focusWidget();
        QTest::keyClick(target ? target : &form, key, modifiers);
    }

    // Group 0 with four channels whose first two share one name, as a loaded document.
    void LoadNameBlock() {
        while (org().ChannelsOfGroup(0) < 4)
            main().Events().Send(ev::InsertChannel, 0, org().ChannelsOfGroup(0));
        // Giving channel 1 the name index of channel 0 makes the two one name block, which the
        // first test then deletes as a whole.
        datCh second = Channel(1);
        second.nameIndex = Channel(0).nameIndex;
        second.StoreAndReload();
        main().UndoCommands().Reset(); // the document as opened: no steps before it
        main().MarkSaved();
        main().OpenSheet(GroupSheet);
        sheet().Grid().setFocus();
    }

    // Members are built in declaration order, so the process exists before the form that takes its
    // Main(), and they are destroyed in reverse.
    cmcFakePlatform platform;
    indProcess process;
    TForm1 form{process.Main()};
};

TEST_F(UndoWindowTest, CtrlZAfterDeletingANameBlockRestoresItAndReopensTheSheetThere) {
    LoadNameBlock();
    const uint32_t third = Channel(2).frequency;
    const int nameColumn = ColumnOf(CL_Mch_Name_Name, DataRow(0));
    ASSERT_TRUE(sheet().MoveTo(nameColumn, DataRow(0)));
    ASSERT_TRUE(sheet().IsMarked(nameColumn, DataRow(1))) << "the name's block";
    // Supplies the Ok answer for the question that Delete raises before it removes the marked
    // block.
    platform.messages.script({answer::Ok});
    Key(Qt::Key_Delete);
    // Four channels less the two-channel block leaves 2.
    ASSERT_EQ(org().ChannelsOfGroup(0), 2);
    EXPECT_EQ(form.UndoItem()->text().toStdString(), "&Undo Delete");
    EXPECT_EQ(form.UndoItem()->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Z));

    main().OpenSheet(CategorySheet); // the user looks elsewhere
    // Focus returns to the form so that the Ctrl+Z below reaches the window's Undo item and not
    // another widget.
    form.activateWindow();
    Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(org().ChannelsOfGroup(0), 4);
    EXPECT_EQ(Channel(1).nameIndex, Channel(0).nameIndex) << "the two channels share a name";
    EXPECT_EQ(Channel(2).frequency, third);
    ASSERT_NE(form.Sheet(), nullptr);
    EXPECT_EQ(sheet().Address(), GroupSheet);
    EXPECT_EQ(sheet().CurrentRow(), DataRow(0));
    // Modified drops back to 0 because the undone delete was the only step after MarkSaved.
    EXPECT_EQ(main().Modified(), 0);
    EXPECT_FALSE(form.UndoItem()->isEnabled());
    EXPECT_TRUE(form.RedoItem()->isEnabled());
    EXPECT_EQ(form.RedoItem()->text().toStdString(), "&Redo Delete");

    // Both redo keys.
    Key(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(org().ChannelsOfGroup(0), 2);
    // Ctrl+Z then undoes once more and Ctrl+Y redoes, so the group ends at two channels and the
    // document is modified again.
    Key(Qt::Key_Z, Qt::ControlModifier);
    Key(Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(org().ChannelsOfGroup(0), 2);
    EXPECT_EQ(main().Modified(), 1);
}

// The delete leaves three channels and one undo step, which the later Ctrl+Z must not touch.
TEST_F(UndoWindowTest, CtrlZWhileTypingInACellIsTheEditorsOwn) {
    LoadNameBlock();
    const int row = DataRow(3);
    ASSERT_TRUE(sheet().MoveTo(ColumnOf(CL_Mch_Freq, row), row));
    platform.messages.script({answer::Ok});
    Key(Qt::Key_Delete);
    ASSERT_EQ(org().ChannelsOfGroup(0), 3);

    ASSERT_TRUE(sheet().MoveTo(ColumnOf(CL_Mch_Freq, DataRow(0)), DataRow(0)));
    // Typing digits opens the cell editor on the frequency cell.
    Key(Qt::Key_1);
    Key(Qt::Key_4);
    ASSERT_TRUE(sheet().EditorOpen());
    // The editor takes this key itself: it stays open, and the window's undo history still holds
    // the deletion.
    Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_TRUE(sheet().EditorOpen());
    EXPECT_EQ(org().ChannelsOfGroup(0), 3) << "the deletion stays";
    EXPECT_TRUE(main().UndoCommands().CanUndo());
}

TEST_F(UndoWindowTest, TheEditMenuLeadsWithUndoAndRedo) {
    LoadNameBlock();
    QMenu* edit = form.EditMenu();
    // Emitting aboutToShow lets the form build the menu before the test reads its actions.
    emit edit->aboutToShow();
    ASSERT_GE(edit->actions().size(), 3);
    EXPECT_EQ(edit->actions()[0], form.UndoItem());
    EXPECT_EQ(edit->actions()[1], form.RedoItem());
    EXPECT_TRUE(edit->actions()[2]->isSeparator());
    EXPECT_FALSE(form.UndoItem()->isEnabled());
    EXPECT_EQ(form.UndoItem()->text().toStdString(), "&Undo");
    EXPECT_GT(edit->actions().size(), 3) << "the sheet's own items follow";
}

} // namespace
