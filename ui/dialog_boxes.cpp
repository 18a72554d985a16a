/*
 * Puts up the modal boxes and turns the user's reply into a return value. Messages and questions
 * go through run_box, which waits for a button. Prompts over a char buffer go through
 * run_input_dialog, which leaves the editing to the Dialog, while input_file_name builds its own
 * Dialog because it edits a std::string. Number prompts format the value as text, have that
 * edited, and write the parsed number back only after acceptance. Each Dialog is a local object
 * over the shared screen_context, so it is gone before the caller can open another box.
 */
#include "ui/dialog_boxes.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "shell/screen_globals.h"
#include "shell/input_state.h"
#include "shell/modal_loop.h"
#include "ui/dialog.h"
#include "ui/text_edit.h"

namespace {

constexpr int DIALOG_TEXT = 0, DIALOG_INTERIOR = 17, DIALOG_BACK = 1;
constexpr int ERROR_LINE_SIZE = 160;

int run_box(const char* title, const char* text, int kind, const char* detail = nullptr) {
    if (!input || !screen_context) return 0;
    Dialog dialog(DIALOG_TEXT, DIALOG_INTERIOR, DIALOG_BACK, title, text, kind, 0, screen_context, detail);
    dialog.show();
    int r = 0;
    // The callback shares r with the function: any_button_hit must claim the event before
    // button_result is asked, and the loop goes on while the answer is 0, as it is until a press
    // counts.
    run_modal(*input, [&](InputState& in) {
        if (dialog.any_button_hit(in)) r = dialog.button_result(in);
        return r > 0 ? ModalStep::Done : ModalStep::Continue;
    });
    return r;
}

}  // namespace

void message_box(const char* text) { run_box("**** Message ****", text, DIALOG_OK); }

void titled_box(const char* title, const char* text, const char* detail) {
    run_box(title, text, DIALOG_OK, detail);
}

void error_box(const char* text) { run_box("**** ERROR ****", text, DIALOG_OK); }

void report_error(const char* format, const char* name, const char* reason, ReasonShown shown) {
    char text[ERROR_LINE_SIZE];
    // A long first line is cut twice: to 159 bytes here, for standard error, then to the 127
    // characters a Dialog copies, so the console can show more of it than the box.
    std::snprintf(text, sizeof text, format, name);
    if (reason && *reason) std::fprintf(stderr, "%s: %s\n", text, reason);
    else if (reason) std::fprintf(stderr, "%s\n", text);
    run_box("**** ERROR ****", text, DIALOG_OK, shown == ReasonShown::BOX_AND_CONSOLE ? reason : nullptr);
}

int ask_ok_cancel(const char* text) { return run_box("*** Question ***", text, DIALOG_OK_CANCEL); }

int ask_yes_no_cancel(const char* text, const char* detail) {
    return run_box("*** Question ***", text, DIALOG_YES_NO_CANCEL, detail);
}

int ask_exchange_replace_cancel(const char* text) {
    return run_box("*** Question ***", text, DIALOG_EXCHANGE_REPLACE_CANCEL);
}

int run_input_dialog(int type, char* text, int max_len, const char* prompt, const char* title,
                     const FileChoices* choices) {
    // A null text gives 0, the same result as a cancel, so callers cannot tell the two apart.
    if (!input || !screen_context || !text) return 0;
    Dialog dialog(DIALOG_TEXT, DIALOG_INTERIOR, DIALOG_BACK, title, prompt, DIALOG_OK_CANCEL, 1,
                  screen_context);
    if (choices) dialog.names = std::make_unique<NameList>(NameList{*choices, {}, -1, 0, nullptr});
    dialog.show();
    return dialog.edit_input(*input, type, text, max_len);
}

int input_text(char* text, int max_len, const char* prompt) {
    return run_input_dialog(INPUT_ANY, text, max_len, prompt, "****  Text Input  ****");
}

int input_file_name(std::string& name, int shown, const char* prompt, const FileChoices* choices) {
    if (!input || !screen_context) return 0;
    Dialog dialog(DIALOG_TEXT, DIALOG_INTERIOR, DIALOG_BACK, "****  Text Input  ****", prompt,
                  DIALOG_OK_CANCEL, 1, screen_context);
    if (choices) dialog.names = std::make_unique<NameList>(NameList{*choices, {}, -1, 0, nullptr});
    dialog.show();
    return dialog.edit_input(*input, INPUT_FILE_NAME, name, FILE_NAME_MAX, shown);
}

int usable_file_name(const std::string& name) {
    if (!has_control_char(name.c_str())) return 1;
    std::string shown;
    // Bytes are taken as unsigned so that those from 128 up, as in UTF-8 names, stay as they are;
    // as negative chars they would count as below 32 and be escaped. A byte of 27 becomes the four
    // characters \x1b.
    for (unsigned char c : name) {
        char hex[8];
        if (c < 32 || c == 127) std::snprintf(hex, sizeof hex, "\\x%02x", c);
        else std::snprintf(hex, sizeof hex, "%c", c);
        shown += hex;
    }
    // The escaped name travels as the reason, the box's second line, so the control characters
    // found are spelled out instead of being sent raw to the box or the console.
    report_error("%s", "A file name cannot hold control characters", shown.c_str());
    return 0;
}

int input_alpha(char* text, int max_len, const char* prompt) {
    return run_input_dialog(INPUT_ALPHA, text, max_len, prompt, "****  ALPHA Input  ****");
}

int input_alphanumeric(char* text, int max_len, const char* prompt) {
    return run_input_dialog(INPUT_ALPHANUMERIC, text, max_len, prompt, "****  Alpha Numeric Input  ****");
}

int input_decimal_text(char* text, int max_len, const char* prompt) {
    return run_input_dialog(INPUT_DECIMAL_TEXT, text, max_len, prompt, "****  Decimal Number Input  ****");
}

int input_hex_text(char* text, int max_len, const char* prompt) {
    return run_input_dialog(INPUT_HEX_TEXT, text, max_len, prompt, "****  HEX Number Input  ****");
}

int input_decimal(int* value, int max_len, const char* prompt) {
    if (!value) return 0;
    // Room for 127 characters and the ending zero, which is the limit for max_len.
    char text[DIALOG_TEXT_SIZE] = {};
    format_decimal(*value, text);
    if (!run_input_dialog(INPUT_DECIMAL, text, max_len, prompt, "****  Decimal Number Input  ****")) return 0;
    *value = parse_decimal(text);
    return 1;
}

int input_hex(int* value, int max_len, const char* prompt) {
    if (!value) return 0;
    char text[DIALOG_TEXT_SIZE] = {};
    format_hex(*value, text);
    if (!run_input_dialog(INPUT_HEX, text, max_len, prompt, "****  HEX Number Input  ****")) return 0;
    *value = parse_hex(text);
    return 1;
}

int input_decimal_range(int* value, int min, int max, const char* prompt) {
    if (!value) return 0;
    // Twelve bytes hold the longest 32-bit number, -2147483648: 11 characters and the ending zero.
    char min_text[12], max_text[12];
    format_decimal(min, min_text);
    format_decimal(max, max_text);
    // The field takes as many characters as the longer bound: 3 for a range of -5 to 100. That
    // alone does not keep the number in range, since 999 fits too, hence the check after parsing.
    const int max_len = static_cast<int>(std::max(std::strlen(min_text), std::strlen(max_text)));
    char text[DIALOG_TEXT_SIZE] = {};
    format_decimal(*value, text);
    for (;;) {
        if (!run_input_dialog(INPUT_DECIMAL_TEXT, text, max_len, prompt, "****  Decimal Range Input  ****"))
            return 0;
        const int v = parse_decimal(text);
        if (v >= min && v <= max) {
            *value = v;
            return 1;
        }
        char error[DIALOG_TEXT_SIZE];
        // Even with three 11-character numbers the message is 79 characters long, so it fits the
        // buffer.
        std::snprintf(error, sizeof error, "The entered value %d is not in the range of %d to %d", v, min,
                      max);
        error_box(error);
        // Replaces the rejected text, which the next round would otherwise offer again.
        format_decimal(min, text);
    }
}
