/*
 * Builds a message box with one to three buttons and an optional text field, and runs the loop
 * that edits the field. The constructor sizes the box from its longest text and makes the buttons,
 * show() paints it, and edit_input() opens the field and handles events until an answer comes.
 * There a key goes first to the list of names, if there is one, then to the buttons, and last to
 * the field. field_text holds the text as last drawn, and field_scroll and field_chars say which
 * part of it draw_input() shows.
 */
#include "ui/dialog.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "shell/cursors.h"
#include "shell/input_state.h"
#include "shell/key_binding.h"
#include "shell/modal_loop.h"
#include "shell/screen_globals.h"
#include "gfx/colour.h"
#include "gfx/event.h"
#include "gfx/key_codes.h"
#include "ui/text_buffer.h"
#include "ui/text_edit.h"

using gfx::is_cursor_key;
using gfx::KEY_ALT_C;
using gfx::KEY_ALT_N;
using gfx::KEY_ALT_O;
using gfx::KEY_ALT_Y;
using gfx::KEY_BACKSPACE;
using gfx::KEY_DELETE;
using gfx::KEY_ENTER;
using gfx::KEY_ESCAPE;
using gfx::KEY_LEFT;
using gfx::KEY_RIGHT;

namespace {
// More characters than any screen shows in a field.
constexpr std::size_t FIELD_WIDEST = 1024;
}  // namespace

Dialog::Dialog(int text_colour_, int interior_colour_, int back_colour_, const char* title_,
               const char* message_, int kind_, int has_input_, gfx::Context* parent, const char* detail_)
    : has_input(has_input_),
      kind(kind_),
      text_colour(text_colour_),
      interior_colour(interior_colour_),
      back_colour(back_colour_) {
    copy_text(title, sizeof title, title_);
    copy_text(message, sizeof message, message_);
    copy_text(detail, sizeof detail, detail_ ? detail_ : "");
    const int sw = gfx::screen_width(), sh = gfx::screen_height();
    int detail_length = static_cast<int>(std::strlen(detail));
    // A reason that is wider than the screen keeps its end, where the system's words are.
    const int fits = char_width > 0 ? (sw - 8) / char_width - 8 : detail_length;
    // With a screen 640 wide and char_width 8, fits is 632 / 8 - 8 = 71, and the width formula
    // below then gives (71 + 8) * 8 + 8 = 640, just the screen. A detail of 100 characters keeps
    // its last 68 behind three dots. fits > 3 makes sure that something is left beside the dots.
    if (detail_length > fits && fits > 3) {
        // The two ranges can overlap, hence memmove; the + 1 brings the terminating zero along.
        std::memmove(detail + 3, detail + detail_length - (fits - 3), static_cast<size_t>(fits - 3) + 1);
        std::memcpy(detail, "...", 3);
        detail_length = fits;
    }
    // The box is as wide as its longest text but never sized for fewer than 30 characters: with
    // char_width 8 the least width is 38 * 8 + 8 = 312, unless the screen is narrower.
    int n = static_cast<int>(std::strlen(message));
    if (n < 30) n = 30;
    const int title_length = static_cast<int>(std::strlen(title));
    if (n < title_length) n = title_length;
    if (n < detail_length) n = detail_length;
    width = (n + 8) * char_width + 8;
    // The four extra rows make room for the field, which edit_input() puts from row 5 to row 8;
    // the buttons sit at row rows - 1 in either case.
    const int rows = has_input ? 11 : 7;
    const int height = rows * char_height + 8;
    if (sw < width) width = sw;
    // Taken after the width is cut to the screen, since the texts, the field and the buttons are
    // all placed around it.
    centre_x = width / 2;

    text_options = main_font_options(text_colour, interior_colour, gfx::ALIGN_CENTER, gfx::ALIGN_CENTER);
    input_text_options = text_options;

    // Framed flat in the given colours, keeping the screen beneath for the way out.
    const WindowStyle look{.frame_width = 1,
                           .outline_colour = 0,
                           .bevel_colour = 24,
                           .bevel_style = BEVEL_FLAT,
                           .framed = 1,
                           .save_under = 1,
                           .text_colour = text_colour,
                           .interior_colour = interior_colour,
                           .back_colour = back_colour,
                           .border_x = 4,
                           .border_y = 4};
    window = std::make_unique<Window>(
        look, WindowRect{sw / 2 - width / 2, sh / 2 - height / 2, sw / 2 + width / 2, sh / 2 + height / 2},
        parent);
    // The buttons below are made on this context, so the window has to exist before them.
    context = window->get_context();

    const int w = width, c = centre_x;
    const int y = (rows - 1) * char_height;
    const auto button = [&](int x, const char* label, int key_1, int key_2) {
        return std::make_unique<PushButton>(x, y, label, context, key_1, key_2, gfx::EV_LEFT_DOWN);
    };
    // The offsets are fractions of the width in whole pixels: at width 312, w / 24 is 13, so Ok
    // and Cancel stand at 156 - 39 = 117 and 156 + 39 = 195. Every kind makes an ok_button, so it
    // is used without a test elsewhere, while the other two may be null.
    switch (kind) {
        case DIALOG_OK_CANCEL:
            ok_button = button(c - 3 * (w / 24), "O^k", KEY_ALT_O, KEY_ENTER);
            cancel_button = button(c + 3 * (w / 24), "C^ancel", KEY_ALT_C, KEY_ESCAPE);
            break;
        case DIALOG_YES_NO_CANCEL:
            ok_button = button(c - 7 * (w / 48), "Y^es", KEY_ALT_Y, KEY_ENTER);
            no_button = button(c, "N^o", KEY_ALT_N, 0);
            cancel_button = button(c + 4 * (w / 24), "C^ancel", KEY_ALT_C, KEY_ESCAPE);
            break;
        case DIALOG_EXCHANGE_REPLACE_CANCEL:
            ok_button = button(c - 5 * (w / 24), "E^xchange", gfx::KEY_ALT_E, KEY_ENTER);
            no_button = button(c, "R^eplace", gfx::KEY_ALT_R, 0);
            cancel_button = button(c + 5 * (w / 24), "C^ancel", KEY_ALT_C, KEY_ESCAPE);
            break;
        default:
            // An unknown kind becomes a plain Ok box, so that the later tests of kind agree with
            // the one button that was made.
            kind = DIALOG_OK;
            ok_button = button(c, "O^k", KEY_ALT_O, KEY_ENTER);
            break;
    }
}

// The buttons and the field were made on the window's context, so they go before the window is
// hidden. The window object itself is freed after this body, with the other members.
Dialog::~Dialog() {
    ok_button.reset();
    no_button.reset();
    cancel_button.reset();
    field.reset();
    window->hide();
}

namespace {
// PLANDEX_TRACE_DIALOGS=1 prints each dialog's title and message as it opens, so a script
// run can tell which box it answered.
bool trace_dialogs() {
    const char* v = std::getenv("PLANDEX_TRACE_DIALOGS");
    // Unset, empty and exactly "0" mean off; any other value, even "no", turns the trace on.
    return v && *v && std::strcmp(v, "0") != 0;
}
}  // namespace

// Paints the box and returns without waiting for input. The field is not drawn here, as
// edit_input() makes it.
int Dialog::show() {
    if (trace_dialogs()) {
        if (detail[0]) std::fprintf(stderr, "dialog %s | %s | %s\n", title, message, detail);
        else std::fprintf(stderr, "dialog %s | %s\n", title, message);
    }
    gfx::set_context(context);
    select_cursor(1);
    window->show();
    ok_button->draw(1);
    if (cancel_button) cancel_button->draw(1);
    if (no_button) no_button->draw(1);
    draw_texts();
    return 1;
}

void Dialog::draw_texts() {
    gfx::set_context(context);
    gfx::hide_cursor();
    char text[DIALOG_TEXT_SIZE];
    std::snprintf(text, sizeof text, "%s", title);
    gfx::draw_text(text, -1, centre_x, char_height + 3, text_options);
    std::snprintf(text, sizeof text, "%s", message);
    gfx::draw_text(text, -1, centre_x, 3 * char_height + 3, text_options);
    // The row under the message is free in every box, with or without a field.
    if (detail[0]) gfx::draw_text(detail, -1, centre_x, 4 * char_height + 3, text_options);
    gfx::show_cursor();
}

// Stores the text without drawing it; null counts as empty. Returns 0 if the box has no field.
int Dialog::set_input_text(const char* text) {
    if (!has_input) return 0;
    field_text = text ? text : "";
    return 1;
}

// Draws the visible part of field_text and underlines the character at cursor; a cursor outside 0
// to the length, such as -1, draws no underline. Returns 0 until edit_input() has made the field.
int Dialog::draw_input(int cursor) {
    if (!has_input || !field_context) return 0;
    gfx::set_context(field_context);
    gfx::hide_cursor();
    const int len = static_cast<int>(field_text.size());
    // The window of the text that shows follows the cursor, so a name longer than the
    // field can be seen and edited whole.
    // A field of the fixed-size prompts (field_chars 0) draws as it always did, from the start.
    const int shown = field_chars > 0 ? field_chars : len + 1;
    if (field_chars <= 0) field_scroll = 0;
    if (cursor >= 0 && cursor < field_scroll) field_scroll = cursor;
    // The cursor's own cell is one of the shown ones. With 10 cells, 15 characters and the cursor
    // at 15, field_scroll becomes 15 - 10 + 1 = 6: characters 6 to 14 fill nine cells and the
    // blank takes the tenth.
    if (cursor >= field_scroll + shown) field_scroll = cursor - shown + 1;
    // Pulls the view back after the text gets shorter, so that no cells stay empty at the right
    // while characters are hidden at the left. If those 15 characters shrink to 12, the limit is
    // 12 + 1 - 10 = 3.
    if (field_scroll > std::max(0, len + 1 - shown)) field_scroll = std::max(0, len + 1 - shown);
    const int y = char_height + 3;
    const int end = std::min(len, field_scroll + shown);
    for (int i = field_scroll; i < end; ++i)
        gfx::draw_char(static_cast<unsigned char>(field_text[i]), (i - field_scroll + 1) * char_width + 2, y,
                       input_text_options);
    if (cursor >= 0 && cursor <= len) {
        // A copy, so that the underline does not stay on for the characters of the next draw.
        gfx::TextOptions underlined = input_text_options;
        underlined.fg |= gfx::TEXT_UNDERLINE;
        // At the end the cursor is an underlined blank, character 0.
        const int ch = cursor < len ? static_cast<unsigned char>(field_text[cursor]) : 0;
        gfx::draw_char(ch, (cursor - field_scroll + 1) * char_width + 2, y, underlined);
    }
    gfx::show_cursor();
    return 1;
}

// A box whose only way out is Ok ends on Escape as on Enter, as boxes do on every desktop;
// where there is a Cancel, Escape stays its key.
bool Dialog::lone_ok_escape(const InputState& in) const {
    if (kind != DIALOG_OK || !(in.kind() & gfx::EV_KEY)) return false;
    int key = 0;
    in.key(&key);
    return key == KEY_ESCAPE;
}

// Says whether the event concerns a button and keeps that in hit; the answer itself comes from
// button_result() on the same input. The first button that reports a hit ends the search.
int Dialog::any_button_hit(const InputState& in) {
    if (in.close_requested() || lone_ok_escape(in)) return hit = 1;
    hit = ok_button->check(in);
    if (!hit && kind > 1 && cancel_button) hit = cancel_button->check(in);
    if (!hit && kind > 2 && no_button) hit = no_button->check(in);
    return hit;
}

// Turns the current input into an answer, or returns 0 if there is none, for instance when a
// button was pressed but its click did not count.
int Dialog::button_result(InputState& in) {
    int result = 0;
    // Closing the window answers as the way out of the box: Cancel, or Ok where it is alone.
    if (in.close_requested()) return kind == DIALOG_OK ? ANSWER_OK : ANSWER_CANCEL;
    // Enter and Escape are answered here directly, whatever hot keys the buttons have; a button
    // clicked below can still replace the result.
    if (in.kind() & gfx::EV_KEY) {
        int key = 0;
        in.key(&key);
        if (key == KEY_ENTER) result = ANSWER_OK;
        else if (key == KEY_ESCAPE) result = kind == DIALOG_OK ? ANSWER_OK : ANSWER_CANCEL;
    }
    if (ok_button->check(in) && ok_button->click(in)) result = ANSWER_OK;
    if (kind > 1 && cancel_button && cancel_button->check(in) && cancel_button->click(in))
        result = ANSWER_CANCEL;
    if (kind > 2 && no_button && no_button->check(in) && no_button->click(in)) result = ANSWER_NO;
    if (result == 0) in.poll();
    return result;
}

// The buffer must hold the longer of max_len and its first text, plus a zero: 9 bytes for "abc"
// with max_len 8. On Cancel it is left untouched.
int Dialog::edit_input(InputState& in, int type, char* text, int max_len) {
    if (!has_input || !text) return 0;
    if (max_len < 0) max_len = 0;
    if (max_len > DIALOG_MAX_INPUT) max_len = DIALOG_MAX_INPUT;
    std::string edited = text;
    const int r = edit_input(in, type, edited, static_cast<std::size_t>(max_len), -1);
    // Typing stops at max_len, so the result is never longer than the longer of max_len
    // and the text the buffer started with: it fits.
    if (r) std::memcpy(text, edited.c_str(), edited.size() + 1);
    return r;
}

namespace {

// The keys of a name prompt: those of the list of names under it, and those that edit its
// field (any other key is typed).
enum class ListKey { Up, Down, Complete, Take };
const KeyBinding<ListKey> name_list_keys[] = {{gfx::KEY_UP, ListKey::Up, true},
                                              {gfx::KEY_DOWN, ListKey::Down, true},
                                              {gfx::KEY_TAB, ListKey::Complete},
                                              {gfx::KEY_ENTER, ListKey::Take}};
enum class FieldKey { Left, Right, Backspace, Delete };
const KeyBinding<FieldKey> field_keys[] = {{gfx::KEY_LEFT, FieldKey::Left, true},
                                           {gfx::KEY_RIGHT, FieldKey::Right, true},
                                           {gfx::KEY_BACKSPACE, FieldKey::Backspace},
                                           {gfx::KEY_DELETE, FieldKey::Delete, true}};

}  // namespace

// The key tables are local to this source, so these two functions are how other code gets to list
// them.
std::vector<ListedKey> name_list_key_codes() { return listed_keys(name_list_keys); }
std::vector<ListedKey> field_key_codes() { return listed_keys(field_keys); }

// Edits text in place and returns 1, or puts the old text back and returns 0 on Cancel. max_len
// limits typing and names taken from the list, but a longer starting text is not cut.
int Dialog::edit_input(InputState& in, int type, std::string& text, std::size_t max_len, int shown) {
    if (!has_input) return 0;

    input_text_options.font = main_text_options.font;
    input_text_options.x_mag = input_text_options.y_mag = 1;
    input_text_options.direction = 0;
    input_text_options.x_align = gfx::ALIGN_CENTER;
    input_text_options.y_align = gfx::ALIGN_CENTER;

    // shown < 0: a prompt of the fixed size max_len, whose field never scrolls.
    const bool scrolls = shown >= 0;
    if (!scrolls) shown = static_cast<int>(std::min<std::size_t>(max_len, DIALOG_MAX_INPUT));
    else if (text.size() > static_cast<std::size_t>(shown))
        shown = static_cast<int>(std::min<std::size_t>(text.size(), FIELD_WIDEST));
    // Two cells more than shown. With shown 20 and char_width 8, fw is 176 and field_chars is 176
    // / 8 - 1 = 21: twenty characters and the cursor's blank. In a box too narrow for that, fw is
    // cut and a scrolling field gets fewer cells.
    int fw = (shown + 2) * char_width;
    if (fw > width - 4 * char_width) fw = width - 4 * char_width;
    // The characters that fit beside the cursor's blank; the text scrolls past that.
    field_chars = scrolls ? (char_width > 0 ? std::max(1, fw / char_width - 1) : shown + 1) : 0;
    field_scroll = 0;
    // A sunken black field; a new edit replaces the field of the last one.
    const WindowStyle field_look{.frame_width = 1,
                                 .outline_colour = 0,
                                 .bevel_colour = 24,
                                 .bevel_style = BEVEL_SUNKEN,
                                 .framed = 1,
                                 .save_under = 0,
                                 .text_colour = 1,
                                 .interior_colour = 0,
                                 .back_colour = back_colour,
                                 .border_x = 3,
                                 .border_y = 3};
    // Frees the old field before the new one is built; assigning alone would build the new one
    // while the old still stood.
    field.reset();
    field = std::make_unique<Window>(
        field_look, WindowRect{centre_x - fw / 2, 5 * char_height, centre_x + fw / 2, 8 * char_height},
        context);
    field->show();
    // draw_input() draws nothing until this is set, so it comes before the first call.
    field_context = field->get_context();

    const std::string kept = text;
    int len = static_cast<int>(text.size());
    int cursor = len;
    // While replace is set the starting text counts as untouched, and the first typed key or
    // Backspace wipes it. Arrows, Delete and a name taken from the list clear the flag and keep
    // the text.
    int replace = 1;

    // Untouched, the text shows in colour 0 on colour 1; once edited, 1 on 0.
    input_text_options.fg = table_colour(0);
    input_text_options.bg = table_colour(1);
    set_input_text(text.c_str());
    draw_input(cursor);

    // The list under a name prompt follows the text; Enter takes its chosen line.
    int sx1 = 0, sx2 = 0, sy1 = 0, sy2 = 0;
    window->get_screen_rect(&sx1, &sx2, &sy1, &sy2);
    // Captures text by reference, so each call lists for the text as it stands then. The list is
    // centred on the box and as wide: edges 0 and 319 give a width of 320.
    const auto list_names = [&] {
        if (names) show_name_list(*names, text, (sx1 + sx2) / 2, sx2 - sx1 + 1, sy1, sy2, screen_context);
    };
    list_names();

    int result = 0;
    run_modal(in, [&](InputState& in) {
        int pending = 0;
        if (in.kind() & gfx::EV_KEY) in.key(&pending);
        // The list sees keys before the buttons because Enter is also Ok's hot key. With a line
        // chosen, Enter takes that line; with none, it falls through and answers Ok.
        if (names && pending) {
            const auto* list_key = find_key(name_list_keys, pending);
            const bool up = list_key && list_key->action == ListKey::Up;
            const bool down = list_key && list_key->action == ListKey::Down;
            const bool complete = list_key && list_key->action == ListKey::Complete;
            const bool take = list_key && list_key->action == ListKey::Take;
            std::string taken;
            if (up || down) {
                move_name_choice(*names, up ? -1 : 1);
                return ModalStep::Continue;
            }
            if (complete) taken = complete_name(*names, text);
            else if (take && names->chosen >= 0) taken = names->names[names->chosen];
            // A name that is empty or longer than max_len is not taken. Tab then does nothing,
            // while Enter goes on to the buttons with the text as it was.
            if (!taken.empty() && taken.size() <= max_len) {
                // A trailing slash marks a folder. Enter on "src/" fills the field and lists
                // again, Enter on "a.txt" ends the prompt, and Tab only ever fills the field.
                const bool folder = taken.back() == '/';
                text = taken;
                len = static_cast<int>(text.size());
                cursor = len;
                // The next typed key now adds to the name instead of wiping it.
                replace = 0;
                input_text_options.fg = table_colour(1);
                input_text_options.bg = table_colour(0);
                set_input_text(text.c_str());
                // The frame is redrawn first because draw_input() paints only the characters there
                // are and does not wipe those of a longer text.
                field->draw_frame();
                draw_input(cursor);
                // A file chosen is the answer; a folder is gone into, listing its files.
                if (take && !folder) {
                    result = ANSWER_OK;
                    return ModalStep::Done;
                }
                list_names();
                return ModalStep::Continue;
            }
            if (complete) return ModalStep::Continue;
        }
        // A key that belongs to a button stops here and never reaches the text, even if it gives
        // no answer.
        if (any_button_hit(in)) {
            result = button_result(in);
            if (result > 0) return ModalStep::Done;
            return ModalStep::Continue;
        }
        if (!pending) return ModalStep::Continue;
        input_text_options.fg = table_colour(1);
        input_text_options.bg = table_colour(0);
        const int key = pending;
        const auto* field_key = find_key(field_keys, key);
        const auto is = [&](FieldKey k) { return field_key && field_key->action == k; };
        if (is(FieldKey::Left)) {
            if (cursor > 0) --cursor;
            replace = 0;
        } else if (is(FieldKey::Right)) {
            if (cursor < len) ++cursor;
            replace = 0;
        } else if (is(FieldKey::Backspace)) {
            // On untouched text Backspace clears all of it; the cursor is then 0, so the single
            // erase below is skipped.
            if (replace) {
                text.clear();
                cursor = 0;
                replace = 0;
            }
            if (cursor > 0) {
                text.erase(static_cast<std::size_t>(cursor - 1), 1);
                --cursor;
            }
        } else if (is(FieldKey::Delete)) {
            // The cursor starts at the end, so a first Delete erases nothing and only ends the
            // untouched state.
            if (cursor < static_cast<int>(text.size())) text.erase(static_cast<std::size_t>(cursor), 1);
            replace = 0;
        } else {
            if (replace) {
                text.clear();
                cursor = 0;
                // The length test below relies on this: a starting text of 10 characters with
                // max_len 8 would otherwise block the key that replaces it.
                len = 0;
            }
            if (static_cast<std::size_t>(len) < max_len) {
                if (key_passes(type, key)) {
                    // Only the low byte of the key is stored. It may be negative as a char, so
                    // draw_input() goes through unsigned char to get, say, 233 back.
                    text.insert(static_cast<std::size_t>(cursor), 1, static_cast<char>(key & 0xff));
                    ++cursor;
                } else if ((type == INPUT_DECIMAL || type == INPUT_DECIMAL_TEXT) && replace) {
                    // In a decimal prompt, a first key that key_passes() refuses puts in a minus
                    // sign; later refused keys change nothing.
                    text.insert(static_cast<std::size_t>(cursor), 1, '-');
                    ++cursor;
                }
                replace = 0;
            }
        }
        // Compared before set_input_text() overwrites field_text, which still holds the text last
        // drawn. Moving the cursor alone therefore does not build the list again.
        const bool changed = text != field_text;
        // The branches above change text without keeping len in step, so it is taken afresh here
        // and the cursor held within it.
        len = static_cast<int>(text.size());
        if (cursor > len) cursor = len;
        set_input_text(text.c_str());
        field->draw_frame();
        draw_input(cursor);
        if (changed) list_names();
        return ModalStep::Continue;
    });
    if (names) hide_name_list(*names);
    // Only Cancel brings the old text back; an end by Ok or No keeps the edits and returns 1.
    if (result == ANSWER_CANCEL) {
        text = kept;
        return 0;
    }
    return 1;
}
