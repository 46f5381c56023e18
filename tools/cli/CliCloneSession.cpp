/*
 * Builds and runs the command-line clone session. The CliClone constructor sets the session's line
 * source, request words, image size and its two result checks, and adds a progress bar when
 * standard error is a terminal. A command starts a phase on Session() and calls Done() from that
 * phase's callback. Run() then spins QCoreApplication's event loop until Done() ends it, and maps
 * the code to an exit status. ReadReceiver chains the information phase and then the read, copying
 * the image only when the read succeeds.
 */
#include "CliCloneSession.h"

#include "app/indCloneSafety.h"

#include <QCoreApplication>

#include <algorithm>
#include <cstdio>
#include <unistd.h>

namespace {

// The progress window as a bar on standard error: 32 cells, like the window's.
class CliProgressBar : public indCloneProgressView {
  public:
    explicit CliProgressBar(std::string what) : what_(std::move(what)) {}
    // Ends the line that the carriage returns kept rewriting, so later output starts on a fresh
    // line.
    ~CliProgressBar() override { std::fputs("\n", stderr); }
    void ShowProgress(int filled) override {
        // 33 is the whole range: the last cell filled and 100 %.
        if (filled == shown_) return;
        shown_ = filled;
        // The bar stops at 32 cells while the percentage divides by 33. So 16 gives sixteen '#'
        // and sixteen '.' at 16*100/33 = 48 %, 32 gives 96 %, and 33 or more gives 100 %.
        const int cells = std::min(filled, Cells);
        std::string bar(size_t(cells), '#');
        bar.resize(Cells, '.');
        std::fprintf(stderr, "\r%-9s [%s] %3d%%", what_.c_str(), bar.c_str(),
                     std::min(filled, 33) * 100 / 33);
        std::fflush(stderr);
    }

  private:
    std::string what_;
    // Starts at -1 so that the first call always prints, even with 0.
    int shown_ = -1;
};

// The exit status of a session's end: every clone failure is the receiver's or the cable's
// (its message says which); the steps around a write keep their own.
int CloneExit(int code) {
    switch (code) {
    case clonecode::Ok:
        return Exit_Ok;
    case safecode::BackupNotSaved:
        return Exit_BackupSave;
    case safecode::VerifyFailed:
        return Exit_VerifyDiffers;
    case safecode::Cancelled:
        return Exit_NotConfirmed;
    default:
        return Exit_Receiver;
    }
}

std::shared_ptr<cmcSerialTrace> OpenTrace(const std::string& path, std::string& error) {
    // Without --trace there is no trace, and traceError_ stays empty, so Run goes ahead.
    if (path.empty()) return nullptr;
    return cmcSerialTrace::Create(path, error);
}

} // namespace

// Members start in declaration order, so traceError_ exists before OpenTrace writes into it, and
// trace_ exists before session_.
CliClone::CliClone(const CliArgs& args, bool testDestination, int destination)
    : tracePath_(args.value("--trace").value_or("")), trace_(OpenTrace(tracePath_, traceError_)),
      session_(events_), testDestination_(testDestination), destination_(destination) {
    indCloneLine line;
    line.portPath = args.value("--port").value_or("");
    line.highSpeed = args.has("--high-speed");
    // The lambda holds its own copy of line and returns that copy on every call.
    session_.SetLineSource([line] { return line; });
    session_.SetRequestWords(ReceiverModelWord, 0);
    session_.SetImageSize(ImageSize);
    session_.InstallInformationCheck([this](dst_CDrv_Result& result) { InformationCheck(result); });
    session_.InstallImageCheck([](dst_CDrv_Result& result) {
        if (result.code == clonecode::Ok) result.code = CheckReceivedImage(result);
    });
    // The bar takes progressLabel_ when the session creates it, so SetProgressLabel must be called
    // before the transfer starts.
    if (isatty(STDERR_FILENO) && CliTalk() != CliVerbosity::Quiet)
        session_.SetProgressFactory(
            [this] { return std::make_unique<CliProgressBar>(progressLabel_); });
}

int CliClone::Run() {
    // Checked before the loop starts, so nothing reaches the port when the trace cannot be
    // written.
    if (!traceError_.empty()) {
        std::fprintf(stderr, "pelham-cli: cannot write the trace file %s: %s\n", tracePath_.c_str(),
                     traceError_.c_str());
        return Exit_Trouble;
    }
    return CloneExit(QCoreApplication::exec());
}

void CliClone::Done(int code) {
    QCoreApplication::exit(code);
}

void CliClone::InformationCheck(dst_CDrv_Result& result) {
    // An earlier failure is kept as it is. A destination mismatch is turned into VersionMismatch
    // only when testDestination_ was asked for.
    if (result.code != clonecode::Ok) return;
    result.code = CheckReceiverIdentity(result, info_);
    if (result.code == clonecode::Ok && testDestination_ &&
        !DestinationMatches(destination_, info_))
        result.code = clonecode::VersionMismatch;
}

int ReadReceiver(const CliArgs& args, int destination, cmcEeprom& image) {
    CliClone clone(args, true, destination);
    clone.SetProgressLabel("reading");
    clone.Session().StartInformation([&](dst_CDrv_Result& result) {
        if (result.code != clonecode::Ok) return CliClone::Done(result.code);
        clone.Session().StartRead(DocumentRanges, [&](dst_CDrv_Result& read) {
            // On failure image is left as the caller passed it.
            if (read.code == clonecode::Ok) image.Assign(read.image);
            CliClone::Done(read.code);
        });
    });
    return clone.Run();
}
