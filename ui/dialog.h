// The modal dialog: a window centred on the screen with a title, a message, an optional
// one-line input field and one to three push buttons.
#pragma once
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "gfx/context.h"
#include "gfx/font.h"
#include "shell/key_binding.h"
#include "ui/name_list.h"
#include "ui/push_button.h"
#include "ui/window.h"

struct InputState;

constexpr int DIALOG_TEXT_SIZE = 128;
constexpr int DIALOG_MAX_INPUT = DIALOG_TEXT_SIZE - 1;

// Dialog kinds: their buttons.
constexpr int DIALOG_OK = 1;             // "O^k"
constexpr int DIALOG_OK_CANCEL = 2;      // "O^k" "C^ancel"
constexpr int DIALOG_YES_NO_CANCEL = 3;  // "Y^es" "N^o" "C^ancel"
constexpr int DIALOG_EXCHANGE_REPLACE_CANCEL = 4;  // "E^xchange" "R^eplace" "C^ancel": 1, 2, 3

// Button results.
constexpr int ANSWER_OK = 1;  // "O^k" or "Y^es"
constexpr int ANSWER_NO = 2;
constexpr int ANSWER_CANCEL = 3;

class Dialog {
public:
    // Colours are ColourTable indexes; title, message and detail are copied (127
    // characters at most). A non-empty detail is a second message line, under the first;
    // too wide for the screen it keeps its end, after "...". Lays out the window and the
    // buttons; nothing is drawn.
    Dialog(int text_colour, int interior_colour, int back_colour, const char* title, const char* message,
           int kind, int has_input, gfx::Context* parent, const char* detail = nullptr);
    // Deletes the buttons and the field and hides the window, which puts back the screen
    // saved beneath it.
    ~Dialog();
    Dialog(const Dialog&) = delete;
    Dialog& operator=(const Dialog&) = delete;

    int show();  // returns 1
    void draw_texts();
    // Copies text into field_text; 0 (copying nothing) without an input field.
    int set_input_text(const char* text);
    // Draws field_text with the cursor as an underline, scrolled sideways so that the
    // cursor shows when the text is wider than the field; 0 before the field exists.
    int draw_input(int cursor);
    // Runs the field over text (a buffer of at least max_len + 1 bytes, max_len at most
    // 127) with the keys of the type: 1 accepted, 0 cancelled (text as it was) or no field.
    int edit_input(InputState& in, int type, char* text, int max_len);
    // The same over a text of up to max_len characters, in a field as wide as `shown`
    // characters (or the text, when longer; never wider than the box) that scrolls.
    int edit_input(InputState& in, int type, std::string& text, std::size_t max_len, int shown);
    // Non-zero when a button claims the event (Escape counts as Ok's in a box with only Ok).
    int any_button_hit(const InputState& in);
    // 0, or the answer of the claimed button once its press counts.
    int button_result(InputState& in);

    char title[DIALOG_TEXT_SIZE];
    char message[DIALOG_TEXT_SIZE];
    char detail[DIALOG_TEXT_SIZE];  // the second message line; empty: none
    std::string field_text;
    int field_chars = 0;   // characters the field shows at once
    int field_scroll = 0;  // the first character shown
    int has_input;
    gfx::TextOptions text_options;
    gfx::TextOptions input_text_options;
    std::unique_ptr<Window> window;
    std::unique_ptr<Window> field;  // a child of window's context, made when editing starts
    std::unique_ptr<PushButton> ok_button;
    std::unique_ptr<PushButton> no_button;
    std::unique_ptr<PushButton> cancel_button;
    int hit = 0;
    int centre_x;
    int width;
    int kind;
    gfx::Context* context = nullptr;
    gfx::Context* field_context = nullptr;
    int text_colour, interior_colour, back_colour;
    // Set before edit_input for a name prompt: the list of files under it, Tab completion.
    std::unique_ptr<NameList> names;

private:
    bool lone_ok_escape(const InputState& in) const;
};

// The keys of a name prompt: those of the list of names under its field (Up, Down, Tab,
// Enter) and those that edit the field (any other key is typed into it).
std::vector<ListedKey> name_list_key_codes();
std::vector<ListedKey> field_key_codes();
