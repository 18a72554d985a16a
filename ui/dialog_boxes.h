// The modal message boxes, questions and input dialogs. Each builds its Dialog over
// screen_context, runs it on the global input and deletes it, which puts the screen back.
// Without a screen or input (before start-up) they show nothing and return 0.
#pragma once
#include <cstddef>
#include <string>

struct FileChoices;

void message_box(const char* text);  // "**** Message ****" with "O^k" (Alt-O, Enter, Escape)
// message_box under its own title; `detail`, when not null or empty, is a second line.
void titled_box(const char* title, const char* text, const char* detail = nullptr);
void error_box(const char* text);  // "**** ERROR ****" with "O^k" (Alt-O, Enter, Escape)

// Where report_error puts the reason: under the first line and on standard error, or on
// standard error alone (a box whose designed text names only the file).
enum class ReasonShown { BOX_AND_CONSOLE, CONSOLE };
// An error box whose first line is `format` with `name` in its one %s (cut at 159 bytes).
// A reason, when not null, also goes to standard error with the first line, whole
// ("first line: reason", the first line alone when the reason is empty), as the box may
// have to shorten it; with BOX_AND_CONSOLE a non-empty reason is the box's second line.
void report_error(const char* format, const char* name, const char* reason = nullptr,
                  ReasonShown shown = ReasonShown::BOX_AND_CONSOLE);
// 1 "O^k" (Alt-O, Enter), 3 "C^ancel" (Alt-C, Escape).
int ask_ok_cancel(const char* text);
// 1 "Y^es" (Alt-Y, Enter), 2 "N^o" (Alt-N), 3 "C^ancel" (Alt-C, Escape); `detail`, when
// not null or empty, is a second line (what each answer does).
int ask_yes_no_cancel(const char* text, const char* detail = nullptr);
// 1 "E^xchange" (Alt-E, Enter), 2 "R^eplace" (Alt-R), 3 "C^ancel" (Alt-C, Escape).
int ask_exchange_replace_cancel(const char* text);

// Edits text (a buffer of at least max_len + 1 bytes, max_len at most 127) under the
// character class of type (text_edit.h). 1 accepted; 0 cancelled, text as it was.
// `choices`, when given, lists the matching files under the field (Up, Down, Enter) and
// lets Tab complete the name (ui/file_choices.h).
int run_input_dialog(int type, char* text, int max_len, const char* prompt, const char* title,
                     const FileChoices* choices = nullptr);
int input_text(char* text, int max_len, const char* prompt);
// The longest file name or path a name prompt takes: the system's limit.
constexpr std::size_t FILE_NAME_MAX = 4095;
// A name prompt ("****  Text Input  ****"): printable characters only, up to
// FILE_NAME_MAX, in a field `shown` characters wide that scrolls. 1 accepted with `name`
// set; 0 cancelled, name as it was.
int input_file_name(std::string& name, int shown, const char* prompt, const FileChoices* choices = nullptr);
// 1 when name may be given to a file; 0 after a box saying why (a control character,
// which can arrive through a pasted or dropped name or a command line), also on
// standard error.
int usable_file_name(const std::string& name);
int input_alpha(char* text, int max_len, const char* prompt);
int input_alphanumeric(char* text, int max_len, const char* prompt);
int input_decimal_text(char* text, int max_len, const char* prompt);
int input_hex_text(char* text, int max_len, const char* prompt);
// The number is shown with "%d" or "%x"; when accepted, *value is the text's number.
int input_decimal(int* value, int max_len, const char* prompt);
int input_hex(int* value, int max_len, const char* prompt);
// Asks until the number lies in min..max (an error box after each miss, the field then
// starting from min): 1 with *value set, 0 cancelled with *value unchanged.
int input_decimal_range(int* value, int min, int max, const char* prompt);
