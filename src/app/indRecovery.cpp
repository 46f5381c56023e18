/*
 * Mirrors the unsaved working image into a recovery file. Start records the path and notes a file
 * left by an earlier run; until TakeLeftOver answers for it, Step, WriteNow and Discard leave that
 * file alone. written_ holds the bytes last written, so an unchanged image is never rewritten.
 * due_ delays a write by the interval after the first change that is not yet on disk.
 */
#include "app/indRecovery.h"

#include "app/indDocumentFile.h"
#include "files/cmcSafeWrite.h"
#include "platform/cmcUserFolders.h"

#include <cstring>
#include <filesystem>

namespace fs = std::filesystem;

namespace {
const char* const FileName = "recovery.tcf";
} // namespace

void indRecovery::Start(std::string path) {
    path_ = std::move(path);
    std::error_code error;
    // A missing file or a failed check counts as no leftover.
    leftOver_ = !path_.empty() && fs::is_regular_file(path_, error);
}

std::string indRecovery::DefaultFolder() {
    return cmcUserFolder("XDG_STATE_HOME", ".local/state");
}

std::string indRecovery::DefaultPath() {
    return (fs::path(DefaultFolder()) / FileName).string();
}

int indRecovery::TakeLeftOver(bool restore, cmcEeprom& image) {
    if (!leftOver_) return 0;
    // Cleared before Discard, which does nothing while a leftover is pending.
    leftOver_ = false;
    const int code = restore ? ReadDocumentFile(path_, image) : 0; // a damaged file is shown
    if (!restore || code != 0) {
        Discard();
        return code;
    }
    // After a restore the file stays and is treated as written, so Step does not rewrite an
    // identical image.
    written_.assign(image.Data(), image.Data() + image.GetSize()); // the file holds it
    return 0;
}

bool indRecovery::Matches(const cmcEeprom& working) const {
    return written_.size() == size_t(working.GetSize()) &&
           std::memcmp(written_.data(), working.Data(), written_.size()) == 0;
}

void indRecovery::Step(const cmcEeprom& working, bool modified) {
    // A file of an earlier run stays as it is until the user has answered for it.
    if (path_.empty() || leftOver_) return;
    if (!modified) {
        due_ = cmcTick();
        // Removes the file only if this run wrote one.
        if (!written_.empty()) Discard();
        return;
    }
    if (due_.isRunning()) {
        // Once the interval runs out, the write happens on a later Step call, even if the image
        // changed meanwhile.
        if (due_.remaining() == 0) Write(working);
        return;
    }
    // Starts the interval only when the image differs from the one on disk; an empty written_
    // never matches a non-empty image.
    if (!Matches(working)) due_.start(interval_);
}

void indRecovery::WriteNow(const cmcEeprom& working, bool modified) {
    if (path_.empty() || leftOver_) return;
    if (!modified) return Discard();
    due_ = cmcTick();
    if (!Matches(working)) Write(working);
}

void indRecovery::Write(const cmcEeprom& working) {
    std::error_code error;
    fs::create_directories(fs::path(path_).parent_path(), error);
    // A failure says nothing: the next change tries again, and the document is untouched.
    if (cmcSafeWrite(path_, RenderDocumentFile(working)) != clsSafeWriteResult::Ok) return;
    // Recorded only after a successful write, so a failure leaves Matches false and the next
    // change retries.
    written_.assign(working.Data(), working.Data() + working.GetSize());
    ++writes_;
}

void indRecovery::Discard() {
    // The timer stops even when a leftover file blocks removal.
    due_ = cmcTick();
    if (path_.empty() || leftOver_) return;
    written_.clear();
    std::error_code error;
    fs::remove(path_, error);
}
