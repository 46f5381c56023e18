// The Initial Setup, the port dialog, the clone information window and the About box on
// the offscreen platform, with the fakes below them and a receiver on an in-memory line.

#include "ViewTestSupport.h"
#include "app/indMain.h"
#include "app/indProcess.h"
#include "app/view/TForm1.h"
#include "app/view/TForm2.h"
#include "app/view/cuiAboutBox.h"
#include "app/view/cuiCloneInfoWindow.h"
#include "app/view/cuiPortDialog.h"
#include "clone/FakeReceiver.h"
#include "clone/indCloneMan.h"
#include "model/cmcDefaultImages.h"
#include "model/indDestination.h"
#include "platform/fake/cmcFakePlatform.h"
#include "settings/indEnviron.h"
#include "sheet/cmcCellNames.h"
#include "sheet/view/cuiMenu.h"
#include "support/TestEnvironment.h"

#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <memory>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

// posix_spawn is given the test's own environment through environ.
extern char** environ;

namespace {

// Each test gets a fake platform, an in-memory serial line with a fake receiver on it, and a
// freshly started program with its Initial Setup shown. The line and receiver outlive each
// Restart, so a test can change their behaviour between starts. Settings stored when a process is
// released are read back by the next Start.
class InitialSetupTest : public ::testing::Test {
  protected:
    // Makes sure the Qt application object exists before any test of the suite builds a widget.
    static void SetUpTestSuite() { EnsureTestApplication(); }

    InitialSetupTest() {
        // Two ports are listed: a plain one with no description and a USB adapter with one.
        platform.ports.ports_ = {{"/dev/ttyS0", "", false},
                                 {"/dev/ttyUSB0", "USB serial adapter", true}};
        Start();
    }
    ~InitialSetupTest() override { Stop(); }

    // A start of the program on the stored settings, as far as the setup goes: the main
    // form hidden and the Initial Setup over it.
    void Start(std::vector<std::string> args = {}) {
        // The process must exist before the form, which is built on its main object, and the setup
        // is then shown over that form.
        process = std::make_unique<indProcess>(std::move(args));
        form = std::make_unique<TForm1>(process->Main());
        setup = TForm2::Show(process->Main(), form.get());
    }
    void Stop() {
        // The form is released before the process it was built from.
        form.reset();
        process.reset(); // writes the settings
    }
    void Restart(std::vector<std::string> args = {}) {
        Stop();
        Start(std::move(args));
    }

    // This refers to the current process, so after Restart it names the new process's settings.
    indEnviron& settings() { return process->Environ(); }
    // Lets the information exchange run until the session is idle again.
    void RunSession() {
        // Steps the fake clock 1 ms at a time while the clone session is busy, up to 30000 steps;
        // the test fails if the session is still busy after that.
        for (int ms = 0; ms < 30000 && process->Main().CloneCommands().Busy(); ++ms)
            platform.clock.advance(1);
        ASSERT_FALSE(process->Main().CloneCommands().Busy());
        // Windows closed with deleteLater are destroyed only when their deferred-delete events are
        // sent. After this, a closed setup's QPointer reads null.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    void ChooseMore(const QString& path) {
        // Clearing and then typing key by key makes the edit receive user input, which moves the
        // choice to "More...".
        setup->PathEdit()->clear();
        QTest::keyClicks(setup->PathEdit(), path);
    }

    cmcFakePlatform platform;
    // Declaration order matters here: the line exists before the scope and the receiver that take
    // it, and the platform exists before everything else.
    MemoryLine line;
    MemoryLineScope lineScope{line};
    FakeReceiver receiver{line};
    std::unique_ptr<indProcess> process;
    std::unique_ptr<TForm1> form;
    // Held as a QPointer so that tests can see the setup dialog deleted once it closes.
    QPointer<TForm2> setup;
};

// In Japanese the setup's "More..." is the port menu's own word, and so is the memo that
// names it; the permission hint on a port is Japanese too.
TEST_F(InitialSetupTest, JapaneseSaysOtherAsThePortMenuDoes) {
    // The language setting is stored before the restart so that the new start picks it up.
    platform.settings.writeInt(SettingsScope::System, "Global", "Language", 1);
    Restart();
    ASSERT_TRUE(setup);
    QString menuItem;
    // The port menu's item is found by its leading word. Its text ends in the "(&O)" accelerator,
    // which the setup's button text does not have.
    for (QAction* action : form->MainMenu()->Actions())
        if (action->text().startsWith(QStringLiteral("その他"))) menuItem = action->text();
    ASSERT_FALSE(menuItem.isEmpty());
    EXPECT_EQ(setup->MoreButton()->text(), menuItem.remove(QStringLiteral("(&O)")));
    EXPECT_TRUE(setup->Memo()->toPlainText().contains(QStringLiteral("[その他...]")));

    // A denied port error is turned into a message that names the dialout group in Japanese.
    dst_CDrv_Result result;
    result.code = 2;
    result.portError = cmcPortError::Denied;
    const std::string message = indCloneMan::ErrorMessage(result);
    EXPECT_NE(message.find("'dialout' グループ"), std::string::npos) << message;
}

// The keyboard starts on the port choice, and the path field reads as "More...".
TEST_F(InitialSetupTest, TheKeyboardStartsOnThePortChoice) {
    ASSERT_TRUE(setup);
    // Keyboard focus must land on a port radio button, and on the checked one.
    QWidget* focused = setup->focusWidget();
    ASSERT_NE(focused, nullptr);
    auto* button = qobject_cast<QRadioButton*>(focused);
    ASSERT_NE(button, nullptr) << focused->metaObject()->className();
    EXPECT_TRUE(button->isChecked());
    // A screen reader hears the path edit as the More button's text, with the '&' mnemonic marker
    // removed.
    EXPECT_EQ(QAccessible::queryAccessibleInterface(setup->PathEdit())->text(QAccessible::Name),
              setup->MoreButton()->text().remove(QLatin1Char('&')));
    EXPECT_EQ(QAccessible::queryAccessibleInterface(setup.data())->role(), QAccessible::Dialog);
}

TEST_F(InitialSetupTest, AFirstStartShowsOnlyTheSetupWithTheCataloguesTexts) {
    // On a first start setupDone is 0: the setup shows and the main form stays hidden.
    EXPECT_EQ(settings().setupDone, 0);
    ASSERT_TRUE(setup);
    EXPECT_TRUE(setup->isVisible());
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(setup->windowTitle(), "Initial Setup");
    EXPECT_EQ(setup->CancelButton()->text(), "Cancel");
    EXPECT_TRUE(setup->Memo()->toPlainText().startsWith(
        "Thank you for purchasing the Tarn Pelham cloning software.\n"));
    // The USB adapter first, as the port menu lists it.
    ASSERT_EQ(setup->PortButtons().size(), 2u);
    // An adapter with a description shows it with the short device name in brackets, while a port
    // without one shows its full path.
    EXPECT_EQ(setup->PortButtons()[0]->text(), "USB serial adapter (ttyUSB0)");
    EXPECT_EQ(setup->PortButtons()[1]->text(), "/dev/ttyS0");
}

TEST_F(InitialSetupTest, TheStoredPortIsChosenAndTypingAPathChoosesMore) {
    struct Case {
        std::string stored;
        int checked; // port button, or -1 for "More..."
        QString path;
    } cases[] = {{"/dev/ttyS0", 1, ""},
                 {"/dev/ttyUSB0", 0, ""},
                 // A port that is no longer there still shows, under "More...".
                 {"/dev/ttyUSB7", -1, "/dev/ttyUSB7"}};
    // Each case stores a port and restarts, so the setup is built against that stored port.
    for (const Case& c : cases) {
        settings().comPort = c.stored;
        Restart();
        const QRadioButton* expected =
            c.checked < 0 ? setup->MoreButton() : setup->PortButtons()[size_t(c.checked)];
        EXPECT_TRUE(expected->isChecked()) << c.stored;
        EXPECT_EQ(setup->PathEdit()->text(), c.path) << c.stored;
        EXPECT_EQ(setup->ChosenPort(), c.stored);
    }
    // Selecting all first makes the typed text replace the current path. Checking a port button
    // beforehand shows that typing still moves the choice to More, and ChosenPort drops the
    // trailing space.
    setup->PathEdit()->selectAll();
    setup->PortButtons()[1]->setChecked(true);
    QTest::keyClicks(setup->PathEdit(), "/dev/pts/4 ");
    EXPECT_TRUE(setup->MoreButton()->isChecked());
    EXPECT_EQ(setup->ChosenPort(), "/dev/pts/4");
}

TEST_F(InitialSetupTest, OkAsksTheReceiverAdoptsItsDestinationAndShowsTheMainWindow) {
    // The receiver will answer the information request as destination 5.
    receiver.infoAnswer = receiver::InfoAnswer(5);
    ChooseMore("/dev/pts/9");
    QTest::mouseClick(setup->OkButton(), Qt::LeftButton);
    // The port is stored as soon as OK is pressed, before the exchange. While the exchange runs,
    // the setup is disabled and refuses to close.
    EXPECT_EQ(settings().comPort, "/dev/pts/9");
    ASSERT_TRUE(process->Main().CloneCommands().Busy());
    EXPECT_FALSE(setup->isEnabled());
    EXPECT_FALSE(setup->close()); // the window waits for the answer
    RunSession();

    EXPECT_TRUE(platform.messages.shown().empty()) << platform.messages.lastText();
    // The line was opened on the typed path at 9600 baud.
    EXPECT_EQ(line.opens.front(), "/dev/pts/9 9600");
    EXPECT_FALSE(setup); // closed and released
    EXPECT_TRUE(form->isVisible());
    EXPECT_TRUE(form->isEnabled());
    EXPECT_EQ(settings().setupDone, 1);
    EXPECT_EQ(settings().destination, 5);
    EXPECT_EQ(indDestination::Active().LimitsFor(), 5);
    EXPECT_EQ(process->Main().Modified(), 0);
    // Adopting destination 5 loads its default image byte for byte and leaves the document
    // unmodified.
    EXPECT_EQ(std::memcmp(process->Main().WorkingImage().Data(), DefaultImageBytes(5), MapSize), 0);
    // Stored at once, not only at the end of the run: pelham-cli reads it meanwhile.
    EXPECT_EQ(platform.settings.readInt(SettingsScope::User, "Setup", "Etc Data"),
              int(indEnviron::PackEtcData(5, 0, 0)));
    EXPECT_EQ(platform.settings.readString(SettingsScope::User, "Global", "ComPort"), "/dev/pts/9");

    Restart(); // the next start goes straight to the main window
    EXPECT_EQ(settings().setupDone, 1);
    EXPECT_EQ(settings().comPort, "/dev/pts/9");
}

// A failed exchange gives the window back to correct the port or cancel; only the port is
// kept.
TEST_F(InitialSetupTest, AFailedExchangeEnablesTheSetupAgain) {
    struct Case {
        const char* name;
        std::function<void()> fault;
        const char* message;
    } cases[] = {
        {"missing port", [&] { line.exists = false; }, "Cannot access /dev/ttyUSB3."},
        {"no permission", [&] { line.denied = true; }, "join the 'dialout' group"},
        {"no answer", [&] { receiver.answerInfo = false; }, "No answer from receiver."},
    };
    for (const Case& c : cases) {
        // Each case undoes the previous fault and clears old messages before applying its own. The
        // setup from the previous case is reused, since a failure leaves it open.
        line.exists = true, line.denied = false, receiver.answerInfo = true;
        platform.messages.clear();
        c.fault();
        ChooseMore("/dev/ttyUSB3");
        QTest::mouseClick(setup->OkButton(), Qt::LeftButton);
        // RunSession waits until the exchange has failed and the session is idle again.
        RunSession();
        ASSERT_TRUE(setup) << c.name;
        EXPECT_TRUE(setup->isEnabled()) << c.name;
        EXPECT_TRUE(setup->isVisible()) << c.name;
        EXPECT_FALSE(form->isVisible()) << c.name;
        EXPECT_NE(platform.messages.lastText().find(c.message), std::string::npos)
            << c.name << ": " << platform.messages.lastText();
        // A failure stores neither setupDone nor a destination; only the typed port survives.
        EXPECT_EQ(settings().setupDone, 0) << c.name;
        EXPECT_EQ(settings().destination, indEnviron::NoDestination) << c.name;
        EXPECT_EQ(settings().comPort, "/dev/ttyUSB3") << c.name;
    }
}

TEST_F(InitialSetupTest, AnEmptyPathIsRefusedWithoutAskingTheReceiver) {
    // A path of spaces counts as empty, so no exchange starts and no line is opened.
    ChooseMore("   ");
    QTest::mouseClick(setup->OkButton(), Qt::LeftButton);
    EXPECT_FALSE(process->Main().CloneCommands().Busy());
    EXPECT_TRUE(line.opens.empty());
    EXPECT_NE(platform.messages.lastText().find("Specify the COM port device path."),
              std::string::npos);
    EXPECT_TRUE(setup->isEnabled());
}

TEST_F(InitialSetupTest, CancelShowsTheMainWindowAndTheSetupComesAgain) {
    QTest::keyClick(setup, Qt::Key_Escape);
    // The setup is deleted by deferred delete, so those events are flushed before the pointer is
    // checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(setup);
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(form->windowTitle(), "Untitled - Pelham");
    EXPECT_TRUE(line.opens.empty());
    // Cancelling left setupDone at 0, so the next start shows the setup again.
    Restart();
    EXPECT_EQ(settings().setupDone, 0);
    ASSERT_TRUE(setup);
    EXPECT_TRUE(setup->isVisible());
}

// Cancel after "/setup": the band limits of no destination for this run, the stored
// destination kept.
TEST_F(InitialSetupTest, CancelAppliesTheLimitsOfNoDestinationAndKeepsTheStoredOne) {
    settings().destination = 5;
    Restart({"pelham", "/SETUP"});
    ASSERT_TRUE(setup);
    // With destination 5 stored, its band limits are active while the setup shows; cancelling
    // switches to no destination's limits for this run only.
    EXPECT_EQ(indDestination::Active().LimitsFor(), 5);
    QTest::mouseClick(setup->CancelButton(), Qt::LeftButton);
    EXPECT_EQ(indDestination::Active().LimitsFor(), indDestination::None);
    EXPECT_EQ(settings().destination, 5);
    EXPECT_TRUE(form->isVisible());
}

// harlon-sim on a pseudo-terminal for the life of the object.
class Simulator {
  public:
    // The simulator's standard output becomes a pipe whose read end the object keeps. If the
    // program is missing or any step fails, Port stays empty, and the test reports that.
    explicit Simulator(const std::string& destination) {
        const std::string program = (testenv::binaryFolder() / "harlon-sim").string();
        if (!std::filesystem::exists(program)) return;
        int out[2];
        // O_CLOEXEC keeps the pipe out of the child, except for the write end duplicated onto its
        // standard output; dup2 clears close-on-exec on the new descriptor.
        if (pipe2(out, O_CLOEXEC) < 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], 1);
        std::string name = program, option = "--destination", value = destination;
        char* argv[] = {name.data(), option.data(), value.data(), nullptr};
        if (posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv, environ) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
        // The parent closes its write end, so read returns 0 instead of blocking once no writer is
        // left, including when the spawn failed.
        close(out[1]);
        output_ = out[0];
        // Its first line: "PORT /dev/pts/N".
        std::string line;
        // Reads one byte at a time so that nothing past the first line is consumed.
        for (char c; line.find('\n') == std::string::npos && read(output_, &c, 1) == 1;)
            line += c;
        // Strips the five-character prefix and the trailing newline. "PORT /dev/pts/3\n" has 16
        // characters, so substr(5, 10) gives "/dev/pts/3".
        if (line.rfind("PORT ", 0) == 0) port_ = line.substr(5, line.size() - 6);
    }
    ~Simulator() {
        // SIGTERM ends the simulator and waitpid reaps it, so no child process is left behind.
        if (pid_ > 0) kill(pid_, SIGTERM), waitpid(pid_, nullptr, 0);
        if (output_ >= 0) close(output_);
    }
    const std::string& Port() const { return port_; }

  private:
    pid_t pid_ = -1;
    int output_ = -1;
    std::string port_;
};

// The real serial code against the simulated receiver, the clock moved along with real
// time.
TEST_F(InitialSetupTest, TheSetupTakesTheDestinationOfTheSimulatedReceiver) {
    cmcSerialPort::SetFactory(nullptr); // the termios port, from the session's start on
    Restart();
    // The simulator is started after Restart, so the restarted session sees only the real port.
    Simulator sim("5");
    ASSERT_FALSE(sim.Port().empty()) << "build harlon-sim first";
    ChooseMore(QString::fromStdString(sim.Port()));
    QTest::mouseClick(setup->OkButton(), Qt::LeftButton);
    // Real serial timing needs real waits. Each step sleeps 2 ms and advances the fake clock by 2
    // ms, up to ten seconds, so both clocks move together.
    for (int ms = 0; ms < 10000 && process->Main().CloneCommands().Busy(); ms += 2) {
        usleep(2000);
        platform.clock.advance(2);
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(platform.messages.shown().empty()) << platform.messages.lastText();
    EXPECT_FALSE(setup);
    EXPECT_TRUE(form->isVisible());
    // The destination comes from the simulator's --destination argument.
    EXPECT_EQ(settings().destination, 5);
    EXPECT_EQ(std::memcmp(process->Main().WorkingImage().Data(), DefaultImageBytes(5), MapSize), 0);
    Restart();
    EXPECT_EQ(settings().setupDone, 1); // the next start shows the main window at once
    EXPECT_EQ(settings().comPort, sim.Port());
}

// ---- The port dialog ----

class PortDialogTest : public InitialSetupTest {
  protected:
    // setText puts in the path without keystrokes, and OK then tries to open that port.
    void Confirm(cuiPortDialog& dialog, const QString& path) {
        dialog.PathEdit()->setText(path);
        QTest::mouseClick(dialog.OkButton(), Qt::LeftButton);
    }
};

TEST_F(PortDialogTest, APortThatCannotBeOpenedIsRefusedAndNothingIsChosen) {
    struct Case {
        // A missing port gives the access error alone. A port that exists but is denied adds the
        // dialout hint on a second line.
        bool exists, denied;
        const char* message;
    } cases[] = {{false, false, "Cannot access /dev/ttyUSB5."},
                 {true, true,
                  "Cannot access /dev/ttyUSB5.\nYou have no permission to use this "
                  "port: join the 'dialout' group and log in again."}};
    for (const Case& c : cases) {
        line.exists = c.exists, line.denied = c.denied;
        // Each case uses a new dialog whose current port is /dev/ttyS0.
        cuiPortDialog dialog(process->Text(), "/dev/ttyS0", form.get());
        dialog.show();
        platform.messages.clear();
        Confirm(dialog, "/dev/ttyUSB5");
        EXPECT_EQ(platform.messages.lastText(), c.message);
        EXPECT_EQ(platform.messages.shown().back().icon, MsgIcon::Error);
        // On refusal the dialog stays open with the typed path, and Chosen reports nothing.
        EXPECT_FALSE(dialog.Chosen());
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_EQ(dialog.PathEdit()->text(), "/dev/ttyUSB5"); // to correct it
    }
}

TEST_F(PortDialogTest, AListedPortOrAnyPathThatOpensIsChosen) {
    cuiPortDialog dialog(process->Text(), "/dev/ttyS0", form.get());
    dialog.show();
    EXPECT_EQ(dialog.windowTitle(), "COM Port");
    ASSERT_EQ(dialog.Ports()->count(), 2);
    // Row 1 is /dev/ttyS0, the current port, because the USB adapter is listed first.
    EXPECT_EQ(dialog.Ports()->currentRow(), 1); // the current port
    QListWidgetItem* usb = dialog.Ports()->item(0);
    // Clicking a row at its centre copies its device path into the path edit.
    QTest::mouseClick(dialog.Ports()->viewport(), Qt::LeftButton, {},
                      dialog.Ports()->visualItemRect(usb).center());
    EXPECT_EQ(dialog.PathEdit()->text(), "/dev/ttyUSB0");
    // The surrounding spaces are trimmed, and the path is opened once at 9600 baud.
    Confirm(dialog, " /dev/pts/3 ");
    EXPECT_EQ(dialog.Chosen(), "/dev/pts/3");
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(line.opens, std::vector<std::string>{"/dev/pts/3 9600"});
    EXPECT_FALSE(line.open); // only tried, not kept
}

TEST_F(PortDialogTest, AMissingDeviceIsRefusedByTheRealPort) {
    // With no factory set, the termios port reports the missing device with the same text the fake
    // line gives.
    cmcSerialPort::SetFactory(nullptr); // the termios port
    cuiPortDialog dialog(process->Text(), "/dev/ttyS0", form.get());
    Confirm(dialog, "/nonexistent/ttyUSB9");
    EXPECT_EQ(platform.messages.lastText(), "Cannot access /nonexistent/ttyUSB9.");
    EXPECT_FALSE(dialog.Chosen());
}

// ---- Windows that hold the main window ----

class HeldWindowTest : public InitialSetupTest {
  protected:
    // Closes the setup and flushes deferred deletes, so each test starts with the main window
    // shown and nothing held over it.
    HeldWindowTest() {
        setup->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // The services point into objects owned by the current process, so they must be fetched again
    // after any Restart.
    cuiSheetServices Services() {
        cuiSheetServices services;
        services.catalogue = &process->Text();
        services.events = &process->Events();
        services.settings = &settings();
        services.organisation = &process->Main().Organisation();
        return services;
    }
};

TEST_F(HeldWindowTest, TheMainWindowIgnoresInputUntilTheWindowCloses) {
    // Both windows open over the main window, are checked the same way, and are closed with
    // Escape.
    const std::function<QWidget*()> opens[] = {
        [&] { return cuiCloneInfoWindow::Show(Services(), form.get()); },
        [&] { return cuiAboutBox::Show(process->Text(), form.get()); }};
    for (const auto& open : opens) {
        ASSERT_TRUE(form->isVisible());
        QPointer<QWidget> window = open();
        EXPECT_TRUE(window->isVisible());
        EXPECT_TRUE(window->isEnabled());
        // While a window is held, the main form is disabled and refuses to close.
        EXPECT_FALSE(form->isEnabled());
        EXPECT_FALSE(form->close()); // the close command is refused
        EXPECT_TRUE(form->isVisible());
        QTest::keyClick(window, Qt::Key_Escape);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_FALSE(window);
        EXPECT_TRUE(form->isEnabled());
    }
}

TEST_F(HeldWindowTest, TheCloneInformationShowsTheReceiversCommentAsSixteenCharacters) {
    const char comment[] = "HARLON  TEST    ";
    // The 16 characters go to the start of the receiver information; the array's terminating NUL
    // is not copied.
    std::memcpy(process->Main().ReceiverInformation().data(), comment, 16);
    auto* window = cuiCloneInfoWindow::Show(Services(), form.get());
    EXPECT_EQ(window->windowTitle(), "Pelham");
    cuiSheet& sheet = window->Sheet();
    EXPECT_EQ(sheet.DisplayText(0, 0), "Clone Information");
    // The trailing spaces stay, so the cell shows all sixteen characters.
    EXPECT_EQ(sheet.DisplayText(1, 1), comment);
    // The whole sheet shows, without scroll bars, above the button.
    EXPECT_EQ(sheet.size(), sheet.PreferredSize());
    EXPECT_LE(sheet.mapTo(window, QPoint(0, sheet.height())).y(), window->Button()->y());
    EXPECT_EQ(window->Button()->text(), "OK");
    QTest::mouseClick(window->Button(), Qt::LeftButton);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(form->isEnabled());
}

TEST_F(HeldWindowTest, TheAboutBoxSaysTheRevisionAndCopyright) {
    auto* box = cuiAboutBox::Show(process->Text(), form.get());
    EXPECT_EQ(box->windowTitle(), "About Pelham");
    EXPECT_EQ(box->Label()->text(), "\nPelham Revision 1.0\n\nCopyright (C) Tarn Inc.");
    EXPECT_FALSE(box->Picture()->pixmap().isNull());
    // The button must sit beyond the label's right edge.
    EXPECT_GT(box->Button()->x(), box->Label()->geometry().right());
    QTest::keyClick(box->Button(), Qt::Key_Return);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(form->isEnabled());
}

// ---- The main window's commands ----

// The window of that class the main window holds, if any. (The windows have no meta
// object of their own, so findChild cannot tell them apart.)
template <class Window> Window* HeldBy(QWidget* mainWindow) {
    // Searches all descendants, not only direct children, and returns the first of that class, or
    // nullptr when none is held.
    for (QWidget* child : mainWindow->findChildren<QWidget*>())
        if (auto* window = dynamic_cast<Window*>(child)) return window;
    return nullptr;
}

TEST_F(HeldWindowTest, CloneInformationOpensTheWindowOverTheMainWindow) {
    settings().destination = 1;
    receiver.infoAnswer = receiver::InfoAnswer(1);
    const char comment[] = "HARLON  TEST    ";
    // The comment replaces 16 bytes of the receiver's answer, starting at index 9.
    std::copy(comment, comment + 16, receiver.infoAnswer.begin() + 9);
    form->MainMenu()->FindItem(CL_Menu_Clone_Info)->trigger();
    RunSession();
    // The window appears only once the exchange has finished, which is why RunSession comes first.
    // Any message shown instead is printed if the window is missing.
    auto* window = HeldBy<cuiCloneInfoWindow>(form.get());
    ASSERT_NE(window, nullptr) << platform.messages.lastText();
    EXPECT_EQ(window->Sheet().DisplayText(1, 1), comment);
    EXPECT_FALSE(form->isEnabled());
    QTest::keyClick(window, Qt::Key_Escape);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(form->isEnabled());
}

TEST_F(HeldWindowTest, AboutAndThePortDialogRunFromTheMenu) {
    // Refreshing the states first, as a menu would, brings the items' enabled states up to date
    // before they are triggered.
    form->MainMenu()->RefreshStates(); // as a menu does when it opens
    form->MainMenu()->FindItem(CL_Help_About)->trigger();
    auto* box = HeldBy<cuiAboutBox>(form.get());
    ASSERT_NE(box, nullptr);
    EXPECT_FALSE(form->isEnabled());
    box->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    const std::string before = settings().comPort;
    for (const QString& answer : {QString(), QStringLiteral("/dev/pts/7")}) {
        // The port dialog runs modally inside trigger, so the reply is queued on a zero-time timer
        // that fires within the dialog's own event loop. An empty answer cancels; any other is
        // typed in and confirmed.
        QTimer::singleShot(0, [answer] {
            auto* dialog = dynamic_cast<cuiPortDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            if (!answer.isEmpty()) dialog->PathEdit()->setText(answer);
            (answer.isEmpty() ? dialog->CancelButton() : dialog->OkButton())->click();
        });
        form->MainMenu()->FindItem(CL_Menu_Port_Usb)->trigger();
        // A cancelled dialog leaves the stored port as it was, and a confirmed one stores the new
        // path.
        EXPECT_EQ(settings().comPort, answer.isEmpty() ? before : answer.toStdString());
    }
}

} // namespace
