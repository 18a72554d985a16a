#include "defs/def_file.h"

#include <cstring>
#include <string>
#include <vector>

#include "defs/definitions.h"
#include "io/file_io.h"
#include "io/text_file.h"

namespace {

// The reader takes lines in pieces of this many characters, as its line buffer did.
constexpr size_t LINE_LIMIT = 119;

bool is_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// A "%x" conversion of a whole token: leading white space, a sign, an optional 0x, then
// hex digits up to the first other character. Values too large for 32 bits saturate, as
// the 32-bit conversion did. Returns false when there is no digit at all.
bool parse_hex(const std::string& token, uint32_t* out) {
    size_t i = 0;
    while (i < token.size() && is_space(token[i])) ++i;
    bool negative = false;
    if (i < token.size() && (token[i] == '+' || token[i] == '-')) negative = token[i++] == '-';
    if (i + 2 < token.size() && token[i] == '0' && (token[i + 1] == 'x' || token[i + 1] == 'X') &&
        hex_digit(token[i + 2]) >= 0)
        i += 2;
    uint64_t value = 0;
    bool digits = false, overflow = false;
    for (; i < token.size() && hex_digit(token[i]) >= 0; ++i) {
        digits = true;
        value = value * 16 + uint64_t(hex_digit(token[i]));
        if (value > 0xFFFFFFFFu) {
            overflow = true;
            value = 0xFFFFFFFFu;
        }
    }
    if (!digits) return false;
    if (overflow) {
        *out = 0xFFFFFFFFu;
    } else {
        *out = negative ? uint32_t(0u - uint32_t(value)) : uint32_t(value);
    }
    return true;
}

template <size_t N>
void copy_text(char (&field)[N], const std::string& text) {
    size_t n = text.size() < N - 1 ? text.size() : N - 1;
    std::memset(field, 0, N);
    std::memcpy(field, text.data(), n);
}

DefinitionEntry* table_of(int plane, int* count) {
    *count = definition_count(plane);
    switch (plane) {
        case DEF_PLANE_MAP: return map_definitions;
        case DEF_PLANE_OBJECT: return object_definitions;
        case DEF_PLANE_INFO: return info_definitions;
        default: return nullptr;
    }
}

// One piece of text as the line reader handed it over, line break included if any.
void handle_line(int plane, std::string line) {
    // Text after a NUL byte was never seen by the string handling.
    size_t nul = line.find('\0');
    if (nul != std::string::npos) line.resize(nul);
    if (line.empty() || line[0] == ';' || is_space(line[0])) return;
    if (line.back() == '\n') line.pop_back();

    // Eleven blank-separated tokens, then the description.
    std::vector<std::string> tokens;
    size_t pos = 0;
    while (tokens.size() < 11) {
        while (pos < line.size() && line[pos] == ' ') ++pos;
        if (pos >= line.size()) break;
        size_t end = line.find(' ', pos);
        if (end == std::string::npos) end = line.size();
        tokens.push_back(line.substr(pos, end - pos));
        pos = end;
    }
    while (pos < line.size() && line[pos] == ' ') ++pos;
    std::string description = pos < line.size() ? line.substr(pos) : std::string();

    uint32_t code = 0;
    if (tokens.empty() || !parse_hex(tokens[0], &code)) return;
    code &= 0xFFFF;
    int count = 0;
    DefinitionEntry* table = table_of(plane, &count);
    // Codes the table has no room for are dropped rather than stored past its end.
    if (!table || code >= uint32_t(count)) return;

    // Fields the line does not give keep the plane's default, so a later line always
    // replaces the whole entry.
    DefinitionEntry e = default_definition(plane);
    uint32_t v = 0;
    auto hex_field = [&](size_t index) -> bool {
        return index < tokens.size() && parse_hex(tokens[index], &v);
    };
    if (hex_field(1)) e.symbol = uint8_t(v);
    if (hex_field(2)) e.color = uint8_t(v);
    if (hex_field(3)) e.symbol2 = uint8_t(v);
    if (hex_field(4)) e.color2 = uint8_t(v);
    // Token 5 is read and not used.
    if (hex_field(6)) e.mark = int8_t(uint8_t(v));
    if (hex_field(7)) e.mark_color = uint8_t(v);
    if (tokens.size() > 8) copy_text(e.name, tokens[8]);
    if (tokens.size() > 9) e.kind = class_keyword_kind(plane, tokens[9].c_str());
    if (tokens.size() > 10) e.modifier = modifier_keyword_number(tokens[10].c_str());
    if (!description.empty()) copy_text(e.description, description);
    table[code] = e;
}

struct FileRule {
    const char* pattern;
    int plane;
    int line;
    const char* message;
};

constexpr FileRule file_rules[3] = {
    {"mapdata.", DEF_PLANE_MAP, 126, "failed open of mapdata file"},
    {"objdata.", DEF_PLANE_OBJECT, 197, "failed open of objdata file"},
    {"infodata.", DEF_PLANE_INFO, 268, "failed open of infodata file"},
};

}  // namespace

void read_definition_text(const uint8_t* bytes, size_t size, int plane) {
    if (!bytes) size = 0;
    const std::string text = text_from_bytes(std::span<const uint8_t>(bytes, size));

    // Pieces of at most LINE_LIMIT characters, each ending at its line break. A piece that
    // runs into the end of the text before either ends the reading unhandled: the last
    // line without a line break is lost, as it always was.
    size_t pos = 0;
    while (pos < text.size()) {
        size_t limit = text.size() - pos < LINE_LIMIT ? text.size() - pos : LINE_LIMIT;
        size_t n = 0;
        bool ended = false;
        while (n < limit) {
            if (text[pos + n++] == '\n') {
                ended = true;
                break;
            }
        }
        if (!ended && n < LINE_LIMIT) break;
        handle_line(plane, text.substr(pos, n));
        pos += n;
    }
}

int read_definition_file(const char* path, int plane, Failure* why) {
    std::vector<uint8_t> bytes;
    if (!path) return failed(why, "", "reading definitions", "no file name");
    if (!read_whole_file(path, DEFINITION_FILE_LIMIT, bytes, why)) return 0;
    read_definition_text(bytes.data(), bytes.size(), plane);
    return 1;
}

DefinitionsRead read_definitions(const char* extension, const std::string& folder) {
    reset_definitions();
    DefinitionsRead result;
    for (const FileRule& rule : file_rules) {
        std::string name = folder + rule.pattern + (extension ? extension : "");
        if (!read_definition_file(name.c_str(), rule.plane, &result.why)) {
            result.ok = 0;
            result.text = rule.message;
            result.unit = "def_file";
            result.line = rule.line;
            break;
        }
    }
    return result;
}
