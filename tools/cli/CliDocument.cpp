/*
 * Gives the commands a console form of the program's document. CliDocument owns the image, the
 * destination it is adopted for and the organisation built over both, and it passes organisation
 * events to HandleOrganisationEvent. Open calls TakeDestination itself; New and Save rely on a
 * destination already taken. Read failures print a one-line cause that names the file.
 * CliHeldMessages mutes the program's message boxes during the read, so that line comes first and
 * ShowFileError's message follows it.
 */
#include "CliDocument.h"

#include "app/indDocumentFile.h"
#include "app/indProcess.h"
#include "files/cmcCsvExport.h"
#include "model/cmcDefaultImages.h"
#include "model/cmcImageCorrection.h"
#include "model/cmcOrganisationEvents.h"
#include "settings/indEnviron.h"

#include "CliPlatform.h"

#include "files/cmcSafeWrite.h"
#include "files/cmcTcfFile.h"
#include "platform/cmcPlatform.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Holds back the program's message boxes while installed: the line that names the file
// goes first, then the message is shown.
class CliHeldMessages : public cmcMessageBox {
  public:
    // Installs a copy of the current platform with only its message box replaced. The destructor
    // puts back the platform it found, so holds can nest.
    CliHeldMessages() : previous_(cmcPlatform::get()) {
        cmcPlatform held = previous_;
        held.messages = this;
        cmcPlatform::install(held);
    }
    ~CliHeldMessages() override { cmcPlatform::install(previous_); }
    CliHeldMessages(const CliHeldMessages&) = delete;
    CliHeldMessages& operator=(const CliHeldMessages&) = delete;
    // Every message raised while held is dropped and answered with Ok.
    int show(const std::string&, const std::string&, MsgIcon, MsgButtons) override {
        return answer::Ok;
    }

  private:
    cmcPlatform previous_;
};

// Why a file cannot be opened for reading; empty when it can.
std::string OpenProblem(const std::string& path) {
    // Uses only stat and access and never opens the file. A directory is reported as EISDIR,
    // because stat alone would succeed on it.
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) return std::strerror(errno);
    if (S_ISDIR(info.st_mode)) return std::strerror(EISDIR);
    if (::access(path.c_str(), R_OK) != 0) return std::strerror(errno);
    return {};
}

// What a read's result code says about the file, in one phrase.
const char* ReadProblem(int code) {
    // Model and Extra share one phrase. Any code not listed here is reported as not a clone data
    // file.
    switch (code) {
    case cmcTcfFile::Model:
    case cmcTcfFile::Extra:
        return "made for another receiver model";
    case cmcTcfFile::Coverage:
        return "part of the memory is missing";
    case cmcTcfFile::Data:
        return "an address outside the memory, or no format marker";
    default:
        return "not a clone data file";
    }
}

} // namespace

std::string CliFindingText(const clsDataFinding& finding) {
    // A warning is what the write plan resets; an error is what the receiver cannot take.
    const std::string& what = finding.what;
    // Every warning gets the same reason, and an error's reason depends on what. For example, an
    // error on "mode" at sheet group:0 row 3 gives "group:0 row 3: error: mode: not allowed at
    // this frequency".
    const char* reason = !finding.error ? "not allowed for this receiver; a write resets it"
                         : what == "offset"      ? "not allowed for this receiver"
                         : what == "tuning step" ? "not allowed at this frequency and mode"
                         : what == "mode"        ? "not allowed at this frequency"
                                                 : "outside the receiver's coverage";
    return finding.sheet + " row " + std::to_string(finding.row) + ": " +
           (finding.error ? "error: " : "warning: ") + what + ": " + reason;
}

bool CliSaveRefusal(const std::string& path) {
    // An empty refusal means the path may be saved or replaced, and nothing is printed.
    const std::string why = cmcSafeWriteRefusal(path);
    if (why.empty()) return false;
    std::fprintf(stderr, "Cannot save %s: %s\n", path.c_str(), why.c_str());
    return true;
}

int CliReadDocumentFile(const std::string& path, cmcEeprom& image) {
    // Taken before the read, so the cause describes the file as it was found.
    const std::string cannotOpen = OpenProblem(path);
    int code = 0;
    {
        // The hold ends with this block, so the program's message is shown only by ShowFileError,
        // after the line that names the file.
        const CliHeldMessages held;
        code = ReadDocumentFile(path, image);
    }
    if (code == 0) return 0;
    // When FileOpen comes without a cause from OpenProblem, a generic phrase stands in its place.
    if (code == cmcTcfFile::FileOpen)
        std::fprintf(stderr, "Cannot open %s: %s\n", path.c_str(),
                     cannotOpen.empty() ? "it cannot be read" : cannotOpen.c_str());
    else
        std::fprintf(stderr, "Cannot read %s: %s\n", path.c_str(), ReadProblem(code));
    cmcTcfFile::ShowFileError(code);
    return code;
}

CliDocument::CliDocument() {
    // The image is sized before the organisation is built over it. image_ and destination_ are
    // declared before organisation_, so they outlive it.
    image_.SetSize(ImageSize);
    organisation_ = std::make_unique<cmcOrganisation>(image_, &destination_);
    // Paired with the destructor's Unsubscribe, so no event reaches a destroyed document.
    events_.Subscribe(&CliDocument::OnEvent, this);
}

CliDocument::~CliDocument() {
    events_.Unsubscribe(&CliDocument::OnEvent, this);
}

int CliDocument::TakeDestination(const CliArgs& args, const char* command) {
    const indEnviron settings(indProcess::MutexName, indProcess::SettingsKey,
                              indProcess::SettingsKey, CliSettingsArgs(args.value("--language")),
                              indEnviron::Access::ReadOnly);
    // A stored destination below 0, or at None or above, becomes None.
    int destination = settings.destination >= 0 && settings.destination < indDestination::None
                          ? settings.destination
                          : indDestination::None;
    if (args.value("--destination")) {
        // A value that is not a whole number in range is a usage error, and destination_ is left
        // unset.
        const auto chosen = args.number("--destination", 0, indDestination::None);
        if (!chosen) return CliUsageError(command, "--destination takes 0..14");
        destination = int(*chosen);
    }
    // A receiver flag is on only when the stored setting is exactly 1.
    destination_.Set(destination, settings.fccInhibit == 1, settings.rxExpansion == 1);
    japaneseText_ = settings.JapaneseText(destination);
    assumeYes_ = args.has("--yes");
    return 0;
}

int CliDocument::Open(const CliArgs& args, const char* command, const std::string& path) {
    if (int status = TakeDestination(args, command); status != 0) return status;
    // Every file result code other than 0 becomes Exit_Trouble, after CliReadDocumentFile has
    // shown the cause.
    if (int code = CliReadDocumentFile(path, image_); code != 0) return CliFileExit(code);
    // A copy is taken before adoption, so FindLoadCorrections can compare the file as read with
    // the adopted organisation.
    cmcEeprom asRead;
    asRead.Assign(image_);
    AdoptLoadedImage(*organisation_);
    corrections_ = FindLoadCorrections(asRead, *organisation_, japaneseText_);
    // Read for no receiver at all, most files need corrections: say why first, and list
    // them only when asked.
    const bool noReceiver =
        !args.value("--destination") && destination_.Index() == indDestination::None;
    // Only when neither --destination nor the settings named a receiver; this notice is printed
    // even when nothing was corrected.
    if (noReceiver)
        std::fprintf(
            stderr, "pelham-cli: %s\n",
            LoadCorrectionText(loadtext::NoReceiver, {indDestination::Label(destination_.Index())})
                .c_str());
    if (!corrections_.Any()) return 0;
    // With no receiver and without -v, only the summary is printed, followed by a newline;
    // otherwise the full report is printed.
    const std::string report =
        noReceiver && CliTalk() != CliVerbosity::Verbose
            ? LoadCorrectionSummary(corrections_, destination_.Index()) + "\n"
            : LoadCorrectionReport(corrections_, destination_.Index());
    std::fprintf(stderr, "%s: %s", path.c_str(), report.c_str());
    return 0;
}

void CliDocument::New() {
    FillDefaultImage(image_, destination_.Index());
    organisation_->Adopt();
}

int CliDocument::Save(const std::string& path) {
    // assumeYes_ is set only by TakeDestination, so a document whose file was corrected is not
    // saved unless --yes was given.
    if (corrections_.Any() && !assumeYes_) {
        std::fprintf(
            stderr, "pelham-cli: %s\n",
            LoadCorrectionText(loadtext::NotSaved, {indDestination::Label(destination_.Index())})
                .c_str());
        return Exit_NotConfirmed;
    }
    PrepareForSave(*organisation_);
    // The result is not used: the line is only printed, and WriteDocumentFile still runs and
    // reports its own error.
    CliSaveRefusal(path);
    const int code = WriteDocumentFile(path, image_);
    if (code == 0 && CliTalk() == CliVerbosity::Verbose)
        std::fprintf(stderr, "saved: %s\n", path.c_str());
    return CliFileExit(code);
}

void CliDocument::OnEvent(void* context, const cmcEvent& event) {
    auto* self = static_cast<CliDocument*>(context);
    HandleOrganisationEvent(*self->organisation_, &self->events_, event.code, event.a, event.b);
}

int CliWriteText(const std::string& path, std::string_view text) {
    if (path == "-") {
        // Success needs every byte written and the flush to succeed.
        const bool written = std::fwrite(text.data(), 1, text.size(), stdout) == text.size() &&
                             std::fflush(stdout) == 0;
        if (!written) std::fprintf(stderr, "pelham-cli: cannot write to standard output\n");
        return written ? Exit_Ok : Exit_Trouble;
    }
    CliSaveRefusal(path);
    const int code = CsvWriteText(path, text);
    if (code == 0 && CliTalk() == CliVerbosity::Verbose)
        std::fprintf(stderr, "saved: %s\n", path.c_str());
    return CliFileExit(code);
}

bool CliReadable(const std::string& path) {
    const std::string why = OpenProblem(path);
    if (!why.empty()) std::fprintf(stderr, "Cannot open %s: %s\n", path.c_str(), why.c_str());
    return why.empty();
}

std::optional<int> CliSheetNumber(const std::string& name, const std::string& prefix) {
    // Checks that the prefix sits at the start. With prefix "group:", "group:12" gives 12, while
    // "group:" and "group:12345" give -1, and "grp:1" gives nothing.
    if (name.rfind(prefix, 0) != 0) return std::nullopt;
    const std::string digits = name.substr(prefix.size());
    if (digits.empty() || digits.size() > 4 ||
        digits.find_first_not_of("0123456789") != std::string::npos)
        return -1;
    // At most four digits, so the value fits stoi's int.
    return std::stoi(digits);
}
