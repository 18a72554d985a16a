// The unit "init" of the fatal-error reports.
#include "app/screen_setup.h"

#include <cstdio>
#include <memory>
#include <string>

#include "shell/fatal_error.h"
#include "shell/user_settings.h"
#include "defs/def_file.h"
#include "gfx/mode.h"
#include "gfx/text_screen.h"
#include "editor/main_screen.h"
#include "resources/colour_table.h"
#include "resources/palette.h"
#include "resources/title_bitmap.h"

namespace {

// Used by the mode screen only. The notice text and version_text spell the same version out
// themselves, so all three change together.
constexpr const char* VERSION = "Version 1.0a";

// The key is the digit character, which lets a key press and '0' plus a mode number use the same
// lookup. A new row also needs its line in mode_screen_text, the range check of --mode and the
// help text.
const ScreenMode modes[] = {
    {'1', 640, 480, "pc6x8.fnt", 6, 8},
    {'2', 800, 600, "pc6x14.fnt", 6, 14},
    {'3', 1024, 768, "pc8x14.fnt", 8, 14},
};

// The fonts live for the whole run.
std::unique_ptr<gfx::Font> text_font;
// main_text_options and draw_text_options keep plain pointers to these fonts. Resetting either one
// without renewing its pointer would leave the text options pointing at a freed font.
std::unique_ptr<gfx::Font> draw_font;

// The format adds a blank and a line feed of its own. Results longer than 255 characters are cut.
std::string joined(const char* message, const char* name) {
    char buffer[256];
    std::snprintf(buffer, sizeof buffer, "%s %s\n", message, name);
    return buffer;
}

// A mode chosen differs from the one kept: the next start offers it. A settings file
// that cannot be written costs only that.
void remember_mode(int mode) {
    // The settings are read again first, so the comparison and the write use what the file holds
    // now. If that read fails, nothing is written; if the mode is unchanged, the file is left
    // alone.
    Failure why;
    // A change made by another program since the start is kept, not written over.
    if (!refresh_user_settings(&why) || user_settings.mode == mode) return;
    user_settings.mode = mode;
    if (!write_user_settings(user_settings, &why))
        std::fprintf(stderr, "The screen mode is not remembered: %s\n", why.what.c_str());
}

}  // namespace

// Expects the character, not the number: '2' finds 800 x 600, while 2 finds nothing and gives
// null.
const ScreenMode* screen_mode_for_key(int key) {
    for (const ScreenMode& m : modes)
        if (m.key == key) return &m;
    return nullptr;
}

const char* notice_screen_text() {
    return "\n\n\n\n\n\n\n\n\n\n"
           "                                   Plandex\n"
           "                                Version 1.0a\n"
           "\n"
           "        Levels you make with this editor are your own work. Share them\n"
           "        on their own: do not pass them on together with the game's files.\n"
           "        Report any problem with the editor to its authors, never to the\n"
           "        publishers of the game.\n"
           "\n"
           "                             Press any key ...\n";
}

const char* mode_screen_text() {
    // Built on the first call and kept in a static string, so the returned pointer stays valid
    // after the function ends.
    static const std::string text = [] {
        const std::string rule = std::string(20, ' ') + std::string(35, '_') + "\n";
        char title[80];
        std::snprintf(title, sizeof title, "                           Plandex  %s\n", VERSION);
        return std::string(10, '\n') + rule + "\n" + title + "\n" +
               "                     A level editor for builders of levels\n" +
               "                       written by the Plandex developers\n" + rule + "\n" +
               "                        Press: 1 - for  640x480x256\n" +
               "                               2 - for  800x600x256\n" +
               "                               3 - for 1024x768x256\n" + std::string(8, '\n');
    }();
    return text.c_str();
}

// Both routes, a mode given or a mode asked for, end in one key character and share everything
// from the table lookup on. Failures there go to fatal_error, so the function returns only when
// the screen is ready, and then with 1.
int init_screen(int chosen) {
    menu_style = MenuStyle{};
    gfx::set_font_path("./");

    int mode_key = '0' + chosen;
    if (!chosen) {
        gfx::text_print(notice_screen_text());
        (void)gfx::text_read_key();
        gfx::text_print(mode_screen_text());
        // Zero means no mode has been kept. The Enter line is then not printed, and pressing Enter
        // finds no table row and ends in the fatal error below.
        const int last = user_settings.mode;
        if (last) {
            char line[80];
            std::snprintf(line, sizeof line, "                           Enter - the mode used last (%d)\n",
                          last);
            gfx::text_print(line);
        }
        mode_key = gfx::text_read_key();
        if (last && mode_key == '\r') mode_key = '0' + last;
        gfx::text_print("\n --->>  Initializing graphics mode \n");

        // The title picture is shown in 640 x 480 whichever mode was picked; the chosen mode is
        // set afterwards. The key wait is skipped when no picture was shown.
        gfx::set_mode(gfx::MODE_GRAPHICS, 640, 480, 256);
        if (show_title_bitmap()) (void)gfx::text_read_key();
    }

    const ScreenMode* mode = screen_mode_for_key(mode_key);
    // The null test comes first, so the sizes are read only from a row that was found. The code
    // after this relies on fatal_error not returning.
    if (!mode || !gfx::set_mode(gfx::MODE_GRAPHICS, mode->width, mode->height, 256))
        fatal_error(FATAL_SETUP, 134, "init", "Screen Mode incorrect or not selected.");
    // Done only once the mode has been set successfully, so one the display refused is not offered
    // at the next start. A mode given with --mode is remembered as well.
    remember_mode(mode_key - '0');
    char_width = mode->cell_width;
    char_height = mode->cell_height;
    text_font.reset(gfx::load_font(mode->font_file));
    if (!text_font)
        fatal_error(FATAL_SETUP, 138, "init", joined("Can't Find FONT file -->> ", mode->font_file).c_str());
    draw_font.reset(gfx::load_font("draw.fnt"));
    if (!draw_font)
        fatal_error(FATAL_SETUP, 149, "init",
                    joined("Error Loading Draw Window FONT file -->> ", "draw.fnt").c_str());
    // The fonts are attached before build_main_screen runs; the remaining text options are filled
    // in after it.
    main_text_options.font = text_font.get();
    draw_text_options.font = draw_font.get();

    load_palette();

    // Laid out with the nominal cell of the mode table; the font's own cell is taken after.
    build_main_screen();

    main_text_options.x_mag = main_text_options.y_mag = 1;
    main_text_options.fg = ColourTable[0];
    main_text_options.bg = ColourTable[17];
    main_text_options.direction = 0;
    main_text_options.x_align = gfx::ALIGN_LEFT;
    main_text_options.y_align = gfx::ALIGN_TOP;
    main_text_options.char_type = 0;
    char_width = text_font->width;
    char_height = text_font->height;
    // The same settings as for the main text, except that draw text is centred on its position in
    // both directions.
    draw_text_options.x_mag = draw_text_options.y_mag = 1;
    draw_text_options.fg = ColourTable[0];
    draw_text_options.bg = ColourTable[17];
    draw_text_options.direction = 0;
    draw_text_options.x_align = gfx::ALIGN_CENTER;
    draw_text_options.y_align = gfx::ALIGN_CENTER;
    draw_text_options.char_type = 0;

    read_start_definitions();
    return 1;
}

void read_start_definitions() {
    // The extension is fixed here; the def_file_extension line of plandex.ini does not influence
    // it. Line, unit and text of the fatal report come from the reader, so the report names the
    // place where reading failed.
    const DefinitionsRead read = read_definitions("kvr");
    if (!read.ok) fatal_error(FATAL_INTERNAL, read.line, read.unit, read.text);
}
