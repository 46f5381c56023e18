/*
 * Wraps a clone write in a backup read beforehand and an optional read-back afterwards, and keeps
 * the dated backup files those reads produce. indSafeWrite chains asynchronous session transfers.
 * Start picks the first step, and each completion callback (BackupDone, WriteDone, VerifyDone)
 * either starts the next transfer or calls Finish, which hands the result code to done at most
 * once. SaveBackup reuses the newest backup when the receiver's map is unchanged; otherwise it
 * writes a new file and prunes the folder. MarkBackupSent renames the backup once the write is
 * committed. ListBackups and RestoreQuestion read the same files back for the restore list,
 * comparing each with a document through adopted copies.
 */
#include "app/indCloneSafety.h"

#include "app/indCloneCommands.h"
#include "app/indDocumentFile.h"
#include "catalogue/cmcGTex.h"
#include "clone/cmcSerialTrace.h"
#include "files/cmcImageDiff.h"
#include "model/cmcImageCorrection.h"
#include "model/cmcMemoryMap.h"
#include "model/cmcOrganisation.h"
#include "platform/cmcPlatform.h"
#include "platform/cmcUserFolders.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <optional>
#include <string_view>
#include <system_error>

namespace fs = std::filesystem;

namespace {

// Messages of the steps around a write. The catalogue may carry its own texts under the
// keys; these are the English ones.
struct clsSafetyText {
    // Catalogue key that Text looks up first.
    const char* key;
    // English fallback, used only when the catalogue lacks the key; TraceFailedText's holds two %s
    // slots that StartSerialTrace fills in order.
    const char* text;
};
constexpr clsSafetyText BackupFailedText = {
    "GI_Mess_Backup_Failed", "The receiver could not be backed up, so nothing was written to it."};
constexpr clsSafetyText BackupNotSavedText = {
    "GI_Mess_Backup_NotSaved",
    "The backup of the receiver could not be saved, so nothing was written to it."};
constexpr clsSafetyText VerifyReadFailedText = {
    "GI_Mess_Verify_ReadFailed",
    "The data was written, but the receiver could not be read back to check it."};
constexpr clsSafetyText VerifyFailedText = {
    "GI_Mess_Verify_Failed", "The receiver does not hold what was written. It differs in:"};

// Key of a text with several lines, indexed by the nobackup constants; unlike the others it has no
// English fallback here.
constexpr char NoBackupKey[] = "GI_Mess_Backup_NoMarker";

constexpr clsSafetyText TraceFailedText = {"GI_Mess_Trace_Failed",
                                           "Cannot write the serial trace to %s: %s"};

// Caps the difference lines in the verify-failed message; the rest are counted as "(N more)",
// while Differences() keeps them all.
constexpr int ShownDifferences = 20;
// Only names starting with this prefix are taken as backups by ExistingBackups.
constexpr char BackupPrefix[] = "backup-";
// Appended to the stem, before the extension, by MarkBackupSent, and stripped again when listing
// so sent and unsent names sort by time alone.
constexpr std::string_view SentMark = "-sent";

// Prefers the catalogue's text under the key so a translation wins; the built-in English fills in
// only when HasKey is false.
std::string Text(const clsSafetyText& text) {
    cmcGTex& catalogue = cmcGTex::Process();
    return catalogue.HasKey(text.key) ? catalogue.GetText(text.key) : std::string(text.text);
}

// Error box titled with the catalogue's application title; every message this file adds around a
// write goes through here.
void ShowError(const std::string& message) {
    cmcMessage(message, cmcGTex::Process().GetText("GI_Sys_AppTitle"), MsgIcon::Error);
}

// An integer value is true when non-zero; otherwise only the exact strings "true" and "false"
// count. A missing backend, a missing value or any other text gives nullopt, so the caller's
// default applies.
std::optional<bool> ReadFlag(const std::string& name) {
    cmcSettingsBackend* settings = cmcPlatform::get().settings;
    if (!settings) return std::nullopt;
    if (auto number = settings->readInt(SettingsScope::User, "Clone", name)) return *number != 0;
    auto text = settings->readString(SettingsScope::User, "Clone", name);
    if (text == "true") return true;
    if (text == "false") return false;
    return std::nullopt;
}

// One backup file: "backup-20261210-143005-00.tcf", or "backup-20261210-143005-00-sent.tcf"
// once a write to the receiver followed it. The stem is the name without the mark.
struct clsBackupFile {
    fs::path path;
    std::string stem;
    // Set when the stem ended in SentMark; the mark is cut from stem so both kinds sort together.
    bool sent = false;
};

// The backups in a folder, oldest first.
std::vector<clsBackupFile> ExistingBackups(const fs::path& folder) {
    std::vector<clsBackupFile> backups;
    // Errors go into error rather than being thrown at construction, so a folder that cannot be
    // opened yields an empty list, which SaveBackup and ListBackups treat as no backups.
    std::error_code error;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, error)) {
        const std::string name = entry.path().filename().string();
        // rfind at position 0 is a starts-with test; files without the .tcf extension are skipped
        // as well.
        if (name.rfind(BackupPrefix, 0) != 0 || entry.path().extension() != ".tcf") continue;
        std::string stem = entry.path().stem().string();
        const bool sent = stem.ends_with(SentMark);
        if (sent) stem.resize(stem.size() - SentMark.size());
        backups.push_back({entry.path(), std::move(stem), sent});
    }
    // The stamp's fields are zero-padded digits, so sorting the stems lexically follows the time
    // they were made, whatever the sent mark.
    std::sort(backups.begin(), backups.end(),
              [](const clsBackupFile& a, const clsBackupFile& b) { return a.stem < b.stem; });
    return backups;
}

// "backup-20261210-143005-00.tcf": names that sort in the order they were made; the last
// number follows the backups already made within the same second.
std::string NewBackupName(const std::vector<clsBackupFile>& existing) {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    // Local time, so names follow the machine's clock and zone.
    localtime_r(&now, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S-", &local);
    const std::string prefix = BackupPrefix + std::string(stamp);
    int number = 0;
    // Each stem in the same second bumps the counter past its number: with "-00" and "-01"
    // present, atoi reads 1 and the new name ends in "02"; with none, "00".
    for (const clsBackupFile& backup : existing)
        if (backup.stem.rfind(prefix, 0) == 0)
            number = std::max(number, std::atoi(backup.stem.c_str() + prefix.size()) + 1);
    char digits[16];
    std::snprintf(digits, sizeof digits, "%02d", number);
    return prefix + digits + ".tcf";
}

// Compares only the first MapSize bytes; an image shorter than MapSize never counts as the same,
// so a short read forces a new backup or a failed verify.
bool SameMap(const cmcEeprom& a, const cmcEeprom& b) {
    return a.GetSize() >= MapSize && b.GetSize() >= MapSize &&
           std::equal(a.Data(), a.Data() + MapSize, b.Data());
}

// Beyond BackupsKept the backups of writes that were not sent go first, then those of
// older sent writes, oldest first each; the backups of the newest SentBackupsKept sent
// writes and the one just made stay whatever the count.
void RemoveOldBackups(const fs::path& folder, const fs::path& justMade) {
    const std::vector<clsBackupFile> backups = ExistingBackups(folder);
    // The number of files to delete, e.g. 23 backups with BackupsKept 20 gives 3.
    size_t excess = backups.size() > size_t(BackupsKept) ? backups.size() - BackupsKept : 0;
    if (excess == 0) return;
    std::vector<fs::path> order;
    // Unsent backups go first in the delete order, oldest first; the file just made is skipped so
    // it survives even though it is unsent.
    for (const clsBackupFile& backup : backups)
        if (!backup.sent && backup.path != justMade) order.push_back(backup.path);
    size_t sentSeen = 0;
    std::vector<fs::path> olderSent;
    // Walking newest first, the first SentBackupsKept sent backups are spared; older ones are
    // inserted at the front, so olderSent ends up oldest first.
    for (auto backup = backups.rbegin(); backup != backups.rend(); ++backup)
        if (backup->sent && ++sentSeen > size_t(SentBackupsKept))
            olderSent.insert(olderSent.begin(), backup->path);
    order.insert(order.end(), olderSent.begin(), olderSent.end());
    std::error_code error;
    // Deletes along the order until excess is used up; if the order is shorter, fewer files go.
    for (size_t i = 0; i < order.size() && excess > 0; ++i, --excess)
        fs::remove(order[i], error);
}

// Sizes the image to ImageSize before reading; success means ReadDocumentFile returned 0.
bool ReadBackup(const fs::path& path, cmcEeprom& image) {
    image.SetSize(ImageSize);
    return ReadDocumentFile(path.string(), image) == 0;
}

} // namespace

// Each flag falls back to its default when ReadFlag finds no usable value.
indCloneSafetySettings ReadCloneSafetySettings() {
    indCloneSafetySettings settings;
    settings.backupBeforeWrite = ReadFlag("BackupBeforeWrite").value_or(true);
    settings.verifyAfterWrite = ReadFlag("VerifyAfterWrite").value_or(false);
    settings.showWritePlan = ReadFlag("ShowWritePlan").value_or(true);
    return settings;
}

// Each flag is stored as the integer 0 or 1, which ReadFlag reads first; without a backend nothing
// is stored.
void WriteCloneSafetySettings(const indCloneSafetySettings& settings) {
    cmcSettingsBackend* backend = cmcPlatform::get().settings;
    if (!backend) return;
    backend->writeInt(SettingsScope::User, "Clone", "BackupBeforeWrite",
                      settings.backupBeforeWrite ? 1 : 0);
    backend->writeInt(SettingsScope::User, "Clone", "VerifyAfterWrite",
                      settings.verifyAfterWrite ? 1 : 0);
    backend->writeInt(SettingsScope::User, "Clone", "ShowWritePlan",
                      settings.showWritePlan ? 1 : 0);
}

bool StartSerialTrace(const std::string& path) {
    std::string error;
    std::shared_ptr<cmcSerialTrace> trace = cmcSerialTrace::Create(path, error);
    if (!trace) {
        std::string message = Text(TraceFailedText);
        size_t at = 0;
        // Fills the %s slots in order with the path and then the error; at moves past each
        // inserted value, so a "%s" inside the path is not replaced again, and a text with fewer
        // slots leaves the rest out.
        for (const std::string& value : {path, error}) {
            if ((at = message.find("%s", at)) == std::string::npos) break;
            message.replace(at, 2, value);
            at += value.size();
        }
        ShowError(message);
        return false;
    }
    cmcSerialTrace::SwitchTo(std::move(trace));
    return true;
}

std::string DefaultBackupFolder() {
    return (fs::path(cmcUserFolder("XDG_DATA_HOME", ".local/share")) / "backups").string();
}

int SaveBackup(const std::string& folder, const cmcEeprom& image, std::string& path) {
    std::error_code error;
    // With an error_code this does not throw; a folder that could not be made shows up as
    // WriteDocumentFile's error.
    fs::create_directories(folder, error);
    const std::vector<clsBackupFile> existing = ExistingBackups(folder);
    // The receiver unchanged since the newest backup: that one stands for this one too.
    cmcEeprom newest;
    if (!existing.empty() && ReadBackup(existing.back().path, newest) && SameMap(newest, image)) {
        path = existing.back().path.string();
        return 0;
    }
    // The name comes from the listing taken before writing, so its counter follows backups made
    // earlier in the same second.
    path = (fs::path(folder) / NewBackupName(existing)).string();
    if (int code = WriteDocumentFile(path, image); code != 0) return code;
    // Pruning runs only after a successful write, and gets the new path so that file is spared.
    RemoveOldBackups(folder, path);
    return 0;
}

// A stem already ending in the mark comes back unchanged, so marking twice is harmless. "x.tcf" is
// renamed to "x-sent.tcf" in the same folder; on a rename error the old path is returned, so the
// caller still names an existing file.
std::string MarkBackupSent(const std::string& path) {
    const fs::path backup(path);
    if (backup.stem().string().ends_with(SentMark)) return path;
    const fs::path marked = backup.parent_path() / (backup.stem().string() + std::string(SentMark) +
                                                    backup.extension().string());
    std::error_code error;
    fs::rename(backup, marked, error);
    return error ? path : marked.string();
}

namespace {

// "backup-20261210-143005-00.tcf" → "2026-12-10 14:30:05"; another name as it is.
std::string BackupTime(const std::string& name) {
    const size_t prefix = sizeof BackupPrefix - 1;
    if (name.size() < prefix + 15 || name[prefix + 8] != '-') return name;
    const std::string stamp = name.substr(prefix, 15);
    return stamp.substr(0, 4) + "-" + stamp.substr(4, 2) + "-" + stamp.substr(6, 2) + " " +
           stamp.substr(9, 2) + ":" + stamp.substr(11, 2) + ":" + stamp.substr(13, 2);
}

// The differences between two images as each reads once opened, on copies of them.
std::vector<clsImageDifference> DiffAsOpened(const cmcEeprom& a, const cmcEeprom& b,
                                             const indDestination* destination, bool japaneseText) {
    // The copies let AdoptLoadedImage rewrite bytes without touching the callers' images; both
    // sides get the same corrections, so those bytes drop out of the diff.
    cmcEeprom copyA, copyB;
    copyA.Assign(a);
    copyB.Assign(b);
    cmcOrganisation organisationA(copyA, destination), organisationB(copyB, destination);
    AdoptLoadedImage(organisationA);
    AdoptLoadedImage(organisationB);
    clsImageDiffOptions options;
    options.japaneseText = japaneseText;
    return DiffDocuments(organisationA, organisationB, options);
}

} // namespace

std::vector<clsBackupEntry> ListBackups(const std::string& folder, const cmcEeprom* document,
                                        const indDestination* destination, bool japaneseText) {
    std::vector<clsBackupFile> files = ExistingBackups(folder);
    // ExistingBackups gives the oldest first; reversing puts the newest at the top.
    std::reverse(files.begin(), files.end());
    std::vector<clsBackupEntry> backups;
    for (const clsBackupFile& file : files) {
        clsBackupEntry& entry = backups.emplace_back();
        entry.path = file.path.string();
        entry.when = BackupTime(file.stem);
        entry.sent = file.sent;
        cmcEeprom image;
        if (!ReadBackup(file.path, image)) {
            // -1 marks a file that cannot be read; its comment stays empty.
            entry.differences = -1;
            continue;
        }
        entry.comment = CloneComment(image);
        // Without a document, or with an identical map, differences stays 0 and the adopt-and-diff
        // is skipped.
        if (!document || SameMap(*document, image)) continue;
        // In the sheets' terms only: bytes that opening rewrites are no difference here.
        entry.differences = int(DiffAsOpened(*document, image, destination, japaneseText).size());
    }
    return backups;
}

cmcListQuestion RestoreQuestion(const std::string& folder,
                                const std::vector<clsBackupEntry>& backups) {
    cmcGTex& text = cmcGTex::Process();
    constexpr char Key[] = "GI_Restore_Window";
    cmcListQuestion question;
    question.caption = text.GetLine(Key, 0);
    question.summary = cmcFillIn(text.GetLine(Key, backups.empty() ? 2 : 1), {folder});
    // Each line: when it was made, the receiver's comment and how it stands to the document.
    for (const clsBackupEntry& backup : backups) {
        const std::string standing =
            backup.differences < 0    ? text.GetLine(Key, 8)
            : backup.differences == 0 ? text.GetLine(Key, 7)
            : backup.differences == 1
                ? text.GetLine(Key, 9)
                : cmcFillIn(text.GetLine(Key, 6), {std::to_string(backup.differences)});
        const std::string write = text.GetLine(Key, backup.sent ? 10 : 11);
        question.lines.push_back(
            {backup.when + '\t' + write + '\t' + backup.comment + '\t' + standing});
    }
    // Without backups no action buttons are set, leaving only the cancel button.
    if (!backups.empty()) question.buttons = {text.GetLine(Key, 3), text.GetLine(Key, 4)};
    question.chooseLine = true;
    question.cancelButton = text.GetLine(Key, 5);
    return question;
}

std::vector<std::string> DescribeImageDifferences(const cmcEeprom& a, const cmcEeprom& b,
                                                  const indDestination* destination,
                                                  bool japaneseText) {
    std::vector<std::string> lines;
    for (const clsImageDifference& difference : DiffAsOpened(a, b, destination, japaneseText))
        lines.push_back(difference.Text());
    // A difference adoption hides (a byte the program rewrites on loading) still counts.
    if (lines.empty()) lines = DifferingAddresses(a, b, MapSize);
    return lines;
}

// Scans up to the smallest of both sizes and MapSize, stopping once limit lines are collected;
// each line gives the decimal address and both bytes in hex.
std::vector<std::string> DifferingAddresses(const cmcEeprom& a, const cmcEeprom& b, int limit) {
    std::vector<std::string> lines;
    const int size = std::min({a.GetSize(), b.GetSize(), MapSize});
    for (int address = 0; address < size && int(lines.size()) < limit; ++address) {
        if (a.GetByte(address) == b.GetByte(address)) continue;
        char line[64];
        std::snprintf(line, sizeof line, "address %d: %02X → %02X", address, a.GetByte(address),
                      b.GetByte(address));
        lines.push_back(line);
    }
    return lines;
}

// Only the Why line has slots, filled with FormatMarker and MarkerAddress; other lines come back
// as the catalogue has them.
std::string NoBackupText(int line) {
    const std::string text = cmcGTex::Process().GetLine(NoBackupKey, line);
    if (line != nobackup::Why) return text;
    return cmcFillIn(text, {FormatMarker, std::to_string(MarkerAddress)});
}

// ---- indSafeWrite ----

bool indSafeWrite::Start(const cmcEeprom& image, Options options, Done done) {
    // Refuses while the session is busy, so a running transfer keeps its image_ and done_.
    if (session_.Busy()) return false;
    image_.Assign(image);
    options_ = std::move(options);
    done_ = std::move(done);
    backupPath_.clear();
    // Clears the previous run's results so BackupPath() and Differences() describe only this run.
    differences_.clear();
    // Without a backup, beforeWrite is asked with no receiver image, and a refusal finishes at
    // once as Cancelled; true is returned either way.
    if (options_.backup)
        StartBackup();
    else if (options_.beforeWrite && !options_.beforeWrite(nullptr))
        Finish(safecode::Cancelled);
    else
        StartWrite();
    return true;
}

// Tells the caller which step begins, then sets the session's request words and image size before
// every transfer, read or write.
void indSafeWrite::Starting(Step step) {
    if (stepStarting_) stepStarting_(step);
    session_.SetRequestWords(ReceiverModelWord, 0);
    session_.SetImageSize(image_.GetSize());
}

void indSafeWrite::StartBackup() {
    Starting(Step::Backup);
    // The callback captures this, so the object must outlive the transfer.
    session_.StartRead(DocumentRanges, [this](dst_CDrv_Result& result) { BackupDone(result); });
}

void indSafeWrite::BackupDone(dst_CDrv_Result& result) {
    // A complete read without the format marker: the user may write without a backup.
    if (result.code == clonecode::BadImage && options_.writeWithoutBackup &&
        options_.writeWithoutBackup(NoBackupText(nobackup::Why))) {
        if (options_.beforeWrite && !options_.beforeWrite(&result.image))
            return Finish(safecode::Cancelled);
        return StartWrite();
    }
    // The session has shown why the read failed; say what that means for the write.
    if (result.code != clonecode::Ok) {
        ShowError(Text(BackupFailedText));
        return Finish(result.code);
    }
    // If the read worked but the backup cannot be saved, the write stops; backupPath_ is cleared
    // so BackupPath() names no file.
    if (SaveBackup(options_.backupFolder, result.image, backupPath_) != 0) {
        backupPath_.clear();
        ShowError(Text(BackupNotSavedText));
        return Finish(safecode::BackupNotSaved);
    }
    // beforeWrite sees the image just read from the receiver; a refusal leaves the backup saved
    // but not marked as sent.
    if (options_.beforeWrite && !options_.beforeWrite(&result.image))
        return Finish(safecode::Cancelled);
    // From here the receiver is written to: this backup is what it held before.
    backupPath_ = MarkBackupSent(backupPath_);
    StartWrite();
}

void indSafeWrite::StartWrite() {
    Starting(Step::Write);
    // Sends image_, the copy taken in Start, over the same ranges the backup read covered.
    session_.StartWrite(image_, DocumentRanges,
                        [this](dst_CDrv_Result& result) { WriteDone(result); });
}

void indSafeWrite::WriteDone(dst_CDrv_Result& result) {
    // A failed write, or a write without verify, ends here with the session's code; otherwise the
    // read-back starts.
    if (result.code != clonecode::Ok || !options_.verify) return Finish(result.code);
    Starting(Step::Verify);
    session_.StartRead(DocumentRanges, [this](dst_CDrv_Result& back) { VerifyDone(back); });
}

void indSafeWrite::VerifyDone(dst_CDrv_Result& result) {
    if (result.code != clonecode::Ok) {
        ShowError(Text(VerifyReadFailedText));
        return Finish(result.code);
    }
    // A matching map finishes with Ok and leaves differences_ empty.
    if (SameMap(image_, result.image)) return Finish(clonecode::Ok);
    differences_ =
        DescribeImageDifferences(image_, result.image, options_.destination, options_.japaneseText);
    std::string message = Text(VerifyFailedText);
    // E.g. 27 difference lines: 20 are shown, then "(7 more)".
    const size_t shown = std::min(differences_.size(), size_t(ShownDifferences));
    for (size_t i = 0; i < shown; ++i)
        message += "\n" + differences_[i];
    if (differences_.size() > shown)
        message += "\n(" + std::to_string(differences_.size() - shown) + " more)";
    ShowError(message);
    Finish(safecode::VerifyFailed);
}

void indSafeWrite::Finish(int code) {
    // done_ is moved out and cleared before the call, so a second Finish does nothing, and a done
    // that calls Start again sets a fresh done_.
    Done done = std::move(done_);
    done_ = nullptr;
    if (done) done(code);
}
