// Errors the editor cannot continue after, and the development trace log.
#pragma once

constexpr int FATAL_INTERNAL = 0;  // a file the program itself needs is missing or unusable
constexpr int FATAL_SETUP = 1;     // the user's set-up or choice (screen mode, fonts)

// Returns the display to text mode, prints the report for `kind` naming `source` and
// `line` (on the screen and standard output), keeps it in the window until a key or the
// window's close (at once on the headless display), and exits with status 1. Does not
// return.
[[noreturn]] void fatal_error(int kind, int line, const char* source, const char* message);

// Appends text and a line feed to "%04d.dbg" of number and to "all.dbg", in the current
// directory; a file that cannot be opened is a fatal error of the unit "debug".
void debug_log(int number, const char* text);
