// The recent files as Linux names them: "work/b.tcf" and "WORK/b.tcf" are two files. Each
// keeps its place in the File menu, shows its folder there, and opens itself.

#include "TaskWindow.h"

#include "sheet/cmcCellNames.h"
#include "sheet/view/cuiTree.h"

#include <QAction>
#include <QMenu>

#include <filesystem>

namespace {

class RecentFilesTask : public TaskWindow {
  protected:
    void SetUp() override {
        TaskWindow::SetUp();
        std::filesystem::remove_all(folder + "/work");
        std::filesystem::remove_all(folder + "/WORK");
        std::filesystem::create_directories(folder + "/work");
        std::filesystem::create_directories(folder + "/WORK");
        OpenAddress(FirstGroup());
    }
    std::string FirstGroup() {
        return "[St_CNBank]GI_Sheet_MemoryCH,Group " + std::to_string(form->Tree()->Groups().at(0));
    }
    // The first channel of the first group gets the frequency; then File > Save As...
    void SaveWithFrequency(const std::string& path, const std::string& frequency) {
        TypeInCell(Row(0), CL_Mch_Freq, frequency);
        platform.dialogs.scriptSave(path);
        Menu("File/Save As...");
        ASSERT_EQ(Main().FileName(), path);
    }
    // Clicks the File menu's recent file with the caption (a path holds the "/" that
    // Menu takes for a submenu).
    void ChooseRecent(const std::string& caption) {
        for (QAction* item : MenuItem("File")->menu()->actions())
            if (item->text().remove('&').toStdString() == caption) {
                ASSERT_TRUE(item->isEnabled()) << caption;
                item->trigger();
                Settle();
                return;
            }
        FAIL() << "no recent file " << caption;
    }
    // The captions of the File menu's recent files, in order.
    std::vector<std::string> RecentCaptions() {
        std::vector<std::string> captions;
        const QList<QAction*> items = MenuItem("File")->menu()->actions();
        for (int n = 1; n <= 10; ++n) {
            const std::string prefix = std::to_string(n) + " ";
            for (QAction* item : items) {
                const std::string text = item->text().remove('&').toStdString();
                if (item->isVisible() && item->isEnabled() && text.rfind(prefix, 0) == 0)
                    captions.push_back(text);
            }
        }
        return captions;
    }
};

TEST_F(RecentFilesTask, FilesInFoldersOfOtherLetterCaseStayApartAndOpenThemselves) {
    const std::string lower = folder + "/work/b.tcf";
    const std::string upper = folder + "/WORK/b.tcf";
    SaveWithFrequency(lower, "145");
    SaveWithFrequency(upper, "146.5");
    SaveWithFrequency(folder + "/work/a.tcf", "147");

    // The current folder is work/ again; both b.tcf show where they lie.
    EXPECT_EQ(RecentCaptions(), (std::vector<std::string>{"1 a.tcf", "2 " + upper, "3 " + lower}));

    ChooseRecent("3 " + lower);
    EXPECT_EQ(Main().FileName(), lower);
    OpenAddress(FirstGroup());
    EXPECT_EQ(Shown(Row(0), CL_Mch_Freq), "145.000000");
    EXPECT_EQ(RecentCaptions(), (std::vector<std::string>{"1 " + lower, "2 a.tcf", "3 " + upper}));

    ChooseRecent("3 " + upper);
    EXPECT_EQ(Main().FileName(), upper);
    OpenAddress(FirstGroup());
    EXPECT_EQ(Shown(Row(0), CL_Mch_Freq), "146.500000");
    EXPECT_EQ(Main().Modified(), 0);
}

} // namespace
