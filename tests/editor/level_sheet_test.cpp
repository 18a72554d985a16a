// The sheet of all levels in the editor: a click goes to a level, a drag moves or copies
// it, a drop on a used slot asks whether to exchange or replace, Delete empties a slot,
// Ctrl+Z takes a change back; and a kill at any step of such changes loses nothing the
// journal had promised and leaves nothing behind.
#include <gtest/gtest.h>


#include <algorithm>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "designed_texts.h"
#include "shell/input_state.h"
#include "shell/screen_globals.h"
#include "gfx/event.h"
#include "gfx/key_codes.h"
#include "gfx/kit_state.h"
#include "level/level_file.h"
#include "level/level_workspace.h"
#include "level/open_file.h"
#include "mapview/level_sheet.h"
#include "mapview/map_view.h"
#include "mapview/map_view_fixture.h"
#include "editor/editor_fixture.h"
#include "editor/kill_steps.h"
#include "editor/level_commands.h"
#include "editor/level_sheet_window.h"
#include "editor/recovery.h"
#include "editor/status_panels.h"

namespace {

int view_width() { return VIEW_RIGHT - VIEW_LEFT + 1; }
int view_height() { return VIEW_BOTTOM - VIEW_TOP + 1; }

// The middle of slot n on the screen.
int slot_x(int n) {
    const SheetBox b = sheet_slot_box(view_width(), view_height(), n);
    return VIEW_LEFT + (b.x1 + b.x2) / 2;
}
int slot_y(int n) {
    const SheetBox b = sheet_slot_box(view_width(), view_height(), n);
    return VIEW_TOP + (b.y1 + b.y2) / 2;
}

void push(int flags, int x, int y, int key = 0, int buttons = 0, int shift = 0) {
    gfx::Event e;
    e.flags = flags;
    e.x = x;
    e.y = y;
    e.key = key;
    e.buttons = buttons;
    e.shift_state = shift;
    gfx::push_event(e);
}
void key(int k, int at = 0) { push(gfx::EV_KEY, slot_x(at), slot_y(at), k); }
void click(int n) {
    push(gfx::EV_LEFT_DOWN, slot_x(n), slot_y(n), 0, gfx::BUTTON_LEFT);
    push(gfx::EV_LEFT_UP, slot_x(n), slot_y(n));
}
void drag(int from, int to, int shift = 0) {
    push(gfx::EV_LEFT_DOWN, slot_x(from), slot_y(from), 0, gfx::BUTTON_LEFT);
    push(gfx::EV_MOTION, slot_x(to), slot_y(to), 0, gfx::BUTTON_LEFT, shift);
    push(gfx::EV_LEFT_UP, slot_x(to), slot_y(to), 0, 0, shift);
}
// Delete on slot n and Enter for "Empty Level N?".
void empty(int n) {
    key(gfx::KEY_DELETE, n);
    key(gfx::KEY_ENTER, n);
}

class LevelSheetWindow : public CommandTest {
protected:
    void SetUp() override {
        CommandTest::SetUp();
        dir_ = scratch_.str();
        ASSERT_FALSE(dir_.empty());
        create_status_panels(nullptr, 473);
    }

    // Levels 0, 3 and 4, each a wall in a cell of its own number.
    void make_file() {
        for (const auto& e : std::filesystem::directory_iterator(dir_)) std::filesystem::remove_all(e.path());
        std::unique_ptr<LevelFile> f = new_level_file("test.rtl");
        for (int n : {0, 3, 4}) {
            ASSERT_EQ(switch_level(*f, n, 1), 1);
            f->planes[0].cells[n] = WALL;
            std::snprintf(f->directory[n].name, sizeof f->directory[n].name, "Level of %d", n);
            ASSERT_EQ(mark_modified(*f), 1);
        }
        ASSERT_EQ(save_level_file(*f, "test.rtl"), 1);
        for (const auto& e : std::filesystem::directory_iterator(dir_))
            if (e.path().filename() != "test.rtl") std::filesystem::remove(e.path());
    }

    // Which first level each slot of `file` holds (by its wall), -1 for an unused slot.
    static std::map<int, int> layout(const std::string& file) {
        std::map<int, int> out;
        std::unique_ptr<LevelFile> f = open_level_file(file);
        EXPECT_TRUE(f && f->is_open);
        if (!f || !f->is_open) return out;
        MapPlane planes[PLANE_COUNT];
        for (int n = 0; n < LEVEL_COUNT; ++n) {
            if (!f->directory[n].used) continue;
            int origin = -2;
            if (load_level_planes(*f, n, planes))
                for (int k : {0, 3, 4})
                    if (planes[0].cells[k] == WALL) origin = k;
            out[n] = origin;
        }
        return out;
    }

    std::vector<std::string> names() const {
        std::vector<std::string> out;
        for (const auto& e : std::filesystem::directory_iterator(dir_)) out.push_back(e.path().filename());
        std::sort(out.begin(), out.end());
        return out;
    }

    void drain() {
        for (;;) {
            input->poll();
            if (!input->kind()) return;
        }
    }

    ScratchWork scratch_{"level_sheet"};
    std::string dir_;
};

using Layout = std::map<int, int>;

TEST_F(LevelSheetWindow, AClickGoesToTheLevelAndClosesTheSheet) {
    make_file();
    ASSERT_EQ(open_command("test.rtl"), 1);
    click(4);
    ASSERT_EQ(run_level_sheet(*input), 1);
    EXPECT_EQ(open_file()->current_level, 4u);
    EXPECT_EQ(map_view.level_number, 4);
    EXPECT_STREQ(level_panel->texts[LEVEL_NAME_ROW], "Level of 4");
    // An empty slot answers as Goto does: no level to enter.
    click(7);
    key(gfx::KEY_ENTER);  // "Editing of an unused Level not Enabled"
    ::testing::internal::CaptureStderr();
    ASSERT_EQ(run_level_sheet(*input), 1);
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("Editing of an unused Level not Enabled"), std::string::npos) << said;
    EXPECT_EQ(open_file()->current_level, 4u);
    drain();
    close_command();
}

TEST_F(LevelSheetWindow, DragsDeleteAndUndoChangeTheSlotsAndTheSaveKeepsThem) {
    struct Case {
        const char* name;
        void (*events)();
        Layout after;
        const char* question;  // a dialog the change asked, "" none
    };
    // clang-format off
    const Case cases[] = {
        {"move",     [] { drag(3, 9); },                                      {{0, 0}, {9, 3}, {4, 4}}, ""},
        {"copy",     [] { drag(3, 9, gfx::SHIFT_CTRL); },                     {{0, 0}, {3, 3}, {9, 3}, {4, 4}}, ""},
        {"exchange", [] { drag(3, 4); key(gfx::KEY_ENTER); },                 {{0, 0}, {3, 4}, {4, 3}}, "Level 4 is used"},
        {"replace",  [] { drag(3, 4); key(gfx::KEY_ALT_R); },                 {{0, 0}, {4, 3}}, "Level 4 is used"},
        {"cancel",   [] { drag(3, 4); key(gfx::KEY_ESCAPE); },                {{0, 0}, {3, 3}, {4, 4}}, "Level 4 is used"},
        {"empty",    [] { empty(3); },                                        {{0, 0}, {4, 4}}, "Empty Level 3?"},
        {"empty no", [] { key(gfx::KEY_DELETE, 3); key(gfx::KEY_ALT_N, 3); }, {{0, 0}, {3, 3}, {4, 4}}, "Empty Level 3?"},
        {"empty current", [] { empty(0); },                                   {{3, 3}, {4, 4}}, "Empty Level 0?"},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        make_file();
        ASSERT_EQ(open_command("test.rtl"), 1);
        c.events();
        key(gfx::KEY_ESCAPE);
        ::testing::internal::CaptureStderr();
        ASSERT_EQ(run_level_sheet(*input), 1);
        const std::string said = ::testing::internal::GetCapturedStderr();
        if (*c.question) {
            EXPECT_NE(said.find(c.question), std::string::npos) << said;
        }
        EXPECT_EQ(said.find("Error"), std::string::npos) << said;
        const bool changes = c.after != Layout{{0, 0}, {3, 3}, {4, 4}};
        EXPECT_EQ(unsaved_changes(), changes ? 1 : 0);
        key(gfx::KEY_ENTER);  // "File test.rtl Saved"
        ASSERT_EQ(save_command(0), 1);
        EXPECT_EQ(layout(dir_ + "/test.rtl"), c.after);
        close_command();
        drain();

        // The same change taken back with Ctrl+Z before the sheet closes.
        make_file();
        ASSERT_EQ(open_command("test.rtl"), 1);
        c.events();
        key(gfx::ctrl_key('Z'));
        key(gfx::KEY_ESCAPE);
        ::testing::internal::CaptureStderr();
        ASSERT_EQ(run_level_sheet(*input), 1);
        ::testing::internal::GetCapturedStderr();
        key(gfx::KEY_ENTER);
        ASSERT_EQ(save_command(0), 1);
        EXPECT_EQ(layout(dir_ + "/test.rtl"), (Layout{{0, 0}, {3, 3}, {4, 4}})) << "taken back";
        close_command();
        drain();
    }
}

TEST_F(LevelSheetWindow, ClosingWithoutAChangeLeavesTheMapAreaAsItWas) {
    make_file();
    ASSERT_EQ(open_command("test.rtl"), 1);
    const std::vector<uint8_t> before = gfx::screen()->frame->pixels;
    key(LEVEL_SHEET_KEY);
    ASSERT_EQ(run_level_sheet(*input), 1);
    EXPECT_TRUE(gfx::screen()->frame->pixels == before);
    close_command();
}

// The sheet draws only when it changes: pointer moves without a button and keys it has no
// use for draw nothing, so an open sheet costs nothing while the user only looks.
TEST_F(LevelSheetWindow, TheSheetDrawsOnlyWhenItChanges) {
    make_file();
    ASSERT_EQ(open_command("test.rtl"), 1);
    const auto draws = [&](void (*events)()) {
        events();
        key(gfx::KEY_ESCAPE);
        const uint64_t before = gfx::kit().screen_serial;
        EXPECT_EQ(run_level_sheet(*input), 1);
        return gfx::kit().screen_serial - before;
    };
    const uint64_t closed_at_once = draws([] {});
    EXPECT_GT(closed_at_once, 0u) << "it was drawn";
    EXPECT_EQ(draws([] {
                  for (int n = 0; n < 100; ++n) push(gfx::EV_MOTION, slot_x(n), slot_y(n));
                  for (int k : {int('q'), int('w'), gfx::KEY_F1}) key(k);
              }),
              closed_at_once);
    // A drag draws each time the slot under it changes, and only then.
    const uint64_t dragged = draws([] {
        push(gfx::EV_LEFT_DOWN, slot_x(3), slot_y(3), 0, gfx::BUTTON_LEFT);
        for (int i = 0; i < 5; ++i) push(gfx::EV_MOTION, slot_x(3) + i, slot_y(3), 0, gfx::BUTTON_LEFT);
        for (int i = 0; i < 5; ++i) push(gfx::EV_MOTION, slot_x(13) + i, slot_y(13), 0, gfx::BUTTON_LEFT);
        push(gfx::EV_LEFT_UP, -1, -1);
    });
    const uint64_t twice = draws([] {
        push(gfx::EV_LEFT_DOWN, slot_x(3), slot_y(3), 0, gfx::BUTTON_LEFT);
        push(gfx::EV_MOTION, slot_x(3), slot_y(3), 0, gfx::BUTTON_LEFT);
        push(gfx::EV_MOTION, slot_x(13), slot_y(13), 0, gfx::BUTTON_LEFT);
        push(gfx::EV_LEFT_UP, -1, -1);
    });
    EXPECT_EQ(dragged, twice);
    EXPECT_GT(dragged, closed_at_once);
    close_command();
}

// The editor cut off at every step that writes or removes a file while the sheet changes
// slots: the next start brings back every change the journal had named, and a save then
// leaves the file and its backup alone.
class LevelSheetKill : public LevelSheetWindow {};

// Three changes in one opening of the sheet: level 3 to slot 9, level 4 copied to 8, slot
// 0 emptied; then a save and a close.
void sheet_work() {
    if (!open_command("test.rtl")) return;
    drag(3, 9);
    drag(4, 8, gfx::SHIFT_CTRL);
    empty(0);
    key(gfx::KEY_ESCAPE);
    run_level_sheet(*input);
    key(gfx::KEY_ENTER);  // "File test.rtl Saved"
    save_command(0);
    close_command();
}

TEST_F(LevelSheetKill, AKillAtAnyStepLosesNoPromisedChangeAndLeavesNothing) {
    const std::vector<Layout> states = {
        {{0, 0}, {3, 3}, {4, 4}},
        {{0, 0}, {9, 3}, {4, 4}},
        {{0, 0}, {9, 3}, {4, 4}, {8, 4}},
        {{9, 3}, {4, 4}, {8, 4}},
    };
    make_file();
    const std::string folder = dir_ + "/";
    const std::vector<KillStep> steps = steps_of(folder, sheet_work);
    drain();
    ASSERT_EQ(layout(dir_ + "/test.rtl"), states[3]);
    ASSERT_EQ(names(), (std::vector<std::string>{"test.bak", "test.rtl"}));
    std::vector<int> journal_puts;
    int file_put = 0;
    for (std::size_t i = 0; i < steps.size(); ++i) {
        if (steps[i].step == IoStep::Rename && ends_with(steps[i].path, "/test.rtl")) file_put = int(i) + 1;
        if (steps[i].step == IoStep::Rename && ends_with(steps[i].path, "/plandex.jnl"))
            journal_puts.push_back(int(i) + 1);
    }
    // One journal for each change (the save's keep changes nothing in it).
    ASSERT_EQ(journal_puts.size(), 3u);
    ASSERT_GT(file_put, journal_puts[2]);
    const int total = int(steps.size());

    int offered = 0;
    for (int n = 1; n <= total; ++n) {
        SCOPED_TRACE("killed at step " + std::to_string(n) + " of " + std::to_string(total) + ": " +
                     steps[n - 1].path);
        make_file();
        ASSERT_TRUE(killed_at_step(n, folder, sheet_work));

        key(gfx::KEY_ENTER);  // Yes to a recovery question, should one come
        ::testing::internal::CaptureStderr();
        ASSERT_EQ(open_command("test.rtl"), 1);
        const std::string said = ::testing::internal::GetCapturedStderr();
        drain();
        EXPECT_EQ(said.find("Error"), std::string::npos) << said;
        offered += said.find(TEXT_RECOVER) != std::string::npos;
        if (n > file_put) {
            EXPECT_EQ(said.find("Recover"), std::string::npos) << "the save was complete";
        }
        key(gfx::KEY_ENTER);
        ASSERT_EQ(save_command(0), 1);
        close_command();
        drain();
        // The changes the last journal put before the kill named, at least; and only a
        // state the changes passed through.
        int promised = 0;
        for (int k = 0; k < 3; ++k)
            if (n > journal_puts[k]) promised = k + 1;
        if (n > file_put) promised = 3;
        const Layout got = layout(dir_ + "/test.rtl");
        const auto at = std::find(states.begin(), states.end(), got);
        ASSERT_NE(at, states.end()) << "a state no change made";
        EXPECT_GE(at - states.begin(), promised);
        EXPECT_EQ(names(), (std::vector<std::string>{"test.bak", "test.rtl"}));
    }
    EXPECT_GT(offered, 0);
}

}  // namespace
