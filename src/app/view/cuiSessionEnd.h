#pragma once

// The ends of a run that do not pass through the main window's close: SIGTERM and SIGHUP,
// which logout and shutdown send, and the desktop session's commit-data request. A signal
// handler may call next to nothing, so it only writes the signal's number into a pipe; the
// event loop reads it and runs the program's own end there.

#include <QObject>

#include <functional>

class QSocketNotifier;

class cuiSessionEnd : public QObject {
  public:
    // Catches the signals from now on; one that comes before the event loop runs waits in
    // the pipe. Needs the application object.
    cuiSessionEnd();
    // The signals' default handling again.
    ~cuiSessionEnd() override;
    cuiSessionEnd(const cuiSessionEnd&) = delete;
    cuiSessionEnd& operator=(const cuiSessionEnd&) = delete;

    // saveState: the session is ending, so what the user set up must be written now (the
    // run goes on should the user cancel the logout). signalled: a signal has come; the
    // event loop ends right after it, without any window's close question. Without a
    // handler the event loop just ends.
    void SetHandlers(std::function<void()> saveState, std::function<void()> signalled);

  private:
    void ReadSignals();

    int pipe_[2] = {-1, -1};
    QSocketNotifier* notifier_ = nullptr;
    std::function<void()> saveState_;
    std::function<void()> signalled_;
};
