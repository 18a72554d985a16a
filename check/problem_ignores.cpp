/*
 * Keeps the list of ignored findings as text lines and applies it to fresh findings. Reading turns
 * each well-formed line into a Finding and counts the rest; writing formats the whole list and
 * replaces the file, or removes it when the list is empty. apply_ignores then matches by level,
 * cell and text.
 */
#include "check/problem_ignores.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>

#include "io/file_io.h"
#include "io/text_file.h"
#include "level/level_file.h"

namespace {

// lstat does not follow links, so a dangling link counts as present. Errors other than ENOENT do
// too, which leaves them to the read or removal that follows.
bool absent(const std::string& path) {
    struct stat st;
    return lstat(path.c_str(), &st) != 0 && errno == ENOENT;
}

// A whole decimal number of lo..hi at the start of `text`, which moves past it and one blank.
bool take_number(std::string_view& text, int lo, int hi, int* value) {
    std::size_t i = 0;
    const bool negative = !text.empty() && text[0] == '-';
    if (negative) ++i;
    long v = 0;
    const std::size_t first = i;
    // Four digits at most keep v far from overflow; in "12345 " the 5 stands where the blank
    // should be, and the number is refused.
    while (i < text.size() && text[i] >= '0' && text[i] <= '9' && i - first < 4)
        v = v * 10 + (text[i++] - '0');
    if (i == first || i >= text.size() || text[i] != ' ') return false;
    if (negative) v = -v;
    if (v < lo || v > hi) return false;
    *value = int(v);
    text.remove_prefix(i + 1);
    return true;
}

}  // namespace

std::string ignores_path(const std::string& level_file) { return level_file + IGNORES_SUFFIX; }

int parse_ignores(std::string_view text, std::vector<Finding>& out) {
    out.clear();
    int skipped = 0;
    for (const std::string& line : text_lines(text)) {
        std::string_view rest(line);
        // Lines ending in CR LF keep their CR up to here; it would otherwise count as a control
        // character.
        if (!rest.empty() && rest.back() == '\r') rest.remove_suffix(1);
        if (rest.empty() || rest[0] == '#') continue;
        Finding f;
        f.ignored = true;
        bool control = false;
        // -1 is valid for both coordinates or neither: "3 -1 5 text" is skipped.
        if (take_number(rest, 0, LEVEL_COUNT - 1, &f.level) && take_number(rest, -1, MAP_SIDE - 1, &f.x) &&
            take_number(rest, -1, MAP_SIDE - 1, &f.y) && (f.x < 0) == (f.y < 0) && !rest.empty()) {
            // The cast keeps bytes from 0x80 up from being negative and taken for control
            // characters.
            for (char c : rest) control |= static_cast<unsigned char>(c) < 0x20 || c == 0x7f;
            if (!control) {
                f.text = std::string(rest);
                out.push_back(std::move(f));
                continue;
            }
        }
        ++skipped;
    }
    return skipped;
}

std::string format_ignores(const std::vector<Finding>& ignores) {
    std::string text = "# Findings of the level check marked as intended: LEVEL X Y TEXT\n";
    for (const Finding& f : ignores) {
        // Three ints of up to 11 characters, three blanks and the terminator make 37 bytes at
        // most.
        char head[48];
        std::snprintf(head, sizeof head, "%d %d %d ", f.level, f.x, f.y);
        text += head;
        // A line break in a text would end the line early; the checker's texts hold none.
        for (char c : f.text) text += static_cast<unsigned char>(c) < 0x20 || c == 0x7f ? '?' : c;
        text += '\n';
    }
    return text;
}

int read_ignores(const std::string& path, std::vector<Finding>& out, Failure* why, int* skipped) {
    out.clear();
    if (skipped) *skipped = 0;
    if (absent(path)) return 1;
    std::string text;
    if (!read_text_file(path, IGNORES_FILE_LIMIT, text, why)) return 0;
    const int left_out = parse_ignores(text, out);
    if (skipped) *skipped = left_out;
    return 1;
}

int write_ignores(const std::string& path, const std::vector<Finding>& ignores, Failure* why) {
    // With nothing to ignore, a file already absent is success.
    if (ignores.empty()) return absent(path) || remove_file(path, why);
    const std::string text = format_ignores(ignores);
    return replace_file(
        path, std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(text.data()), text.size()), why);
}

void apply_ignores(std::vector<Finding>& findings, const std::vector<Finding>& ignores) {
    for (Finding& f : findings) {
        // Cleared first, so a finding whose ignore was taken off the list shows again.
        f.ignored = false;
        for (const Finding& i : ignores)
            if (same_finding(f, i)) {
                f.ignored = true;
                break;
            }
    }
}
