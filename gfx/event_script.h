// The event scripts that drive the headless display.
#pragma once
#include <string>
#include <vector>

namespace gfx {

enum class ScriptOp { Key, Type, Shift, Move, Press, Release, Click, Idle, Shot, Close };

struct ScriptCommand {
    ScriptOp op = ScriptOp::Key;
    int line = 0;        // 1-based line in the script
    int value = 0;       // key code, shift mask, button bit or idle count
    int x = 0, y = 0;
    std::string text;    // type: the characters; shot: the file name
};

// Parses a whole script. On a line that cannot be read returns false with its line
// number and a reason; commands parsed so far stay in *out.
bool parse_event_script(const std::string& text, std::vector<ScriptCommand>* out,
                        int* error_line, std::string* error);

}  // namespace gfx
