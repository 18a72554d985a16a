/*
 * Splits lines into words and turns digit words into numbers; next_word keeps its place in *pos,
 * so repeated calls starting from 0 walk a line.
 */
#include "level/text_words.h"

std::string_view next_word(std::string_view line, std::size_t* pos) {
    std::size_t b = *pos;
    while (b < line.size() && (line[b] == ' ' || line[b] == '\t')) ++b;
    std::size_t e = b;
    while (e < line.size() && line[e] != ' ' && line[e] != '\t') ++e;
    *pos = e;
    return line.substr(b, e - b);
}

bool is_blank_line(std::string_view line) { return line.find_first_not_of(" \t") == std::string_view::npos; }

int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Digits gather in v, so a bad one leaves *value alone; "1f" gives 1, then 1 * 16 + 15 = 31. Up to
// 8 digits fit.
bool read_hex(std::string_view word, std::size_t digits, uint32_t* value) {
    if (word.empty() || word.size() > digits) return false;
    uint32_t v = 0;
    for (char c : word) {
        const int d = hex_digit(c);
        if (d < 0) return false;
        v = v * 16 + uint32_t(d);
    }
    *value = v;
    return true;
}

// `digits` is also the range guard: 9 digits fit a 32-bit int, 10 may overflow it.
bool read_decimal(std::string_view word, std::size_t digits, int* value) {
    if (word.empty() || word.size() > digits) return false;
    int v = 0;
    for (char c : word) {
        if (c < '0' || c > '9') return false;
        v = v * 10 + (c - '0');
    }
    *value = v;
    return true;
}
