// A help file: read for the Help menu and for the viewer, then pages of it drawn from the
// top, scrolled down and sideways. Asserts: a regular file is read; both reads give the
// same title; the text ends inside its buffer. The viewer is made once and kept small, so
// that an input costs its reading and a few hundred glyphs, not a full screen.
#include <cstring>
#include <memory>
#include <vector>

#include "shell/screen_globals.h"
#include "fuzz/fuzz_support.h"
#include "ui/help.h"
#include "ui/help_viewer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::start_screen();
    fuzz::enter_scratch_directory();
    fuzz::write_input("fuzz.hhh", data, size);
    char menu_title[HELP_TITLE_CHARS + 1] = {};
    fuzz::check(read_help_file("fuzz.hhh", menu_title, nullptr, 0) == 1, "a regular file was refused");
    // The viewer keeps a pointer to its text: one buffer, refilled for every input.
    static std::vector<char> text(HELP_TEXT_SIZE + 1, 0);
    std::fill(text.begin(), text.end(), 0);
    char title[HELP_TITLE_CHARS + 1] = {};
    fuzz::check(read_help_file("fuzz.hhh", title, text.data(), HELP_TEXT_SIZE) == 1,
                "a regular file was refused");
    fuzz::check(std::strcmp(title, menu_title) == 0, "the menu and the viewer read other titles");
    fuzz::check(text[HELP_TEXT_SIZE] == 0, "the text ran past its buffer");
    static std::unique_ptr<HelpViewer> viewer;
    if (!viewer) {
        viewer = std::make_unique<HelpViewer>(8, 40, "Help", text.data(), screen_context);
        viewer->show();
    }
    int lines = 0;
    for (const char* c = text.data(); *c && lines < 400; ++c) lines += *c == '\n';
    // A few pages reach every kind of line end and cut.
    viewer->draw_page(lines / 2, 1);
    viewer->draw_page(lines > 3 ? lines - 3 : 0, 20);
    viewer->draw_page(lines + 3, 130);
    return 0;
}
