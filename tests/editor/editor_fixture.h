// What the editor's command tests stand on besides the map view fixture: a scratch folder
// that is the game, work and export folder, and a screen with the test font, the menu
// items, an input state and the dialogs traced to standard error.
#pragma once
#include <gtest/gtest.h>
#include <stdlib.h>

#include <memory>
#include <string>

#include "editor/status_panels.h"
#include "gfx/context.h"
#include "gfx/font.h"
#include "level/level_file.h"
#include "level/paths.h"
#include "mapview/map_view_fixture.h"
#include "shell/input_state.h"
#include "shell/screen_globals.h"
#include "temp_dir.h"
#include "ui/menu_items.h"

// How many beeps `f` sounded (PLANDEX_TRACE_TONE set): the tones traced on standard error.
template <typename F>
int count_beeps(F f) {
    ::testing::internal::CaptureStderr();
    f();
    const std::string err = ::testing::internal::GetCapturedStderr();
    int n = 0;
    for (size_t at = err.find("tone 2000"); at != std::string::npos; at = err.find("tone 2000", at + 1)) ++n;
    return n;
}

// A scratch folder made the game, work and export folder while it lives; the paths are
// "./" again when it goes. str() is empty (and the test failed) when it could not be made.
class ScratchWork {
public:
    explicit ScratchWork(const std::string& tag) : dir_(tag) {
        if (!dir_.str().empty()) game_path = work_path = export_path = dir_.str() + "/";
    }
    ~ScratchWork() { game_path = work_path = export_path = "./"; }
    ScratchWork(const ScratchWork&) = delete;
    ScratchWork& operator=(const ScratchWork&) = delete;
    std::string str() const { return dir_.str(); }

private:
    TempDir dir_;
};

// The map view fixture with no file open, the 6 x 8 test font as the main font, the menu
// items built, a 640 x 480 screen context, an input state and PLANDEX_TRACE_DIALOGS set.
class CommandTest : public MapViewTest {
protected:
    void SetUp() override {
        MapViewTest::SetUp();
        level_file.reset();
        lf = nullptr;
        font_ = make_test_font();
        main_text_options.font = &font_;
        char_width = 6;
        char_height = 8;
        build_menu_items();
        screen_context = gfx::create_subcontext(0, 0, 640, 480, nullptr);
        state_ = std::make_unique<InputState>();
        input = state_.get();
        setenv("PLANDEX_TRACE_DIALOGS", "1", 1);
    }
    void TearDown() override {
        unsetenv("PLANDEX_TRACE_DIALOGS");
        level_file.reset();
        destroy_status_panels();
        input = nullptr;
        state_.reset();
        gfx::destroy_context(screen_context);
        screen_context = nullptr;
        main_text_options.font = nullptr;
        MapViewTest::TearDown();
    }

    gfx::Font font_;
    std::unique_ptr<InputState> state_;
};
