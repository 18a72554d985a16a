#include "gfx/text_screen.h"

#include <cstdio>
#include <cstring>

#include "gfx/display.h"
#include "gfx/event.h"
#include "gfx/kit_state.h"

namespace gfx {

namespace {

void scroll_up() {
    KitState& k = kit();
    // The source and target rows overlap, so this has to be memmove.
    std::memmove(k.text_cells[0], k.text_cells[1], sizeof(k.text_cells[0]) * (TEXT_ROWS - 1));
    std::memset(k.text_cells[TEXT_ROWS - 1], ' ', TEXT_COLUMNS);
}

void new_line() {
    KitState& k = kit();
    k.text_column = 0;
    if (++k.text_row >= TEXT_ROWS) {
        scroll_up();
        k.text_row = TEXT_ROWS - 1;
    }
}

}  // namespace

void text_clear() {
    KitState& k = kit();
    std::memset(k.text_cells, ' ', sizeof(k.text_cells));
    k.text_row = k.text_column = 0;
    ++k.text_serial;
}

void text_print(const std::string& s) {
    std::fwrite(s.data(), 1, s.size(), stdout);
    std::fflush(stdout);
    KitState& k = kit();
    for (char ch : s) {
        if (ch == '\n') {
            new_line();
        } else if (ch == '\r') {
            k.text_column = 0;
        } else {
            // Wrapping waits for the next character: after 80 characters the column stays at 80,
            // so a newline that follows moves down one row, not two.
            if (k.text_column >= TEXT_COLUMNS) new_line();
            k.text_cells[k.text_row][k.text_column++] = ch;
        }
    }
    ++k.text_serial;
}

int text_read_key() {
    Event ev;
    next_event(&ev, EV_KEY);
    return ev.key;
}

void wait_until_dismissed() {
    if (!display().watched) return;
    // Polls rather than a blocking wait for a key: in text mode a close request would end
    // that wait with status 0, and the report is dismissed without its status changing.
    for (;;) {
        Event ev;
        next_event(&ev, EV_KEY | EV_NOWAIT);
        // EV_NOWAIT can return without a key, so the flags decide.
        if (ev.flags & EV_KEY) return;
        if (take_quit_request()) return;
    }
}

}  // namespace gfx
