/*
 * Filters keys by field type, edits zero-terminated texts in place and converts between text and
 * int. Nothing is kept between calls. No function is told a buffer's capacity, so the caller must
 * guarantee the room. The parsers do not report bad input; they return a number for it too.
 */
#include "ui/text_edit.h"

#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>

int is_hex_digit(int key) {
    return (key >= '0' && key <= '9') || (key >= 'a' && key <= 'f') || (key >= 'A' && key <= 'F');
}

int is_letter(int key) { return (key >= 'a' && key <= 'z') || (key >= 'A' && key <= 'Z'); }

int is_digit(int key) { return key >= '0' && key <= '9'; }

int key_passes(int type, int key) {
    switch (type) {
        // The low 8 bits of a function or cursor key are no character of it: Up would
        // type an "H".
        case INPUT_ANY: return key > 0 && key < 256;
        case INPUT_ALPHA: return is_letter(key);
        case INPUT_ALPHANUMERIC: return is_letter(key) || is_digit(key);
        case INPUT_DECIMAL:
        case INPUT_DECIMAL_TEXT: return is_digit(key);
        case INPUT_HEX:
        case INPUT_HEX_TEXT: return is_hex_digit(key);
        // Tab, Escape and Ctrl letters arrive as low codes too; in a file name they would
        // make files nobody can type the name of.
        case INPUT_FILE_NAME: return key >= 32 && key < 127;
        default: return 0;
    }
}

int has_control_char(const char* text) {
    for (const char* p = text; p && *p; ++p) {
        // Without the cast, bytes of 128 and above would be negative where char is signed and
        // would count as control characters.
        const int c = static_cast<unsigned char>(*p);
        if (c < 32 || c == 127) return 1;
    }
    return 0;
}

int parse_hex(const char* text) {
    uint32_t value = 0;
    for (const char* p = text; p && *p; ++p) {
        const int c = static_cast<unsigned char>(*p);
        uint32_t digit = 0;
        if (c >= '0' && c <= '9') digit = c - '0';
        else if (c >= 'a' && c <= 'f') digit = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F') digit = c - 'A' + 10;
        // "1f" goes 1, then 1 * 16 + 15 = 31; in "1g2" the g adds 0 but keeps its place, giving
        // 258. Unsigned arithmetic makes the wrap on long input well defined.
        value = value * 16 + digit;
    }
    return static_cast<int>(value);
}

int parse_decimal(const char* text) {
    if (!text) return 0;
    const char* p = text;
    const bool negative = *p == '-';
    if (negative) ++p;
    int64_t value = 0;
    for (; *p >= '0' && *p <= '9'; ++p) {
        value = value * 10 + (*p - '0');
        // Stopping one above INT_MAX keeps long input from overflowing the 64-bit value, yet still
        // lets "-2147483648" reach the lowest int once negated. The positive case is trimmed
        // below.
        if (value > static_cast<int64_t>(INT_MAX) + 1) value = static_cast<int64_t>(INT_MAX) + 1;
    }
    if (negative) value = -value;
    if (value > INT_MAX) value = INT_MAX;
    return static_cast<int>(value);
}

// The longest result, "-2147483648", takes 11 characters and the terminator, which is where the 12
// comes from.
void format_decimal(int value, char* text) { std::snprintf(text, 12, "%d", value); }

void format_hex(int value, char* text) { std::snprintf(text, 12, "%x", static_cast<unsigned>(value)); }

void insert_char(int key, char* text, int position) {
    const int len = static_cast<int>(std::strlen(text));
    if (position < 0 || position > len) return;
    // The extra 1 moves the terminator along. Inserting at 1 in "AC" shifts 2 bytes, "C" and the
    // 0; a position equal to the length appends.
    std::memmove(text + position + 1, text + position, static_cast<size_t>(len - position) + 1);
    text[position] = static_cast<char>(key & 0xff);
}

void delete_char(char* text, int position) {
    const int len = static_cast<int>(std::strlen(text));
    if (position < 0 || position >= len) return;
    // len - position covers the characters after the removed one plus the terminator: 2 bytes for
    // position 1 of "ABC".
    std::memmove(text + position, text + position + 1, static_cast<size_t>(len - position));
}
