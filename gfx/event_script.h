// The event scripts that drive the headless display (PLANDEX_EVENTS names the file).
//
// One command a line; a line starting with '#' and a '#' that starts a word are comments.
// Numbers are decimal or 0x hexadecimal, positions screen pixels.
//   key N            a key press with PC key code N (let go at once)
//   hold N           a key press with PC key code N, the key held down until "let N"
//   let N            no event: the key of code N held by "hold" is let go
//   type TEXT        a key press for each character of the rest of the line ('#' too)
//   shift MASK       the shift state of the events that follow
//   move X Y         pointer motion
//   press B X Y      button B (left, right, middle) down at (X, Y); release likewise
//   click B X Y      move, press, release
//   wheel N          the mouse wheel turned N notches (positive away from the user)
//   idle N           N polls that find nothing
//   shot FILE        write the screen now: .pgm colour numbers, else colour PNG
//   close            a window close request
//   drop FILE        FILE (the rest of the line) dropped on the window
//   clipboard FILE   no event: the desktop clipboard now holds the text of FILE
//   clipboard-save FILE  no event: write the desktop clipboard's text to FILE
// The queue hands out one event per poll. When the script is used up the program ends
// with status 3 and "event script ended"; a line that cannot be read ends it at start
// with status 2 and the line's number; so does a script that cannot be read (a missing
// file, a directory, a pipe).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace gfx {

// A longer script is refused rather than read into memory.
constexpr uint64_t EVENT_SCRIPT_LIMIT = 64u << 20;

enum class ScriptOp {
    Key,
    Type,
    Shift,
    Move,
    Press,
    Release,
    Click,
    Idle,
    Shot,
    Close,
    Wheel,
    Drop,
    Clipboard,
    ClipboardSave,
    Hold,
    Let
};

struct ScriptCommand {
    ScriptOp op = ScriptOp::Key;
    int line = 0;   // 1-based line in the script
    int value = 0;  // key code, shift mask, button bit, idle count or wheel notches
    int x = 0, y = 0;
    std::string text;  // type: the characters; shot, drop and clipboard: the file name
};

// Parses a whole script. On a line that cannot be read returns false with its line
// number and a reason; commands parsed so far stay in *out.
bool parse_event_script(const std::string& text, std::vector<ScriptCommand>* out, int* error_line,
                        std::string* error);

// Reads and parses the script file `path`. Returns false with a message for standard
// error (the file and why it cannot be read, or the line that cannot be parsed).
bool load_event_script(const std::string& path, std::vector<ScriptCommand>* out, std::string* error);

}  // namespace gfx
