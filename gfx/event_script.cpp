/*
 * Turns the text of an event script into a list of ScriptCommand records without running any of
 * them. load_event_script reads the file and passes its text to parse_event_script, which takes it
 * line by line, picks the command by its first word and appends a record once the operands have
 * been checked. The first bad line stops the parse, and the loader joins its number and reason
 * into one message.
 */
#include "gfx/event_script.h"

#include <cerrno>
#include <cstdlib>
#include <sstream>

#include "gfx/event.h"
#include "io/text_file.h"

namespace gfx {

namespace {

// Decimal, or hexadecimal after "0x": a leading zero does not make a number octal.
bool parse_number(const std::string& token, int* out) {
    if (token.empty()) return false;
    // Index of the first digit, past an optional sign, so that "-0x10" is seen as hexadecimal and
    // gives -16, while "010" stays decimal 10.
    const size_t digits = token[0] == '-' || token[0] == '+' ? 1 : 0;
    const bool hex = token.size() > digits + 1 && token[digits] == '0' &&
                     (token[digits + 1] == 'x' || token[digits + 1] == 'X');
    // strtol leaves errno alone on success, so an old error would otherwise make a good number
    // look out of range.
    errno = 0;
    char* end = nullptr;
    const long v = std::strtol(token.c_str(), &end, hex ? 16 : 10);
    // The end test refuses "12a", a lone sign and a bare "0x". The explicit bounds matter where
    // long is 64 bits wide; they are symmetric, so -2147483648 is refused too.
    if (errno != 0 || *end != '\0' || v < -2147483647L || v > 2147483647L) return false;
    *out = static_cast<int>(v);
    return true;
}

bool parse_button(const std::string& token, int* out) {
    if (token == "left") *out = BUTTON_LEFT;
    else if (token == "right") *out = BUTTON_RIGHT;
    else if (token == "middle") *out = BUTTON_MIDDLE;
    else return false;
    return true;
}

// Drops a trailing comment: a '#' that starts a word.
std::string strip_comment(const std::string& line) {
    // A '#' inside a word stays: "shot a#b.png # note" keeps the name a#b.png and loses only the
    // note.
    for (size_t i = 0; i < line.size(); ++i)
        if (line[i] == '#' && (i == 0 || line[i - 1] == ' ' || line[i - 1] == '\t')) return line.substr(0, i);
    return line;
}

}  // namespace

bool parse_event_script(const std::string& text, std::vector<ScriptCommand>* out, int* error_line,
                        std::string* error) {
    int number = 0;
    // Captures the line counter by reference, so a failure reports the line being parsed at that
    // moment.
    auto fail = [&](const std::string& why) {
        *error_line = number;
        *error = why;
        return false;
    };
    for (std::string& raw : text_lines(text)) {
        ++number;
        // Lines ending in CR LF would otherwise carry the carriage return into the text of "type"
        // or the path of "drop".
        if (!raw.empty() && raw.back() == '\r') raw.pop_back();
        size_t start = raw.find_first_not_of(" \t");
        if (start == std::string::npos || raw[start] == '#') continue;
        const std::string body = raw.substr(start);
        ScriptCommand cmd;
        cmd.line = number;
        // "type" takes the rest of the line as it stands, '#' included.
        if (body.rfind("type ", 0) == 0 || body == "type") {
            cmd.op = ScriptOp::Type;
            // Only the one blank after the word is dropped: further blanks, leading or trailing,
            // are typed as well. A bare "type" gives an empty text.
            cmd.text = body.size() > 5 ? body.substr(5) : "";
            out->push_back(cmd);
            continue;
        }
        // So does "drop": a path may hold blanks.
        if (body.rfind("drop ", 0) == 0 && body.size() > 5) {
            cmd.op = ScriptOp::Drop;
            cmd.text = body.substr(5);
            out->push_back(cmd);
            continue;
        }
        std::istringstream words(strip_comment(body));
        std::vector<std::string> w;
        for (std::string t; words >> t;) w.push_back(t);
        // A line of other white space only (form feed, a stray carriage return) is blank.
        if (w.empty()) continue;
        const std::string& op = w[0];
        // Counts the operands without the command word. It is tested first in each condition, so
        // w[1] to w[3] are read only when they exist, and surplus words are refused too.
        auto args = [&](size_t n) { return w.size() == n + 1; };
        if (op == "key" || op == "shift" || op == "idle" || op == "wheel" || op == "hold" || op == "let") {
            if (!args(1) || !parse_number(w[1], &cmd.value)) return fail(op + " needs one number");
            cmd.op = op == "key"     ? ScriptOp::Key
                     : op == "shift" ? ScriptOp::Shift
                     : op == "wheel" ? ScriptOp::Wheel
                     : op == "hold"  ? ScriptOp::Hold
                     : op == "let"   ? ScriptOp::Let
                                     : ScriptOp::Idle;
            if (cmd.op == ScriptOp::Idle && cmd.value < 0) return fail("idle needs a count of 0 or more");
        } else if (op == "move") {
            if (!args(2) || !parse_number(w[1], &cmd.x) || !parse_number(w[2], &cmd.y))
                return fail("move needs X Y");
            cmd.op = ScriptOp::Move;
        } else if (op == "press" || op == "release" || op == "click") {
            // The button is stored as its BUTTON_ bit, which the player sets in and clears from
            // the held-buttons mask directly.
            if (!args(3) || !parse_button(w[1], &cmd.value) || !parse_number(w[2], &cmd.x) ||
                !parse_number(w[3], &cmd.y))
                return fail(op + " needs left|right|middle X Y");
            cmd.op = op == "press" ? ScriptOp::Press : op == "release" ? ScriptOp::Release : ScriptOp::Click;
        } else if (op == "shot") {
            if (!args(1)) return fail("shot needs a file name");
            cmd.op = ScriptOp::Shot;
            cmd.text = w[1];
        } else if (op == "clipboard" || op == "clipboard-save") {
            if (!args(1)) return fail(op + " needs a file name");
            cmd.op = op == "clipboard" ? ScriptOp::Clipboard : ScriptOp::ClipboardSave;
            cmd.text = w[1];
        } else if (op == "close") {
            if (!args(0)) return fail("close takes nothing");
            cmd.op = ScriptOp::Close;
        } else {
            return fail("unknown command \"" + op + "\"");
        }
        out->push_back(cmd);
    }
    return true;
}

bool load_event_script(const std::string& path, std::vector<ScriptCommand>* out, std::string* error) {
    std::string text;
    Failure why;
    if (!read_text_file(path, EVENT_SCRIPT_LIMIT, text, &why)) {
        *error = "cannot read the event script " + why.what;
        return false;
    }
    // On failure *out may already hold the commands of the lines before the bad one.
    int line = 0;
    std::string reason;
    if (!parse_event_script(text, out, &line, &reason)) {
        *error = "event script line " + std::to_string(line) + ": " + reason;
        return false;
    }
    return true;
}

}  // namespace gfx
