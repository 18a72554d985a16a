#include "editor/level_sheet_window.h"

#include <cstdio>
#include <memory>
#include <new>
#include <string>

#include "shell/commands.h"
#include "shell/input_state.h"
#include "shell/modal_loop.h"
#include "shell/screen_globals.h"
#include "gfx/context.h"
#include "gfx/draw.h"
#include "gfx/event.h"
#include "level/level_file.h"
#include "level/level_slots.h"
#include "level/level_workspace.h"
#include "level/open_file.h"
#include "mapview/level_sheet.h"
#include "mapview/map_view.h"
#include "editor/level_commands.h"
#include "editor/recovery.h"
#include "editor/status_panels.h"
#include "ui/beep.h"
#include "ui/dialog_boxes.h"
#include "ui/menu_items.h"

namespace {

int view_width() { return map_view.view_right - map_view.view_left + 1; }
int view_height() { return map_view.view_bottom - map_view.view_top + 1; }

// What the sheet does with a key.
enum class SheetKey { Close, Empty, Undo };

// clang-format off
const KeyBinding<SheetKey> sheet_keys[] = {
    {LEVEL_SHEET_KEY,    SheetKey::Close},
    {gfx::KEY_ESCAPE,    SheetKey::Close},
    {gfx::KEY_DELETE,    SheetKey::Empty, true},
    {gfx::ctrl_key('Z'), SheetKey::Undo},
};
// clang-format on

struct SheetWindow {
    LevelFile& lf;
    std::unique_ptr<LevelSheet> sheet;
    std::unique_ptr<ThreePlanes> scratch;
    SlotHistory history;
    SheetLook look;
    bool changed = false;  // a change or an undo: the map is drawn afresh on closing
    int pressed = -1;      // the slot a left press began on

    // The slot under screen (x, y); -1 outside the sheet.
    int slot_at(int x, int y) const {
        return sheet_slot_at(view_width(), view_height(), x - map_view.view_left, y - map_view.view_top);
    }

    void draw() {
        gfx::set_context(map_view.context);
        gfx::hide_cursor();
        draw_level_sheet(*sheet, view_width(), view_height(), look);
        gfx::show_cursor();
        gfx::set_context(nullptr);
    }

    // After a change of slots: the slots read again, the file's state shown.
    void after_change(int a, int b) {
        for (int n : {a, b})
            if (n >= 0) read_sheet_slot(lf, *sheet, n, scratch->planes);
        changed = true;
        recovery_level_switched();
        set_menu_enabled(COMMAND_UNDO, can_undo(lf.history));
        draw();
    }

    // One change of the sheet, kept at once in swap files and the journal.
    void change(SlotChange what, int from, int to) {
        Failure why;
        // The current level's edits go to its swap file first, so that the journal written
        // after the change names only what swap files hold.
        if (!recovery_before_slot_change() || !keep_current_level(lf, &why) ||
            !change_slots(lf, what, from, to, history, &why)) {
            report_error("Error Changing %s", ("Level " + std::to_string(from)).c_str(), why.what.c_str());
            draw();
            return;
        }
        after_change(from, to);
    }

    void undo() {
        if (history.steps.empty()) {
            beep(1);
            return;
        }
        int slots[2] = {-1, -1};
        for (std::size_t i = 0; i < history.steps.back().slots.size() && i < 2; ++i)
            slots[i] = history.steps.back().slots[i].slot;
        Failure why;
        if (!recovery_before_slot_change() || !undo_slot_change(lf, history, &why)) {
            report_error("Error Changing %s", "the level slots", why.what.c_str());
            draw();
            return;
        }
        after_change(slots[0], slots[1]);
    }

    void ask_empty(int n) {
        if (n < 0 || !sheet->slots[n].used) {
            beep(1);
            return;
        }
        char text[32];
        std::snprintf(text, sizeof text, "Empty Level %d?", n);
        if (ask_yes_no_cancel(text) == 1) change(SlotChange::Empty, n, -1);
        else draw();
    }

    // A left release at slot n after a press at `pressed`.
    // Returns 1 when the sheet closes (a level chosen).
    int release(int n, int shift) {
        const int from = pressed;
        pressed = -1;
        const bool dragged = look.drag_from >= 0;
        look.drag_from = look.drop_on = -1;
        if (from < 0 || n < 0) {
            if (dragged) draw();
            return 0;
        }
        if (n == from) return 1;
        if (!sheet->slots[from].used) {
            draw();
            return 0;
        }
        const bool copy = (shift & gfx::SHIFT_CTRL) != 0;
        if (!sheet->slots[n].used) {
            change(copy ? SlotChange::Copy : SlotChange::Move, from, n);
            return 0;
        }
        char text[64];
        std::snprintf(text, sizeof text, "Level %d is used: exchange it with level %d?", n, from);
        const int answer = ask_exchange_replace_cancel(text);
        if (answer == 1) change(SlotChange::Exchange, from, n);
        else if (answer == 2) change(copy ? SlotChange::Copy : SlotChange::Move, from, n);
        else draw();
        return 0;
    }

    // A move with the left button held: the slot under it framed, drawn only when it changed.
    void drag(int n) {
        if (pressed < 0 || !sheet->slots[pressed].used) return;
        const int on = n == pressed ? -1 : n;
        if (on == look.drop_on && look.drag_from == pressed) return;
        look.drag_from = pressed;
        look.drop_on = on;
        draw();
    }
};

// The pixels of the map area, put back when the sheet closes without a change.
struct SavedArea {
    gfx::Context* pixels = nullptr;
    SavedArea() {
        pixels = gfx::create_context(view_width(), view_height());
        if (pixels) gfx::copy_rect(pixels, 0, 0, map_view.context, 0, 0, view_width() - 1, view_height() - 1);
    }
    ~SavedArea() { gfx::destroy_context(pixels); }
    void restore(bool redraw) {
        gfx::hide_cursor();
        if (pixels && !redraw)
            gfx::copy_rect(map_view.context, 0, 0, pixels, 0, 0, view_width() - 1, view_height() - 1);
        else redraw_map_current();
        gfx::show_cursor();
        gfx::set_context(nullptr);
    }
};

// The level panel shows the current level's name, which a change of its slot may change.
void show_current_name(LevelFile& lf) {
    if (level_panel) level_panel->set_text(LEVEL_NAME_ROW, level_name(lf, int(lf.current_level)));
}

}  // namespace

int run_level_sheet(InputState& in) {
    LevelFile* lf = open_file();
    if (!lf || !map_view.context || view_width() < SHEET_COLUMNS || view_height() < SHEET_COLUMNS) {
        beep(1);
        return 0;
    }
    SheetWindow w{*lf,
                  std::unique_ptr<LevelSheet>(new (std::nothrow) LevelSheet),
                  std::unique_ptr<ThreePlanes>(new (std::nothrow) ThreePlanes),
                  {},
                  {}};
    if (!w.sheet || !w.scratch || !read_level_sheet(*lf, *w.sheet)) {
        beep(1);
        return 0;
    }
    w.look.font = main_text_options.font;
    SavedArea saved;
    w.draw();
    int chosen = -1;
    run_modal(in, [&](InputState& in) {
        if (in.close_requested()) return ModalStep::Done;
        int x = 0, y = 0;
        in.position(&x, &y);
        const int kind = in.kind();
        if (kind == gfx::EV_KEY) {
            int key = 0;
            in.key(&key);
            const auto* b = find_key(sheet_keys, key);
            if (!b) return ModalStep::Continue;
            switch (b->action) {
                case SheetKey::Close: return ModalStep::Done;
                case SheetKey::Empty: w.ask_empty(w.slot_at(x, y)); break;
                case SheetKey::Undo: w.undo(); break;
            }
        } else if (kind & gfx::EV_LEFT_DOWN) {
            w.pressed = w.slot_at(x, y);
        } else if (kind & gfx::EV_LEFT_UP) {
            const int n = w.slot_at(x, y);
            if (w.release(n, in.shift_state())) {
                chosen = n;
                return ModalStep::Done;
            }
        } else if (kind & gfx::EV_MOTION) {
            if (in.event.buttons & gfx::BUTTON_LEFT) w.drag(w.slot_at(x, y));
        }
        return ModalStep::Continue;
    });
    saved.restore(w.changed);
    if (w.changed) show_current_name(*lf);
    // The key or click that closed the sheet is the sheet's: nothing after this pass takes it.
    in.event.flags = 0;
    in.event.key = 0;
    if (chosen >= 0) goto_level(chosen);
    return 1;
}

std::vector<ListedKey> level_sheet_key_codes() { return listed_keys(sheet_keys); }
