// The editor cut off at every step that writes or removes a file while it keeps work for
// recovery and saves it: the switch's swap file, the idle keep, the journal, the save and
// the close. The next start never loses an edit the journal or the save had promised,
// never reports a complete save as a failed recovery, and leaves nothing behind.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "designed_texts.h"
#include "shell/input_state.h"
#include "shell/screen_globals.h"
#include "gfx/event.h"
#include "gfx/font.h"
#include "gfx/key_codes.h"
#include "gfx/system.h"
#include "level/level_file.h"
#include "level/level_workspace.h"
#include "level/open_file.h"
#include "level/paths.h"
#include "mapview/edit_mode.h"
#include "mapview/map_view.h"
#include "mapview/map_view_fixture.h"
#include "editor/editor_fixture.h"
#include "editor/kill_steps.h"
#include "editor/level_commands.h"
#include "editor/menu_entries.h"
#include "editor/recovery.h"
#include "editor/status_panels.h"

namespace {

class RecoveryKill : public CommandTest {
protected:
    void SetUp() override {
        CommandTest::SetUp();
        dir_ = scratch_.str();
        ASSERT_FALSE(dir_.empty());
        create_status_panels(nullptr, 473);
    }

    // Levels 0 and 3, each a wall in its corner.
    void make_file() {
        for (const auto& e : std::filesystem::directory_iterator(dir_)) std::filesystem::remove_all(e.path());
        std::unique_ptr<LevelFile> f = new_level_file("test.rtl");
        for (int n : {0, 3}) {
            ASSERT_EQ(switch_level(*f, n, 1), 1);
            f->planes[0].cells[0] = WALL;
            ASSERT_EQ(mark_modified(*f), 1);
        }
        ASSERT_EQ(save_level_file(*f, "test.rtl"), 1);
        for (const auto& e : std::filesystem::directory_iterator(dir_))
            if (e.path().filename() != "test.rtl") std::filesystem::remove(e.path());
    }

    void enter() {
        gfx::Event e;
        e.flags = gfx::EV_KEY;
        e.key = gfx::KEY_ENTER;
        gfx::push_event(e);
    }
    void drain() {
        for (;;) {
            input->poll();
            if (!input->kind()) return;
        }
    }

    // One run: edit level 0, go to level 3 (level 0 to its swap file, the journal), edit
    // level 3 and stay idle (its keep), save, close.
    void work() {
        if (!open_command("test.rtl")) return;
        write_cell(4, 4, DOOR, PLANE_WALL);
        select_level(3);
        write_cell(6, 6, DOOR, PLANE_WALL);
        gfx::wait_ms(RECOVERY_IDLE_MS + 100);
        input->poll();
        recovery_pass(*input);
        enter();  // "File test.rtl Saved"
        save_command(0);
        close_command();
    }

    std::vector<std::string> names() const {
        std::vector<std::string> out;
        for (const auto& e : std::filesystem::directory_iterator(dir_)) out.push_back(e.path().filename());
        std::sort(out.begin(), out.end());
        return out;
    }

    static bool edited(const std::string& file, int n, int at) {
        std::unique_ptr<LevelFile> f = open_level_file(file);
        MapPlane planes[PLANE_COUNT];
        return f && f->is_open && load_level_planes(*f, n, planes) && planes[0].cells[at] == DOOR;
    }

    ScratchWork scratch_{"recovery_kill"};
    std::string dir_;
};

TEST_F(RecoveryKill, AKillAtAnyStepLosesNoPromisedEditAndLeavesNothing) {
    // The whole run once, to count its steps and find where each edit is promised: by the
    // journal that names its level, put in place.
    make_file();
    const std::string folder = dir_ + "/";
    const std::vector<KillStep> steps = steps_of(folder, [&] { work(); });
    drain();
    ASSERT_TRUE(edited(dir_ + "/test.rtl", 0, 4 * MAP_SIDE + 4));
    ASSERT_TRUE(edited(dir_ + "/test.rtl", 3, 6 * MAP_SIDE + 6));
    ASSERT_EQ(names(), (std::vector<std::string>{"test.bak", "test.rtl"}));
    std::vector<int> journal_puts;
    int swap_writes = 0, file_put = 0;
    for (std::size_t i = 0; i < steps.size(); ++i) {
        if (steps[i].step == IoStep::Rename && ends_with(steps[i].path, "/test.rtl")) file_put = int(i) + 1;
        if (steps[i].step == IoStep::Rename && ends_with(steps[i].path, "/plandex.jnl"))
            journal_puts.push_back(int(i) + 1);
        if (steps[i].step == IoStep::Rename && ends_with(steps[i].path, ".sav")) ++swap_writes;
    }
    // The switch's and the idle keep's journal; the save's own keep changes nothing in it.
    ASSERT_EQ(journal_puts.size(), 2u);
    ASSERT_GE(swap_writes, 2);
    ASSERT_GT(file_put, journal_puts[1]);
    const int total = int(steps.size());

    int cut_with_leftovers = 0, offered = 0;
    for (int n = 1; n <= total; ++n) {
        SCOPED_TRACE("killed at step " + std::to_string(n) + " of " + std::to_string(total) + ": " +
                     steps[n - 1].path);
        make_file();
        ASSERT_TRUE(killed_at_step(n, folder, [&] { work(); }));
        const std::vector<std::string> left = names();
        cut_with_leftovers += left.size() > 2 || (left.size() == 2 && left[0] != "test.bak");

        // The next start: Yes to a recovery question, should one come.
        enter();
        ::testing::internal::CaptureStderr();
        ASSERT_EQ(open_command("test.rtl"), 1);
        const std::string said = ::testing::internal::GetCapturedStderr();
        drain();
        EXPECT_EQ(said.find("Error"), std::string::npos) << said;
        offered += said.find(TEXT_RECOVER) != std::string::npos;
        if (n > file_put) {
            EXPECT_EQ(said.find("Recover"), std::string::npos) << "the save was complete: " << said;
        }
        // Nothing but the file, its backup, the lock this run holds and what a journal
        // that was offered names.
        for (const std::string& name : names()) {
            if (name == "test.rtl" || name == "test.bak" || name == ".test.rtl.plandex-lock") continue;
            const bool recovered = said.find("Recover") != std::string::npos &&
                                   (name == "plandex.jnl" || name == ".plandex.jnl.plandex-lock" ||
                                    name == "level000.sav" || name == "level003.sav");
            EXPECT_TRUE(recovered) << "left over: " << name;
        }
        enter();
        ASSERT_EQ(save_command(0), 1);
        close_command();
        drain();
        if (n > journal_puts[0]) {
            EXPECT_TRUE(edited(dir_ + "/test.rtl", 0, 4 * MAP_SIDE + 4)) << "level 0's edit was promised";
        }
        if (n > journal_puts[1]) {
            EXPECT_TRUE(edited(dir_ + "/test.rtl", 3, 6 * MAP_SIDE + 6)) << "level 3's edit was promised";
        }
        EXPECT_EQ(names(), (std::vector<std::string>{"test.bak", "test.rtl"}));
    }
    // Some kills left temporary files, swap files or a journal for the next start.
    EXPECT_GT(cut_with_leftovers, 0);
    EXPECT_GT(offered, 0);
}

}  // namespace
