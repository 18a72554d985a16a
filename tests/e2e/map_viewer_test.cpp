// The graphic viewer on the demo data set: every picture the demo definitions name is
// found in the demo resource file and decodes, and the names of kind '?' give their message.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "shell/screen_globals.h"
#include "defs/def_file.h"
#include "defs/definitions.h"
#include "gfx/colour.h"
#include "gfx/draw.h"
#include "gfx/font.h"
#include "gfx/mode.h"
#include "editor/main_screen.h"
#include "resources/colour_table.h"
#include "resources/palette.h"
#include "resources/wad.h"
#include "resources/wad_viewer.h"

namespace {

// The trailing slash lets file names be appended directly.
const std::string data = std::string(PLANDEX_DATA_DIR) + "/";

TEST(DemoPictures, EveryNamedPictureIsShown) {
    ASSERT_EQ(gfx::set_mode(gfx::MODE_GRAPHICS, 640, 480, 256), 1);
    gfx::reset_colours();
    load_palette_from((data + "palette.def").c_str());
    std::unique_ptr<gfx::Font> font(gfx::load_font(data + "pc6x8.fnt"));
    // The shared options hold a bare pointer while the local unique_ptr keeps ownership, so the
    // font has to outlive every draw made through them.
    main_text_options.font = font.get();
    // Clears the definition tables first, so entries read earlier in the same process cannot be
    // counted below.
    reset_definitions();
    ASSERT_EQ(read_definition_file((data + "mapdata.kvr").c_str(), DEF_PLANE_MAP), 1);
    ASSERT_EQ(read_definition_file((data + "objdata.kvr").c_str(), DEF_PLANE_OBJECT), 1);
    ASSERT_EQ(read_definition_file((data + "infodata.kvr").c_str(), DEF_PLANE_INFO), 1);
    const ScreenRect p = main_screen_layout(640, 480, 6, 8).picture_box;
    ASSERT_EQ(
        open_wad_viewer((data + "velkrin.wad").c_str(), p.x1 + 2, p.y1 + 2, p.x2 - 2, p.y2 - 2, nullptr), 1);

    std::set<char> kinds;
    int pictures = 0, undefined = 0;
    for (int plane = 0; plane < 3; ++plane)
        for (int code = 0; code < definition_count(plane); ++code) {
            const DefinitionEntry* e = find_definition(plane, code);
            const std::string name = e->name;
            // Skipping empty names also keeps back() valid, as it is undefined on an empty string.
            if (name == "NONE" || name.empty()) continue;  // the default entry
            // The last character of a name selects its kind: one ending in '#' must be shown, one
            // ending in '?' must return 0.
            const char kind = name.back();
            const int shown = show_wad_graphic(name.c_str());
            if (kind == '?') {
                EXPECT_EQ(shown, 0) << name;
                ++undefined;
            } else {
                EXPECT_EQ(shown, 1) << name << " (plane " << plane << ", code " << code << ")";
                kinds.insert(kind);
                ++pictures;
            }
        }
    // Without these two counts the test would pass if the loops met no names at all.
    EXPECT_GT(pictures, 0);
    EXPECT_GT(undefined, 0);
    // Set equality fails on a missing kind and equally on an unlisted one.
    EXPECT_EQ(kinds, (std::set<char>{'#', '$', '@', '%', '&', '*'})) << "every kind the viewer decodes";
    // Drops the shared pointer before the font is destroyed at the end of the scope.
    main_text_options.font = nullptr;
    close_wad();
}

}  // namespace
