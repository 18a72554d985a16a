// Editing and number conversion of the input dialogs' texts.
#pragma once

// The character classes of the input dialogs.
enum InputType {
    INPUT_ANY = 0,
    INPUT_ALPHA = 1,
    INPUT_ALPHANUMERIC = 2,
    INPUT_DECIMAL = 3,
    INPUT_DECIMAL_TEXT = 4,
    INPUT_HEX = 5,
    INPUT_HEX_TEXT = 6,
    INPUT_FILE_NAME = 7,  // printable ASCII only: what a file name or path may be typed of
};

// Plain ASCII classes; codes 128 and above never pass.
int is_hex_digit(int key);
int is_letter(int key);
int is_digit(int key);
// Whether a key's character may be typed into a field of the type. Keys of 256 and above
// (function and cursor keys) pass no class, the "any" class included.
int key_passes(int type, int key);
// 1 when text holds a control character (below 32, or 127), which a file name is never
// given; 0 for none or a null text.
int has_control_char(const char* text);

// Each character's digit value times 16 to its place; other characters count 0 but
// keep their place. Only the last 8 places matter (the value wraps to 32 bits).
int parse_hex(const char* text);
// An optional "-", then the digits up to the first non-digit; 0 without digits. Values
// beyond the int range stop at its ends.
int parse_decimal(const char* text);
// "%d" and "%x" (lower case) of value into text, which holds at least 12 bytes.
void format_decimal(int value, char* text);
void format_hex(int value, char* text);

// Inserts the character (low 8 bits of key) before text[position]; the text must have room
// for one more character. A position outside 0..length changes nothing.
void insert_char(int key, char* text, int position);
// Removes text[position]; a position outside the text changes nothing.
void delete_char(char* text, int position);
