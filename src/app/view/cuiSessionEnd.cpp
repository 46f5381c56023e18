#include "app/view/cuiSessionEnd.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QSocketNotifier>
#if QT_CONFIG(sessionmanager)
#include <QSessionManager>
#endif

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr int CaughtSignals[] = {SIGTERM, SIGHUP};

volatile sig_atomic_t signalPipe = -1;

// Async-signal-safe: write(2) only, with errno kept for the code the signal interrupted.
void OnSignal(int number) {
    const int saved = errno;
    const unsigned char byte = static_cast<unsigned char>(number);
    if (signalPipe >= 0) {
        const ssize_t written = ::write(signalPipe, &byte, 1);
        (void)written; // a full pipe already holds a byte that ends the run
    }
    errno = saved;
}

} // namespace

cuiSessionEnd::cuiSessionEnd() {
    if (::pipe2(pipe_, O_CLOEXEC | O_NONBLOCK) != 0) return; // the signals keep their default
    signalPipe = pipe_[1];
    notifier_ = new QSocketNotifier(pipe_[0], QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, [this] { ReadSignals(); });
    struct sigaction action = {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int number : CaughtSignals)
        sigaction(number, &action, nullptr);
#if QT_CONFIG(sessionmanager)
    if (auto* application = qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        connect(application, &QGuiApplication::commitDataRequest, this, [this](QSessionManager&) {
            if (saveState_) saveState_();
        });
#endif
}

cuiSessionEnd::~cuiSessionEnd() {
    if (pipe_[0] < 0) return;
    for (int number : CaughtSignals)
        std::signal(number, SIG_DFL);
    signalPipe = -1;
    delete notifier_;
    ::close(pipe_[0]);
    ::close(pipe_[1]);
}

void cuiSessionEnd::SetHandlers(std::function<void()> saveState, std::function<void()> signalled) {
    saveState_ = std::move(saveState);
    signalled_ = std::move(signalled);
}

void cuiSessionEnd::ReadSignals() {
    unsigned char bytes[16];
    bool caught = false;
    while (::read(pipe_[0], bytes, sizeof bytes) > 0)
        caught = true;
    if (!caught) return;
    if (signalled_) signalled_();
    // exit, not quit: quit would ask the windows to close, and a close may ask a question
    // nobody is there to answer.
    QCoreApplication::exit(0);
}
