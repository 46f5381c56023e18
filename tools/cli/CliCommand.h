#pragma once

// The frame of pelham-cli: parsed arguments, the command table and the console stand-ins
// for message boxes. Each command lives in a file of its own and registers itself with the
// options it takes; the parser refuses every other option.

#include "CliExit.h"

#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

// Exit status for a usage error.
constexpr int ExitUsage = Exit_Usage;

struct CliArgs {
    std::vector<std::string> positional;
    std::map<std::string, std::string> values; // "--port" -> "/dev/pts/3", "-o" -> ...
    std::set<std::string> flags;               // "--yes", "--add", ...

    bool has(const std::string& flag) const { return flags.count(flag) != 0; }
    std::optional<std::string> value(const std::string& option) const;
    // The value as a whole decimal number in [low, high], or nothing.
    std::optional<long long> number(const std::string& option, long long low, long long high) const;
    // The output file: -o, else the positional word at index (the older form), else
    // nothing.
    std::optional<std::string> output(size_t index) const;
};

struct CliCommand {
    const char* name;
    const char* usage; // the argument part of the usage line
    // The command's own options, blank-separated; "=" after a name: it takes a value
    // ("--sheet= --add -o="). Every command also takes the global options.
    const char* options;
    int (*run)(const CliArgs& args);
    const char* summary = ""; // one sentence for "pelham-cli COMMAND --help"
    bool paints = false; // draws pages: runs on the offscreen display
};

// The options every command takes, before or after the command word.
inline constexpr const char* GlobalOptions = "--language= --destination= -q --quiet -v --verbose";

// Adds a command to the table; used by a static object in each command's file.
struct CliRegistration {
    explicit CliRegistration(const CliCommand& command);
};

// Prints "pelham-cli: message" and the command's usage line to standard error; returns
// ExitUsage.
int CliUsageError(const std::string& command, const std::string& message);

// How much the run tells on standard error beyond errors: -q only errors and questions
// (no progress bar, no notices), -v also every file saved and every correction on opening.
enum class CliVerbosity { Quiet, Normal, Verbose };
CliVerbosity CliTalk();

// The exit status of a clone data file's result code (0, or a file that cannot be opened,
// read or saved).
inline int CliFileExit(int fileCode) {
    return fileCode == 0 ? Exit_Ok : Exit_Trouble;
}
