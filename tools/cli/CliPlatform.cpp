/*
 * Builds the process environment a command runs in and tears it down afterwards. The constructor
 * creates either a plain Qt core application or, for commands that paint, a widget application on
 * the offscreen display. It then installs console message, dialog and screen services into the
 * platform and reads the language from the settings without writing them. Finally it attaches the
 * matching text table to the catalogue and registers that catalogue process-wide; the destructor
 * unregisters it.
 */
#include "CliPlatform.h"

#include "CliCommand.h"

#include "app/indProcess.h"
#include "settings/indEnviron.h"

#include <QApplication>

#include <cstdio>
#include <iostream>
#include <string>
#include <unistd.h>

int cmcConsoleMessageBox::show(const std::string& text, const std::string&, MsgIcon icon,
                               MsgButtons buttons) {
    // -q: a notice that needs no answer is not shown.
    if (buttons == MsgButtons::Ok && icon == MsgIcon::Information &&
        CliTalk() == CliVerbosity::Quiet)
        return answer::Ok;
    std::fprintf(stderr, "%s\n", text.c_str());
    const bool question = buttons != MsgButtons::Ok;
    if (!question) return answer::Ok;
    // For OkCancel, agreeing answers Ok; for the other question button sets, it answers Yes.
    const int yes = buttons == MsgButtons::OkCancel ? answer::Ok : answer::Yes;
    if (assumeYes_) return yes;
    // With no terminal on stdin nobody can answer, so a question is refused unless assumeYes_ was
    // set.
    if (!isatty(STDIN_FILENO)) return answer::Cancel;
    std::fprintf(stderr, "[y/N] ");
    std::string reply;
    if (!std::getline(std::cin, reply)) return answer::Cancel;
    // Only a reply starting with y or Y agrees; an empty line or end of input cancels.
    return !reply.empty() && (reply[0] == 'y' || reply[0] == 'Y') ? yes : answer::Cancel;
}

namespace {

std::unique_ptr<QCoreApplication> MakeApplication(int& argc, char** argv, bool paints) {
    if (!paints) return std::make_unique<QCoreApplication>(argc, argv);
    // The platform variable has to be set before the QApplication is constructed, so that painting
    // works without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    return std::make_unique<QApplication>(argc, argv);
}

} // namespace

std::vector<std::string> CliSettingsArgs(const std::optional<std::string>& language) {
    std::vector<std::string> args = {"pelham-cli"};
    if (language) args.insert(args.end(), {"--language", *language});
    return args;
}

CliPlatform::CliPlatform(int& argc, char** argv, bool assumeYes,
                         const std::optional<std::string>& language, bool paints)
    : app_(MakeApplication(argc, argv, paints)), messages_(assumeYes) {
    // Starts from base() and replaces only the messages, dialogs and screen services before
    // installing.
    cmcPlatform platform = base();
    platform.messages = &messages_;
    platform.dialogs = &dialogs_;
    platform.screen = &screen_;
    cmcPlatform::install(platform);
    {
        const indEnviron settings(indProcess::MutexName, indProcess::SettingsKey,
                                  indProcess::SettingsKey, CliSettingsArgs(language),
                                  indEnviron::Access::ReadOnly);
        language_ = settings.language;
    }
    // A language setting of 1 selects the Japanese table; any other value falls back to English.
    catalogue_.Attach(language_ == 1 ? JapaneseTable() : EnglishTable());
    cmcGTex::SetProcess(&catalogue_);
}

CliPlatform::~CliPlatform() {
    // The registration is cleared before the catalogue_ member is destroyed, so the process never
    // points at a dead catalogue.
    cmcGTex::SetProcess(nullptr);
}
