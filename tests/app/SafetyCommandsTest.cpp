// The Clone menu's switches around a write, its serial trace, and File > Compare with...,
// run through their menu cells as the main menu runs them.

#include "AppTestSupport.h"

#include "app/indCloneSafety.h"
#include "app/indDocumentFile.h"
#include "clone/cmcSerialTrace.h"
#include "model/cmcMemoryMap.h"
#include "model/indCellLogic.h"
#include "sheet/cmcCellNames.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>

namespace {

using testenv::TempFolder;

// Runs the program's menu cells the way the main menu does, on a fake platform in a temporary
// folder. The destructor switches the serial trace off because it is switched through a static
// call and would otherwise stay on into the next test.
class SafetyCommandsTest : public ::testing::Test {
  protected:
    // program is built from platform and folder, which are declared before it and so are
    // constructed first.
    SafetyCommandsTest() : program(platform, folder) {}
    ~SafetyCommandsTest() override { cmcSerialTrace::SwitchTo(nullptr); }

    // The item's state as the menu shows it (checked, disabled), after running it when asked.
    struct ItemState {
        bool checked;
        bool disabled;
    };
    // A cell of no type carries only the logic id. With key code 0 the item is not run, Enter runs
    // it, and either way the flags the logic leaves on the cell are read back.
    ItemState Item(int logicId, bool run = false) {
        cmcCellObj item;
        item.cellType = CT_Null;
        item.logicId = logicId;
        cmcCellCapsule capsule;
        capsule.cell = &item;
        capsule.keyCode = run ? cellKey::Enter : 0;
        indActiveCell context;
        cmcCellLogic::Run(context, capsule, false);
        // Flag 0 is the check mark and flag 2 the disabled state.
        return {item.Flag(0), item.Flag(2)};
    }

    cmcFakePlatform platform;
    TempFolder folder;
    RunningProgram program;
};

TEST_F(SafetyCommandsTest, BackupAndVerifyItemsShowAndSwitchTheirSettings) {
    // Backup is on and verify off until the user says otherwise.
    EXPECT_TRUE(Item(CL_Menu_Clone_Backup).checked);
    EXPECT_FALSE(Item(CL_Menu_Clone_Verify).checked);

    // Each run flips one setting, and afterwards the stored settings and the menu's check marks
    // agree.
    Item(CL_Menu_Clone_Backup, true);
    Item(CL_Menu_Clone_Verify, true);
    EXPECT_FALSE(ReadCloneSafetySettings().backupBeforeWrite);
    EXPECT_TRUE(ReadCloneSafetySettings().verifyAfterWrite);
    EXPECT_FALSE(Item(CL_Menu_Clone_Backup).checked);
    EXPECT_TRUE(Item(CL_Menu_Clone_Verify).checked);

    // A second run turns backup back on.
    Item(CL_Menu_Clone_Backup, true);
    EXPECT_TRUE(ReadCloneSafetySettings().backupBeforeWrite);
}

TEST_F(SafetyCommandsTest, SerialTraceAsksForItsFileAndSwitchesOff) {
    EXPECT_FALSE(Item(CL_Menu_Clone_Trace).checked);
    EXPECT_FALSE(Item(CL_Menu_Clone_Trace).disabled);

    // Dialog answers are scripted in advance; nullopt plays the part of Cancel.
    platform.dialogs.scriptSave(std::nullopt); // cancelled: stays off
    Item(CL_Menu_Clone_Trace, true);
    EXPECT_FALSE(cmcSerialTrace::SwitchedOn());

    const std::string path = folder.file("trace.txt");
    platform.dialogs.scriptSave(path);
    Item(CL_Menu_Clone_Trace, true);
    // Both runs asked for a file, the cancelled one included; the suggested name is checked on the
    // second request.
    ASSERT_EQ(platform.dialogs.saveRequests().size(), 2u);
    EXPECT_EQ(platform.dialogs.saveRequests().back().fileName, "pelham-trace.txt");
    EXPECT_TRUE(Item(CL_Menu_Clone_Trace).checked);
    // Switching the trace on creates its file at once.
    EXPECT_TRUE(std::filesystem::exists(path));

    Item(CL_Menu_Clone_Trace, true); // ticked: switches off without asking
    EXPECT_EQ(platform.dialogs.saveRequests().size(), 2u);
    EXPECT_FALSE(Item(CL_Menu_Clone_Trace).checked);
}

TEST_F(SafetyCommandsTest, ATraceFileThatCannotBeWrittenSaysWhereAndWhy) {
    // A file inside a folder that does not exist cannot be opened. The trace stays off, and a
    // single message gives the path followed by the system's error text.
    platform.dialogs.scriptSave(folder.file("missing/trace.txt"));
    Item(CL_Menu_Clone_Trace, true);
    EXPECT_FALSE(cmcSerialTrace::SwitchedOn());
    ASSERT_EQ(platform.messages.shown().size(), 1u);
    EXPECT_EQ(platform.messages.lastText(), "Cannot write the serial trace to " +
                                                folder.file("missing/trace.txt") +
                                                ": No such file or directory");
}

TEST_F(SafetyCommandsTest, CompareShowsTheDifferencesFromTheDocumentToTheFile) {
    cmcEeprom image;
    // Starts from the program's own working image, so the first file matches the document and the
    // second differs only in the beep level byte.
    image.Assign(program.main().WorkingImage());
    const std::string same = folder.file("same.tcf");
    ASSERT_EQ(WriteDocumentFile(same, image), 0);
    image.SetByte(memmap::CommonSettings + memmap::common::BeepLevel, 12);
    const std::string other = folder.file("other.tcf");
    ASSERT_EQ(WriteDocumentFile(other, image), 0);

    platform.dialogs.scriptOpen(same);
    Item(CL_Menu_File_Compare, true);
    // compared records each file actually compared. A file equal to the document still opens the
    // window, just with no differences.
    ASSERT_EQ(program.window.compared, std::vector<std::string>{same});
    EXPECT_TRUE(program.window.differences.empty());

    platform.dialogs.scriptOpen(other);
    Item(CL_Menu_File_Compare, true);
    ASSERT_EQ(program.window.compared.size(), 2u);
    ASSERT_EQ(program.window.differences.size(), 1u);
    // The difference is named as text, by section and then setting.
    EXPECT_EQ(program.window.differences[0].where, "Common settings, Sound");

    // Cancelled, or a file that is not a clone data file: its error, and no window.
    platform.dialogs.scriptOpen(std::nullopt);
    // Neither the cancelled open nor the file that is not clone data adds to compared, which stays
    // at two entries.
    Item(CL_Menu_File_Compare, true);
    testenv::writeFile(folder.file("bad.tcf"), "not a clone data file\r\n");
    platform.dialogs.scriptOpen(folder.file("bad.tcf"));
    Item(CL_Menu_File_Compare, true);
    EXPECT_EQ(program.window.compared.size(), 2u);
    EXPECT_FALSE(platform.messages.shown().empty());
}

// A backup one difference away says so in the singular; each line says whether a write
// followed the backup.
TEST_F(SafetyCommandsTest, ABackupOneDifferenceAwaySaysItInTheSingular) {
    // Two backups alike except that the second was followed by a write. With one difference, the
    // text uses the singular.
    std::vector<clsBackupEntry> backups(2);
    backups[0].when = "2026-12-11 07:00";
    backups[0].comment = "RADIO";
    backups[0].differences = 1;
    backups[1] = backups[0];
    backups[1].sent = true;
    const cmcListQuestion question = RestoreQuestion("/backups", backups);
    // Each line holds tab-separated fields: time, whether a write followed, comment, and the
    // difference count.
    EXPECT_EQ(question.lines.at(0).text,
              "2026-12-11 07:00\tno write followed\tRADIO\t1 difference from the document");
    EXPECT_EQ(question.lines.at(1).text,
              "2026-12-11 07:00\ta write followed\tRADIO\t1 difference from the document");
}

// Clone > Restore Backup...: the backups newest first, each against the document; the one
// chosen opens as a new untitled document.
TEST_F(SafetyCommandsTest, RestoreBackupListsTheBackupsAndOpensTheChosenOne) {
    // Points XDG_DATA_HOME into the temporary folder before DefaultBackupFolder is asked. The
    // earlier value is put back, or the variable unset, at the end.
    const char* old = std::getenv("XDG_DATA_HOME");
    const std::optional<std::string> previous =
        old ? std::optional<std::string>(old) : std::nullopt;
    setenv("XDG_DATA_HOME", folder.file("data").c_str(), 1);
    cmcEeprom image;
    image.Assign(program.main().WorkingImage());
    image.SetByte(memmap::CommonSettings + memmap::common::BeepLevel, 12);
    // The comment field takes 16 bytes, padded with spaces.
    image.SetBytes(memmap::CloneComment, reinterpret_cast<const uint8_t*>("OLD RECEIVER    "), 16);
    std::string older, newer;
    // The altered image is saved first and the document's own image second. The list shows the
    // newer one first, matching the document, and the older one second.
    ASSERT_EQ(SaveBackup(DefaultBackupFolder(), image, older), 0);
    ASSERT_EQ(SaveBackup(DefaultBackupFolder(), program.main().WorkingImage(), newer), 0);

    Item(CL_Menu_Clone_Restore, true); // cancelled: nothing changes
    ASSERT_EQ(platform.lists.shown().size(), 1u);
    const cmcListQuestion& list = platform.lists.shown()[0];
    EXPECT_EQ(list.caption, "Restore Backup");
    ASSERT_EQ(list.lines.size(), 2u);
    EXPECT_NE(list.lines[0].text.find("the same as the document"), std::string::npos)
        << list.lines[0].text;
    EXPECT_NE(list.lines[1].text.find("OLD RECEIVER\t2 differences from the document"),
              std::string::npos)
        << list.lines[1].text; // the beep level and the comment
    // The cancelled restore left the document untouched.
    EXPECT_EQ(program.main().Modified(), 0);

    platform.lists.script({{0, 1, false}}); // Open as New Document, the older one
    Item(CL_Menu_Clone_Restore, true);
    // The older backup's beep level of 12 is now in the working image, and the document counts as
    // modified and untitled.
    EXPECT_EQ(
        program.main().WorkingImage().GetByte(memmap::CommonSettings + memmap::common::BeepLevel),
        12);
    EXPECT_EQ(program.main().Modified(), 1);
    EXPECT_EQ(program.window.caption, "Untitled - Pelham");
    if (previous)
        setenv("XDG_DATA_HOME", previous->c_str(), 1);
    else
        unsetenv("XDG_DATA_HOME");
}

} // namespace
