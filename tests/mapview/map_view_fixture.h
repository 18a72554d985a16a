// A headless 640 x 480 screen with an identity colour table, a level file image in memory
// with one loaded level, a few definitions and the map view over the 640 x 480 drawing
// area.
#pragma once
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>

#include "defs/def_file.h"
#include "defs/definitions.h"
#include "gfx/context.h"
#include "gfx/draw.h"
#include "gfx/event.h"
#include "gfx/font.h"
#include "gfx/kit_state.h"
#include "gfx/mode.h"
#include "level/level_file.h"
#include "mapview/map_view.h"
#include "resources/colour_table.h"
#include "shell/screen_globals.h"

// Codes of the test definitions.
constexpr int WALL = 1, FLOOR = 2, DOOR = 3, MARKED_WALL = 4;
constexpr int GUARD = 5, STATIC_OBJECT = 6;
constexpr int HEIGHT = 5;  // info value with a definition
// Colours of the test definitions.
constexpr int WALL_COLOUR = 30, FLOOR_COLOUR = 40, FLOOR_MARK_COLOUR = 41, DOOR_COLOUR = 50,
              DOOR_COLOUR2 = 51, GUARD_COLOUR = 60, HEIGHT_COLOUR = 70;
// The 640 x 480 drawing area.
constexpr int VIEW_LEFT = 49, VIEW_TOP = 31, VIEW_RIGHT = 467, VIEW_BOTTOM = 425;

inline DefinitionEntry entry(int plane, int symbol, int colour, int kind, int mark = 0, int mark_colour = 0) {
    DefinitionEntry e = default_definition(plane);
    e.symbol = uint8_t(symbol);
    e.color = uint8_t(colour);
    e.symbol2 = 0;
    e.color2 = uint8_t(colour);
    e.mark = int8_t(mark);
    e.mark_color = uint8_t(mark_colour);
    e.kind = uint16_t(kind);
    return e;
}

// A 6 x 8 font whose glyphs differ from each other; the blank is empty.
inline gfx::Font make_test_font() {
    gfx::Font f;
    f.width = 6;
    f.height = 8;
    f.glyph_count = 256;
    f.bytes_per_row = 1;
    f.bitmaps.assign(256 * 8, 0);
    for (int c = 33; c < 256; ++c)
        for (int r = 0; r < 8; ++r)
            f.bitmaps[size_t(c) * 8 + r] = uint8_t(((c * 7 + r * 13) ^ (c >> 2)) & 0xFC);
    return f;
}

// One of the map view's options as the tests set it, in the menus' check states (1 off,
// 2 on): `show_floor = 2` turns the view's floors on.
class ShownCheck {
public:
    explicit ShownCheck(bool& option) : option_(option) {}
    ShownCheck& operator=(int check) {
        option_ = check == 2;
        return *this;
    }
    ShownCheck& operator=(const ShownCheck& other) { return *this = int(other); }
    operator int() const { return option_ ? 2 : 1; }

private:
    bool& option_;
};

class MapViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(gfx::set_mode(gfx::MODE_GRAPHICS, 640, 480, 256), 1);
        for (int i = 0; i < 256; ++i) ColourTable[i] = i;
        gfx::set_context(nullptr);
        gfx::clear_context(250);

        reset_definitions();
        map_definitions[WALL] = entry(DEF_PLANE_MAP, 1, WALL_COLOUR, MAPWALL);
        std::snprintf(map_definitions[WALL].description, sizeof map_definitions[WALL].description,
                      "Grey wall");
        map_definitions[FLOOR] = entry(DEF_PLANE_MAP, 1, FLOOR_COLOUR, MAPFLOOR, 'f', FLOOR_MARK_COLOUR);
        map_definitions[DOOR] = entry(DEF_PLANE_MAP, 1, DOOR_COLOUR, MAPDOOR);
        map_definitions[DOOR].color2 = DOOR_COLOUR2;
        map_definitions[MARKED_WALL] = entry(DEF_PLANE_MAP, 1, WALL_COLOUR, MAPWALL, 'w', 33);
        object_definitions[GUARD] = entry(DEF_PLANE_OBJECT, 3, GUARD_COLOUR, OBJGUARD1);
        std::snprintf(object_definitions[GUARD].description, sizeof object_definitions[GUARD].description,
                      "Guard");
        object_definitions[STATIC_OBJECT] = entry(DEF_PLANE_OBJECT, 3, GUARD_COLOUR, OBJSTATIC);
        info_definitions[HEIGHT] = entry(DEF_PLANE_INFO, 1, HEIGHT_COLOUR, LHVHEIGHT);
        std::snprintf(info_definitions[HEIGHT].description, sizeof info_definitions[HEIGHT].description,
                      "Height");

        // The map view draws the open file: the fixture's image is it.
        level_file = new_level_file("test.rtl");
        lf = level_file.get();
        ASSERT_TRUE(lf);
        lf->loaded = 1;
        lf->current_level = 0;

        map_view = MapView{};
        map_view.view_left = VIEW_LEFT;
        map_view.view_top = VIEW_TOP;
        map_view.view_right = VIEW_RIGHT;
        map_view.view_bottom = VIEW_BOTTOM;
        map_view.context = gfx::create_subcontext(VIEW_LEFT, VIEW_TOP, VIEW_RIGHT, VIEW_BOTTOM, nullptr);
        map_view.grid_on = 1;
        show_map = show_objects = 2;
        show_info = show_floor = 1;
    }
    void TearDown() override {
        gfx::destroy_context(map_view.context);
        map_view = MapView{};
        level_file.reset();
        reset_definitions();
    }
    void put(int plane, int column, int row, int code) {
        lf->planes[plane].cells[row * MAP_SIDE + column] = uint16_t(code);
    }
    // Queues one event for the next poll, as a display would.
    static void event(int flags, int x, int y, int buttons = 0, int key = 0, int shift = 0) {
        gfx::Event e;
        e.flags = flags;
        e.x = x;
        e.y = y;
        e.buttons = buttons;
        e.key = key;
        e.shift_state = shift;
        gfx::push_event(e);
        // As a display does: the kit's buttons follow the events it queues.
        gfx::kit().buttons = buttons;
        gfx::mouse_buttons_changed();
    }
    static int at(int x, int y) {
        gfx::set_context(nullptr);
        return gfx::pixel(x, y);
    }
    // Screen pixel (dx, dy) inside view cell (vc, vr) at cell size `size`.
    static int in_cell(int vc, int vr, int size, int dx, int dy) {
        return at(VIEW_LEFT + vc * size + dx, VIEW_TOP + vr * size + dy);
    }

    LevelFile* lf = nullptr;  // the open file, level_file
    // What the view draws: its options, set as check states.
    ShownCheck show_map{map_view.options.walls}, show_objects{map_view.options.objects};
    ShownCheck show_info{map_view.options.info}, show_floor{map_view.options.floors};
};

// The same over the demo data set's definitions, with its draw font for the marks.
class DemoDefinitionsTest : public MapViewTest {
protected:
    void SetUp() override {
        MapViewTest::SetUp();
        const std::string dir = std::string(PLANDEX_DATA_DIR) + "/";
        reset_definitions();
        ASSERT_TRUE(read_definition_file((dir + "mapdata.kvr").c_str(), DEF_PLANE_MAP));
        ASSERT_TRUE(read_definition_file((dir + "objdata.kvr").c_str(), DEF_PLANE_OBJECT));
        ASSERT_TRUE(read_definition_file((dir + "infodata.kvr").c_str(), DEF_PLANE_INFO));
        font.reset(gfx::load_font(dir + "draw.fnt"));
        ASSERT_TRUE(font);
        saved_options = draw_text_options;
        draw_text_options.font = font.get();
    }
    void TearDown() override {
        draw_text_options = saved_options;
        MapViewTest::TearDown();
    }

    std::unique_ptr<gfx::Font> font;
    gfx::TextOptions saved_options;
};
