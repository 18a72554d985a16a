// The command line: an optional level file name, --mode, --help and --version.
#pragma once
#include <string>

constexpr int EXIT_QUIT = 0;         // the editor was quit
constexpr int EXIT_FATAL = 1;        // a fatal error, or no display to open
constexpr int EXIT_BAD_COMMAND = 2;  // the command line could not be used

enum class CommandAction { Run, Help, Version, Bad };

struct CommandLine {
    CommandAction action = CommandAction::Run;
    std::string level_file = "velkrin.rtl";  // the one argument, else the default
    int mode = 0;       // --mode N: 1..3, straight to the main screen in that mode; 0 asks
    std::string error;  // for Bad: what is wrong, one line
};

// Reads argv. "--" ends the options, so a file name may start with "-".
CommandLine parse_command_line(int argc, char** argv);

// The texts --help and --version print on standard output.
std::string help_text();
std::string version_text();
