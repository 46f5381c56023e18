// The run ended by a signal, as logout, shutdown and "kill" end it: the settings and the
// unsaved changes are written, and no question is asked.

#include "app/indDocumentFile.h"
#include "app/indMain.h"
#include "app/indProcess.h"
#include "app/view/TForm1.h"
#include "app/view/cuiSessionEnd.h"
#include "platform/fake/cmcFakePlatform.h"
#include "settings/indEnviron.h"
#include "support/TestEnvironment.h"

#include <QApplication>
#include <QTimer>

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <unistd.h>

namespace {

class SessionEndTest : public ::testing::TestWithParam<int> {
  protected:
    static void SetUpTestSuite() {
        static int argc = 1;
        static char name[] = "test_app_view";
        static char* argv[] = {name, nullptr};
        if (!QApplication::instance()) new QApplication(argc, argv);
    }
    // Runs the event loop until the signal, sent from inside it, ends it; 0 when it did.
    int RunUntilSignal(int number) {
        QTimer::singleShot(0, [number] { ::kill(::getpid(), number); });
        QTimer guard; // a loop the signal did not end fails the test instead of hanging
        guard.setSingleShot(true);
        QObject::connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(99); });
        guard.start(10000);
        return QCoreApplication::exec();
    }

    cmcFakePlatform platform;
    testenv::TempFolder folder;
};

TEST_P(SessionEndTest, ASignalWritesTheSettingsAndKeepsTheUnsavedChanges) {
    const std::string file = folder.file("radio.tcf");
    const std::string recovery = folder.file("recovery.tcf");
    {
        indProcess process;
        process.Main().Recovery().Start(recovery);
        cuiSessionEnd sessionEnd;
        sessionEnd.SetHandlers([&] { process.Main().SaveForSessionEnd(); },
                               [&] { process.Main().EndWithoutClosing(); });
        TForm1 form(process.Main());
        form.ShowWindow();
        ASSERT_EQ(process.Main().SaveDocument(file), 0);
        cmcEeprom& working = process.Main().WorkingImage();
        working.SetByte(200, working.GetByte(200) ^ 0x01);
        process.Main().RecheckModified();
        ASSERT_EQ(process.Main().Modified(), 1);

        EXPECT_EQ(RunUntilSignal(GetParam()), 0);
        // Written before the window and the process go.
        EXPECT_EQ(platform.settings.readString(SettingsScope::User, "Recent File List", "Recent0"),
                  file);
        EXPECT_TRUE(platform.messages.shown().empty()) << platform.messages.lastText();
    }
    // The unsaved image stays for the next start to offer.
    cmcEeprom kept;
    kept.SetSize(ImageSize);
    ASSERT_EQ(ReadDocumentFile(recovery, kept), 0);
    cmcEeprom saved;
    saved.SetSize(ImageSize);
    ASSERT_EQ(ReadDocumentFile(file, saved), 0);
    EXPECT_NE(kept.GetByte(200), saved.GetByte(200));
}

INSTANTIATE_TEST_SUITE_P(TermAndHangUp, SessionEndTest, ::testing::Values(SIGTERM, SIGHUP));

} // namespace
