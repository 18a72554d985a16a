// A 640 x 480 screen with a made-up 6 x 8 font and a colour table that is no identity, so
// that every colour a widget draws is seen to pass through ColourTable.
#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "shell/screen_globals.h"
#include "shell/input_state.h"
#include "gfx/context.h"
#include "gfx/draw.h"
#include "gfx/event.h"
#include "gfx/font.h"
#include "gfx/mode.h"
#include "gfx/system.h"
#include "resources/colour_table.h"

namespace ui_test {

// The dialogs that PLANDEX_TRACE_DIALOGS wrote into `err`, one "title | message" a line.
inline std::string traced_dialogs(const std::string& err) {
    std::string out;
    size_t at = 0;
    while ((at = err.find("dialog ", at)) != std::string::npos) {
        const size_t end = err.find('\n', at);
        out += err.substr(at + 7, end - at - 7) + "\n";
        at = end;
    }
    return out;
}

// Kit colour of palette index i in these tests.
inline int kc(int index) { return (index * 7 + 3) & 0xff; }

// Glyphs with a different pattern per character; 0 and the blank are empty.
inline gfx::Font make_font(int width, int height) {
    gfx::Font f;
    f.width = width;
    f.height = height;
    f.glyph_count = 256;
    f.bytes_per_row = 1;
    f.bitmaps.assign(256 * static_cast<size_t>(height), 0);
    for (int c = 1; c < 256; ++c) {
        if (c == ' ') continue;
        for (int r = 0; r < height - 1; ++r) {
            const unsigned v = (static_cast<unsigned>(c) * 2654435761u) >> (r * 3 % 24);
            f.bitmaps[static_cast<size_t>(c) * height + r] =
                static_cast<uint8_t>((v | 0x10u) & (0xffu << (8 - width)));
        }
    }
    return f;
}

class Screen : public ::testing::Test {
protected:
    void SetUp() override { start(640, 480, 6, 8); }
    void TearDown() override {
        input = nullptr;
        delete state_;
        state_ = nullptr;
        gfx::destroy_context(screen_context);
        screen_context = nullptr;
    }

    void start(int w, int h, int cw, int ch) {
        setenv("PLANDEX_TRACE_TONE", "1", 1);
        ASSERT_EQ(gfx::set_mode(gfx::MODE_GRAPHICS, w, h, 256), 1);
        for (int i = 0; i < COLOUR_TABLE_SIZE; ++i) ColourTable[i] = kc(i);
        font_ = make_font(cw, ch);
        char_width = cw;
        char_height = ch;
        main_text_options = gfx::TextOptions{};
        main_text_options.font = &font_;
        main_text_options.fg = ColourTable[0];
        main_text_options.bg = ColourTable[17];
        menu_style = MenuStyle{};
        gfx::set_context(nullptr);
        gfx::destroy_context(screen_context);
        screen_context = gfx::create_subcontext(0, 0, w, h, nullptr);
        delete state_;
        state_ = new InputState;
        input = state_;
    }

    InputState& in() { return *state_; }

    // Events as the displays make them: a key carries the pointer's position.
    void key(int k) {
        gfx::Event e;
        e.flags = gfx::EV_KEY;
        e.key = k;
        e.x = mx_;
        e.y = my_;
        gfx::push_event(e);
    }
    void keys(const std::string& s) {
        for (unsigned char c : s) key(c);
    }
    void mouse(int flags, int x, int y, int buttons) {
        mx_ = x;
        my_ = y;
        gfx::Event e;
        e.flags = flags;
        e.x = x;
        e.y = y;
        e.buttons = buttons;
        gfx::push_event(e);
    }
    void move(int x, int y) { mouse(gfx::EV_MOTION, x, y, 0); }
    void press(int x, int y) { mouse(gfx::EV_LEFT_DOWN, x, y, gfx::BUTTON_LEFT); }
    void release(int x, int y) { mouse(gfx::EV_LEFT_UP, x, y, 0); }
    void click(int x, int y) {
        press(x, y);
        release(x, y);
    }
    // An event no widget takes: the one that a loop consumes after a press that did not
    // count.
    void filler() { move(mx_, my_); }

    static int at(int x, int y) {
        gfx::Context* saved = gfx::current_context();
        gfx::set_context(nullptr);
        const int v = gfx::pixel(x, y);
        gfx::set_context(saved);
        return v;
    }
    static std::vector<uint8_t> snapshot() { return gfx::screen()->frame->pixels; }
    // Fills the screen with a pattern, so that a restored area is told from a cleared one.
    static void paint_pattern() {
        gfx::set_context(nullptr);
        for (int y = 0; y < gfx::screen_height(); ++y)
            for (int x = 0; x < gfx::screen_width(); ++x) gfx::plot(x, y, (x * 3 + y * 5) % 7 + 200);
    }
    // Whether the text stands at screen (x, y) (its top-left) in fg on bg.
    bool text_at(int x, int y, const std::string& s, int fg, int bg) const {
        for (size_t i = 0; i < s.size(); ++i)
            for (int r = 0; r < font_.height; ++r)
                for (int c = 0; c < font_.width; ++c) {
                    const unsigned char ch = static_cast<unsigned char>(s[i]);
                    const bool set = font_.bitmaps[static_cast<size_t>(ch) * font_.height + r] & (0x80 >> c);
                    if (at(x + static_cast<int>(i) * font_.width + c, y + r) != (set ? fg : bg)) return false;
                }
        return true;
    }
    // The text centred on (cx, cy) as the kit centres it.
    bool text_centred(int cx, int cy, const std::string& s, int fg, int bg) const {
        const int w = static_cast<int>(s.size()) * font_.width;
        return text_at(cx - w / 2, cy - font_.height / 2, s, fg, bg);
    }
    // Runs f with standard error captured and returns what it wrote.
    template <typename F>
    static std::string stderr_of(F f) {
        ::testing::internal::CaptureStderr();
        f();
        return ::testing::internal::GetCapturedStderr();
    }

    gfx::Font font_;
    InputState* state_ = nullptr;
    int mx_ = 0, my_ = 0;
};

}  // namespace ui_test
