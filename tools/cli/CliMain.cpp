/*
 * Runs the pelham-cli tool. Each command file defines a static CliRegistration whose constructor
 * adds its CliCommand to a shared table. main first collects the options before the command word
 * and handles --version and the general usage. It then finds the command, answers its --help, and
 * parses the remaining words against the command's declared options plus the global and help ones.
 * After checking --language it builds a CliPlatform and runs the command. parse stores the
 * verbosity in a file-level variable that CliTalk reads.
 */
#include "CliCommand.h"
#include "CliPlatform.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <vector>

#ifndef PELHAM_VERSION
// Used when the build does not define the version.
#define PELHAM_VERSION "unknown"
#endif

namespace {

std::vector<CliCommand>& table() {
    // A function-local static, so registrations running during the static initialisation of other
    // files find it built, whatever order the files initialise in.
    static std::vector<CliCommand> commands;
    return commands;
}

// -q and -v are checked in that order, so giving both ends Verbose.
CliVerbosity talk = CliVerbosity::Normal;

// Options taken before the command word: the global ones and the port.
constexpr const char* LeadingOptions = "--port=";
// These words let parse accept them as options, although asksForHelp answers them first. Only
// after "--" do they reach parse, and there they are positional.
constexpr const char* HelpOptions = "--help -h";

// Linear search; the first command registered with the name wins.
const CliCommand* findCommand(const std::string& name) {
    for (const CliCommand& command : table())
        if (name == command.name) return &command;
    return nullptr;
}

struct CliOption {
    std::string name;
    bool takesValue = false;
};

// The options of a declaration such as "--sheet= --add -o=".
std::vector<CliOption> Declared(const char* list) {
    // A trailing '=' marks an option that takes a value: "--sheet= --add -o=" gives --sheet
    // (value), --add (flag), -o (value).
    std::vector<CliOption> options;
    std::istringstream words(list);
    for (std::string word; words >> word;) {
        const bool value = word.back() == '=';
        if (value) word.pop_back();
        options.push_back({word, value});
    }
    return options;
}

std::vector<CliOption> OptionsOf(const CliCommand& command) {
    // The command's own options come first. FindOption returns the first match, so a command's
    // declaration wins over a global option of the same name.
    std::vector<CliOption> options = Declared(command.options);
    for (const char* list : {GlobalOptions, HelpOptions})
        for (CliOption& option : Declared(list))
            options.push_back(std::move(option));
    return options;
}

std::optional<CliOption> FindOption(const std::vector<CliOption>& options,
                                    const std::string& name) {
    for (const CliOption& option : options)
        if (option.name == name) return option;
    return std::nullopt;
}

// An option word: "-x" or "--word"; "-" alone is a file (standard input or output).
bool IsOption(const std::string& word) {
    return word.size() > 1 && word[0] == '-';
}

const char ExitStatuses[] =
    "exit status, the same for every command:\n"
    "  0   done, or nothing to do\n"
    "  1   differences or findings (diff, check, check --duplicates, write --plan)\n"
    "  2   trouble: a file that cannot be opened, read or saved (the cause on standard error)\n"
    "  3   refused by the receiver's rules (an edit or a limit, a write of data with errors,\n"
    "      import-other with nothing it could import); nothing is saved\n"
    "  4   partly done (fill, import, import-other that stopped at a limit): what was done\n"
    "      is saved, what was not is named on standard error\n"
    "  5   not confirmed (a question answered Cancel, or no --yes without a terminal)\n"
    "  6   the receiver or the cable (every clone failure; the message says which)\n"
    "  10  check: the file opens only with corrections for the destination\n"
    "  18  write: the backup before the write could not be saved (nothing written)\n"
    "  19  write: the receiver, read back, differs from what was written\n"
    "  64  usage error (an unknown option is named; nothing is done)\n";

const char CommonOptions[] =
    "options for every command, before or after it: --language en|ja, --destination D,\n"
    "-q|--quiet (errors and questions only), -v|--verbose (also each file saved);\n"
    "--opt=value is the same as --opt value; - as a file is standard input or output\n"
    "a file that opens only with corrections for the destination is reported on standard\n"
    "error and saved only with --yes; with no receiver set up, --verbose lists them\n";
const char SheetNames[] =
    "SHEET is categories, category:N, group:N, edges, link:N, autowrite, banks,\n"
    "      bank-ch:N, bank-pg:N or common\n";

void printUsage(FILE* out) {
    std::fprintf(out, "usage:\n");
    for (const CliCommand& command : table())
        std::fprintf(out, "  pelham-cli %s %s\n", command.name, command.usage);
    std::fprintf(out, "  pelham-cli --version\n");
    std::fputs(CommonOptions, out);
    std::fputs(ExitStatuses, out);
    std::fprintf(out, "pelham-cli COMMAND --help shows one command's usage and options\n");
}

// The command's own options as its help lists them: "--sheet=VALUE --add -o FILE".
std::string OptionLine(const CliCommand& command) {
    std::string line = "options:";
    for (const CliOption& option : Declared(command.options)) {
        line += " " + option.name;
        // A two-character option such as -o is shown with a separate value ("-o VALUE"), a long
        // one as "--sheet=VALUE".
        if (option.takesValue) line += option.name.size() == 2 ? " VALUE" : "=VALUE";
    }
    return line;
}

// "pelham-cli COMMAND --help": the command's usage on standard output.
int printCommandHelp(const CliCommand& command) {
    std::printf("usage: pelham-cli %s %s\n", command.name, command.usage);
    if (*command.summary) std::printf("%s\n", command.summary);
    if (*command.options) std::printf("%s\n", OptionLine(command).c_str());
    if (std::strstr(command.usage, "SHEET")) std::fputs(SheetNames, stdout);
    std::fputs(CommonOptions, stdout);
    std::printf("the exit status is listed by pelham-cli --help\n");
    return 0;
}

bool asksForHelp(const std::vector<std::string>& words) {
    for (const std::string& word : words) {
        // Words after "--" are files, so a file named --help is not taken as a question.
        if (word == "--") break;
        if (word == "--help" || word == "-h") return true;
    }
    return false;
}

// One line naming the option, nothing else: scripts see what was wrong at once.
int UnknownOption(const CliCommand& command, const std::string& option) {
    std::fprintf(stderr, "pelham-cli: %s does not take the option %s (pelham-cli %s --help)\n",
                 command.name, option.c_str(), command.name);
    return ExitUsage;
}

// Splits the words of a command against its options; nothing (the error shown) on a
// malformed command line.
std::optional<CliArgs> parse(const CliCommand& command, const std::vector<std::string>& words,
                             int& status) {
    const std::vector<CliOption> options = OptionsOf(command);
    CliArgs args;
    for (size_t i = 0; i < words.size(); ++i) {
        const std::string& word = words[i];
        if (word == "--") {
            // Every word after "--" is positional, even one that starts with '-'.
            args.positional.insert(args.positional.end(), words.begin() + long(i) + 1,
                                   words.end());
            break;
        }
        if (!IsOption(word)) {
            args.positional.push_back(word);
            continue;
        }
        // The words are split at '=' only when they start with "--". For example,
        // "--sheet=group:2" gives the name --sheet and the value group:2. A short option with '=',
        // such as "-o=x", stays one name and is reported as unknown.
        const size_t equals = word.rfind("--", 0) == 0 ? word.find('=') : std::string::npos;
        const std::string name = word.substr(0, equals);
        const auto option = FindOption(options, name);
        if (!option) {
            status = UnknownOption(command, name);
            return std::nullopt;
        }
        if (!option->takesValue) {
            if (equals != std::string::npos) {
                status = CliUsageError(command.name, name + " takes no value");
                return std::nullopt;
            }
            // flags is a set, so a repeated flag counts once.
            args.flags.insert(name);
        } else if (equals != std::string::npos) {
            // "--opt=" stores an empty value. A repeated option keeps its last value.
            args.values[name] = word.substr(equals + 1);
        } else if (i + 1 < words.size()) {
            // The next word is taken as the value even when it starts with '-'.
            args.values[name] = words[++i];
        } else {
            status = CliUsageError(command.name, name + " needs a value");
            return std::nullopt;
        }
    }
    if (args.has("-q") || args.has("--quiet")) talk = CliVerbosity::Quiet;
    if (args.has("-v") || args.has("--verbose")) talk = CliVerbosity::Verbose;
    return args;
}

// The options before the command word, and where the command word is; argc when there is
// none. Only global options and --port may come first.
int SplitLeading(int argc, char** argv, std::vector<std::string>& leading) {
    const std::vector<CliOption> options = [] {
        std::vector<CliOption> all = Declared(GlobalOptions);
        for (CliOption& option : Declared(LeadingOptions))
            all.push_back(std::move(option));
        return all;
    }();
    int i = 1;
    // Stops at the first word that is not an option, which is the command word; a lone "-" also
    // stops it. An unknown leading option is kept, and parse later names it as unknown to the
    // command.
    for (; i < argc && IsOption(argv[i]); ++i) {
        const std::string word = argv[i];
        const auto option = FindOption(options, word.substr(0, word.find('=')));
        leading.push_back(word);
        // A value written as a separate word is consumed with its option, so "--port COM3 list"
        // does not take COM3 as the command.
        if (option && option->takesValue && word.find('=') == std::string::npos && i + 1 < argc)
            leading.push_back(argv[++i]);
    }
    return i;
}

} // namespace

std::optional<std::string> CliArgs::value(const std::string& option) const {
    auto found = values.find(option);
    if (found == values.end()) return std::nullopt;
    return found->second;
}

std::optional<long long> CliArgs::number(const std::string& option, long long low,
                                         long long high) const {
    auto text = value(option);
    // Base 10, and the whole text must be a number. errno catches overflow and the bounds are
    // inclusive. For example, "12x" or a value outside low..high gives nothing.
    if (!text || text->empty()) return std::nullopt;
    char* end = nullptr;
    errno = 0;
    long long parsed = std::strtoll(text->c_str(), &end, 10);
    if (errno != 0 || *end != '\0' || parsed < low || parsed > high) return std::nullopt;
    return parsed;
}

std::optional<std::string> CliArgs::output(size_t index) const {
    // -o takes precedence over the positional output file.
    if (auto given = value("-o")) return given;
    if (index < positional.size()) return positional[index];
    return std::nullopt;
}

CliRegistration::CliRegistration(const CliCommand& command) {
    table().push_back(command);
}

int CliUsageError(const std::string& command, const std::string& message) {
    std::fprintf(stderr, "pelham-cli: %s\n", message.c_str());
    // The usage line is added only when the command is registered.
    if (const CliCommand* found = findCommand(command))
        std::fprintf(stderr, "usage: pelham-cli %s %s\n", found->name, found->usage);
    return ExitUsage;
}

CliVerbosity CliTalk() {
    return talk;
}

int main(int argc, char** argv) {
    std::vector<std::string> words;
    // words starts with the leading options; the words after the command are appended later, so
    // leading global options are parsed along with the command's own.
    const int at = SplitLeading(argc, argv, words);
    const auto only = [&](const char* word) {
        return std::find(words.begin(), words.end(), word) != words.end();
    };
    // --version is recognised only before the command word; after it, the command must declare it.
    if (only("--version")) {
        std::printf("pelham-cli %s\n", PELHAM_VERSION);
        return Exit_Ok;
    }
    if (at >= argc) {
        const bool asked = only("--help") || only("-h");
        // Asked for help, the usage goes to standard output with status 0; with no command at all,
        // it goes to standard error with the usage status.
        printUsage(asked ? stdout : stderr);
        return asked ? Exit_Ok : ExitUsage;
    }
    const CliCommand* command = findCommand(argv[at]);
    if (!command) {
        std::fprintf(stderr, "pelham-cli: unknown command '%s'\n", argv[at]);
        printUsage(stderr);
        return ExitUsage;
    }
    words.insert(words.end(), argv + at + 1, argv + argc);
    // Help is answered before parsing, so an unknown option or a missing value on the same line
    // does not block it.
    if (asksForHelp(words)) return printCommandHelp(*command);
    int status = Exit_Ok;
    auto args = parse(*command, words, status);
    if (!args) return status;
    const auto language = args->value("--language");
    if (language && *language != "en" && *language != "ja")
        return CliUsageError(command->name, "--language takes en or ja");
    // The platform is built from --yes, the language and the command's paints setting, and it
    // stays alive until the command returns.
    CliPlatform platform(argc, argv, args->has("--yes"), language, command->paints);
    return command->run(*args);
}
