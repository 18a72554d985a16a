// The map view drawn from tiles against the same view drawn directly, cell by cell with the
// symbol routines over every position from the origin to the map's end: every code of the
// demo definitions on every plane, at the cell sizes where the shapes change, with the
// display options and colour tables that change what a tile holds. Pixel for pixel.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "shell/screen_globals.h"
#include "defs/def_file.h"
#include "gfx/font.h"
#include "mapview/cell_figures.h"
#include "mapview/map_tiles.h"
#include "mapview/map_view_fixture.h"

namespace {


std::vector<uint8_t> screen_pixels() { return gfx::screen()->frame->pixels; }

// First differing pixel as "x,y: tiles a, direct b", or "" when the two are the same.
std::string difference(const std::vector<uint8_t>& tiles, const std::vector<uint8_t>& direct) {
    for (size_t i = 0; i < tiles.size() && i < direct.size(); ++i)
        if (tiles[i] != direct[i])
            return std::to_string(i % 640) + "," + std::to_string(i / 640) + ": tiles " +
                   std::to_string(tiles[i]) + ", direct " + std::to_string(direct[i]);
    return tiles.size() == direct.size() ? "" : "sizes differ";
}

class MapTiles : public DemoDefinitionsTest {
protected:
    void SetUp() override {
        DemoDefinitionsTest::SetUp();
        if (HasFatalFailure()) return;
        draw_text_options.x_align = gfx::ALIGN_CENTER;
        draw_text_options.y_align = gfx::ALIGN_CENTER;
        show_map = show_objects = show_info = show_floor = 2;
        for (int c = 1; c < MAP_DEFINITION_COUNT; ++c) walls.push_back(c);
        for (int c = 1; c < OBJECT_DEFINITION_COUNT; ++c) objects.push_back(c);
        for (int v = 1; v <= 31; ++v) infos.push_back(v);
        // Codes without an entry: the boxed cross.
        for (int c : {512, 700, 65535}) {
            walls.push_back(c);
            objects.push_back(c);
        }
        infos.push_back(1000);
        for (int c = 1; c < MAP_DEFINITION_COUNT && !floor_code; ++c)
            if (map_definitions[c].kind == MAPFLOOR) floor_code = c;
        ASSERT_NE(floor_code, 0);
    }
    // Writes (code, plane) pairs into cell (2, 2) once from tiles and once directly, from
    // the same screen; "" when both give the same pixels.
    std::string compare_writes(std::initializer_list<std::pair<int, int>> writes) {
        const std::vector<uint8_t> before = screen_pixels();
        std::vector<uint8_t> results[2];
        for (int direct : {0, 1}) {
            gfx::screen()->frame->pixels = before;
            map_tiles_enabled = direct ? 0 : 1;
            gfx::set_context(map_view.context);
            for (auto [code, plane] : writes) write_cell(2, 2, code, plane);
            gfx::set_context(nullptr);
            results[direct] = screen_pixels();
        }
        map_tiles_enabled = 1;
        return difference(results[0], results[1]);
    }
    void TearDown() override {
        map_tiles_enabled = 1;
        drop_map_tiles();
        DemoDefinitionsTest::TearDown();
    }
    void clear_planes() {
        for (auto& p : lf->planes) std::fill(std::begin(p.cells), std::end(p.cells), uint16_t{0});
    }
    // Redraws both ways; "" when the screens agree.
    std::string compare(int size, int fc, int fr) {
        gfx::set_context(nullptr);
        gfx::clear_context(250);
        map_tiles_enabled = 1;
        redraw_map(size, fc, fr);
        const std::vector<uint8_t> tiles = screen_pixels();
        gfx::clear_context(250);
        map_tiles_enabled = 0;
        redraw_map(size, fc, fr);
        map_tiles_enabled = 1;
        return difference(tiles, screen_pixels());
    }
    // Every code of every list through the cells the view shows (those cut by its edges
    // included), batch after batch. With `under_floor` every other row holds a floor, so
    // the doors below it show their horizontal bar.
    void check_all_codes(int size, int fc, int fr, bool under_floor) {
        const int columns = (VIEW_RIGHT - VIEW_LEFT) / size + 2;
        const int rows = (VIEW_BOTTOM - VIEW_TOP) / size + 2;
        std::vector<std::pair<int, int>> cells;
        for (int r = fr + (under_floor ? 1 : 0); r < std::min(fr + rows, MAP_SIDE); r += under_floor ? 2 : 1)
            for (int c = fc; c < std::min(fc + columns, MAP_SIDE); ++c) cells.emplace_back(c, r);
        ASSERT_FALSE(cells.empty());
        const size_t longest = std::max({walls.size(), objects.size(), infos.size()});
        for (size_t first = 0; first < longest; first += cells.size()) {
            clear_planes();
            for (size_t k = 0; k < cells.size(); ++k) {
                const auto [c, r] = cells[k];
                const size_t n = first + k;
                if (n < walls.size()) put(0, c, r, walls[n]);
                // Offset so that each batch pairs other codes on the three planes.
                if (n + 7 < objects.size() + 7) put(1, c, r, objects[(n + 7) % objects.size()]);
                if (n < infos.size() * 4) put(2, c, r, infos[n % infos.size()]);
                if (under_floor && r > 0) put(0, c, r - 1, floor_code);
            }
            const std::string d = compare(size, fc, fr);
            ASSERT_EQ(d, "") << "cell size " << size << ", origin " << fc << "," << fr << ", codes from "
                             << first << (under_floor ? ", under floors" : "");
        }
    }

    int floor_code = 0;
    std::vector<int> walls, objects, infos;
};

const int sizes[] = {3, 4, 5, 7, 16, 57, 200};

TEST_F(MapTiles, EveryCodeAtEverySizeMatchesDirectDrawing) {
    for (int size : sizes) {
        SCOPED_TRACE(size);
        check_all_codes(size, 0, 0, false);
        // Another origin puts the cells at other places against the fill patterns.
        check_all_codes(size, 3, 5, false);
    }
}

TEST_F(MapTiles, DoorsUnderFloorsAndFloorsHiddenMatchDirectDrawing) {
    for (int hidden : {2, 1}) {
        show_floor = hidden;
        for (int size : sizes) {
            SCOPED_TRACE(size);
            clear_planes();
            // Doors and floors of every kind, each under a floor and under a wall.
            std::vector<int> doors, floors;
            for (int c = 1; c < MAP_DEFINITION_COUNT; ++c) {
                if (map_definitions[c].kind == MAPDOOR) doors.push_back(c);
                if (map_definitions[c].kind == MAPFLOOR) floors.push_back(c);
            }
            ASSERT_FALSE(doors.empty());
            walls.clear();
            for (int d : doors) walls.push_back(d);
            for (int f : floors) walls.push_back(f);
            check_all_codes(size, 0, 0, true);
        }
    }
}

TEST_F(MapTiles, LayerChoicesGridAndColourTablesMatchDirectDrawing) {
    struct Case {
        int map, objects, info, floor, grid;
        bool scrambled;  // colour 0 is not pixel 0, so a mark's OR background shows
    };
    const Case cases[] = {
        {2, 1, 1, 1, 1, false}, {1, 2, 1, 1, 2, false}, {1, 1, 2, 2, 2, false},
        {2, 2, 2, 1, 2, true},  {2, 2, 2, 2, 1, true},
    };
    for (const Case& k : cases) {
        show_map = k.map;
        show_objects = k.objects;
        show_info = k.info;
        show_floor = k.floor;
        map_view.grid_on = k.grid;
        for (int i = 0; i < 256; ++i) ColourTable[i] = k.scrambled ? (i * 37 + 11) & 0xff : i;
        for (int size : {3, 5, 16, 57}) {
            SCOPED_TRACE(size);
            check_all_codes(size, 1, 2, false);
        }
    }
}

TEST_F(MapTiles, ChangedDefinitionsAndColoursAreDrawnAfresh) {
    clear_planes();
    const int code = 1;
    put(0, 2, 2, code);
    put(0, 3, 2, code);
    redraw_map(16, 0, 0);
    // A changed entry, a changed colour: the tiles made before must not be used again.
    map_definitions[code].symbol = 5;
    map_definitions[code].color = 77;
    EXPECT_EQ(compare(16, 0, 0), "");
    ColourTable[77] = 99;
    EXPECT_EQ(compare(16, 0, 0), "");
    // The cell writer alone, with nothing redrawn in between.
    map_definitions[code].symbol = 2;
    EXPECT_EQ(compare_writes({{code, 1}}), "");
}

TEST_F(MapTiles, CellWritesMatchDirectDrawing) {
    for (int size : sizes) {
        SCOPED_TRACE(size);
        clear_planes();
        put(0, 2, 1, floor_code);  // doors written below it take the horizontal bar
        redraw_map(size, 1, 1);
        // Wall codes with an object and an info value over them, each over the last; every
        // code at the size of the character marks, a sample elsewhere (the redraw tests
        // above take every code at every size).
        const size_t step = size == 57 ? 1 : 13;
        for (size_t k = 0; k < walls.size(); k += step) {
            const int object = objects[k % objects.size()], info = infos[k % infos.size()];
            ASSERT_EQ(compare_writes({{walls[k], 1}, {object, 2}, {info, 3}}), "")
                << "wall " << walls[k] << ", object " << object << ", info " << info;
            gfx::set_context(map_view.context);
            write_cell(2, 2, walls[k], 1);
            gfx::set_context(nullptr);
        }
    }
}

}  // namespace

// The view copied from the picture of the whole map, kept from step to step, against direct
// drawing: cell writes (a wall over the floor above a door, pattern fills in and out, more
// cells than are redrawn in place), display options, the grid and a new level, at scroll
// positions that move the cells against the fill patterns and past the map's end.
TEST_F(MapTiles, RedrawsFromTheMapPictureMatchDirectDrawing) {
    // Codes without a mark, whose drawing stays inside the cell: the picture can stand for
    // the view. Pattern fills among them.
    const auto has_pattern = [](const DefinitionEntry& e) {
        return (e.symbol >= 43 && e.symbol <= 52) || (e.symbol2 >= 43 && e.symbol2 <= 52);
    };
    std::vector<int> plain[3], patterned[3], doors;
    const DefinitionEntry* tables[3] = {map_definitions, object_definitions, info_definitions};
    const int counts[3] = {MAP_DEFINITION_COUNT, OBJECT_DEFINITION_COUNT, LAST_DRAWN_INFO_VALUE + 1};
    for (int p = 0; p < 3; ++p)
        for (int c = 1; c < counts[p]; ++c) {
            const DefinitionEntry& e = tables[p][c];
            if (e.mark != 0) continue;
            if (p == 0 && e.kind == MAPDOOR) doors.push_back(c);
            else if (p != 0 || e.kind != MAPFLOOR) (has_pattern(e) ? patterned[p] : plain[p]).push_back(c);
        }
    ASSERT_FALSE(doors.empty());
    ASSERT_FALSE(patterned[0].empty());
    ASSERT_FALSE(plain[1].empty());
    ASSERT_FALSE(plain[2].empty());
    // A fill whose two colours differ shows where the pattern lies.
    int two_colour_pattern = 0;
    for (int c : patterned[0])
        if (map_definitions[c].color != map_definitions[c].color2) two_colour_pattern = c;
    ASSERT_NE(two_colour_pattern, 0);
    map_definitions[floor_code].mark = 0;
    // A whole level: floors with doors below them, walls, pattern fills, objects, values.
    const auto fill_level = [&](int seed) {
        clear_planes();
        for (int r = 0; r < MAP_SIDE; ++r)
            for (int c = 0; c < MAP_SIDE; ++c) {
                const int n = r * 31 + c * 7 + seed;
                int wall = n % 5 == 0 ? patterned[0][size_t(n) % patterned[0].size()]
                                      : plain[0][size_t(n) % plain[0].size()];
                if ((n + seed) % 3 == 0) wall = 0;
                if (r % 4 == 1) wall = floor_code;
                if (r % 4 == 2 && c % 2 == 0) wall = doors[size_t(n) % doors.size()];
                put(0, c, r, wall);
                if (n % 4 == 0) put(1, c, r, plain[1][size_t(n) % plain[1].size()]);
                if (n % 6 == 1) put(2, c, r, plain[2][size_t(n) % plain[2].size()]);
            }
    };
    const auto write = [&](int column, int row, int code, int plane) {
        gfx::set_context(map_view.context);
        write_cell(column, row, code, plane);
        gfx::set_context(nullptr);
    };
    struct Step {
        const char* what;
        std::function<void()> change;
    };
    const Step steps[] = {
        {"first drawing", [] {}},
        {"a wall over the floor above a door", [&] { write(4, 1, plain[0][0], 1); }},
        {"the floor back above the door", [&] { write(4, 1, floor_code, 1); }},
        {"a pattern fill written and one erased",
         [&] {
             write(5, 3, patterned[0].back(), 1);
             write(6, 3, 0, 1);
             write(6, 3, patterned[0][0], 1);
             write(6, 3, plain[0].back(), 1);
         }},
        {"an object and a value",
         [&] {
             write(7, 0, plain[1].back(), 2);
             write(7, 0, plain[2].back(), 3);
             if (!patterned[1].empty()) write(8, 0, patterned[1][0], 2);
         }},
        {"more cells than are redrawn in place",
         [&] {
             for (int c = 0; c < 100; ++c) write(c, 5, c % 2 ? floor_code : patterned[0][0], 1);
         }},
        {"objects and values hidden", [&] { show_objects = show_info = 1; }},
        {"walls hidden, objects shown", [&] { show_map = 1, show_objects = 2; }},
        {"everything shown, floors hidden", [&] { show_map = show_info = 2, show_floor = 1; }},
        {"the grid off", [&] { map_view.grid_on = 1; }},
        {"the grid and floors on", [&] { map_view.grid_on = 2, show_floor = 2; }},
        {"a level without pattern fills, drawn from nothing kept",
         [&] {
             drop_map_tiles();  // its one picture then serves every scroll position
             clear_planes();
             for (int c = 0; c < MAP_SIDE; c += 3) put(0, c, c / 2, plain[0][size_t(c) % plain[0].size()]);
         }},
        {"first pattern fills in it",
         [&] {
             for (int k = 0; k < 8; ++k) write(12 + k, 9, two_colour_pattern, 1);
         }},
        {"another level", [&] { fill_level(3); }},
        {"a wall's entry made a pattern fill, a door under an empty cell",
         [&] {
             map_definitions[plain[0][0]].symbol = 45;
             write(9, 7, 0, 1);
             write(9, 8, doors[0], 1);
         }},
        {"the empty code's entry made a floor", [&] { map_definitions[0].kind = MAPFLOOR; }},
    };
    const DefinitionEntry saved[2] = {map_definitions[plain[0][0]], map_definitions[0]};
    const int origins[][2] = {{0, 0}, {1, 2}, {3, 5}, {101, 90}};
    for (int size : {3, 4, 5, 7, 16}) {
        map_definitions[plain[0][0]] = saved[0];
        map_definitions[0] = saved[1];
        fill_level(0);
        show_map = show_objects = show_info = show_floor = 2;
        map_view.grid_on = 2;
        for (size_t s = 0; s < std::size(steps); ++s) {
            const Step& step = steps[s];
            step.change();
            // Each step starts at another scroll position.
            for (size_t k = 0; k < std::size(origins); ++k) {
                const auto& o = origins[(s + k) % std::size(origins)];
                SCOPED_TRACE(std::string(step.what) + ", cell size " + std::to_string(size) + ", origin " +
                             std::to_string(o[0]) + "," + std::to_string(o[1]));
                // The redraw below must come from the picture, not from the tiles alone (12:
                // the view's grid colour).
                gfx::set_context(map_view.context);
                set_grid(*lf, map_view.grid_on == 2 ? 1 : 0);
                ASSERT_EQ(draw_map_from_picture(*lf, map_view.options, o[0], o[1], size, lf->grid ? 12 : -1),
                          1);
                gfx::set_context(nullptr);
                ASSERT_EQ(compare(size, o[0], o[1]), "");
            }
        }
    }
}

// The view drawn from whole cells kept per combination of codes (the larger cell sizes)
// against direct drawing, the cells kept from step to step: cell writes, display options,
// the grid, changed definitions and colours, a new level, scrolls that move the cells
// against the fill patterns and past the map's end, more combinations than are kept, and
// marks that reach out of their cells.
TEST_F(MapTiles, RedrawsFromKeptCellsMatchDirectDrawing) {
    const auto has_pattern = [](const DefinitionEntry& e) {
        return (e.symbol >= 43 && e.symbol <= 52) || (e.symbol2 >= 43 && e.symbol2 <= 52);
    };
    std::vector<int> patterned, marked, doors;
    for (int c = 1; c < MAP_DEFINITION_COUNT; ++c) {
        const DefinitionEntry& e = map_definitions[c];
        if (e.kind == MAPDOOR) doors.push_back(c);
        else if (has_pattern(e) && e.color != e.color2) patterned.push_back(c);
        if (e.mark != 0) marked.push_back(c);
    }
    ASSERT_FALSE(patterned.empty());
    ASSERT_FALSE(marked.empty());
    ASSERT_FALSE(doors.empty());
    // Every code of every plane somewhere, paired differently from level to level.
    const auto fill_level = [&](int seed) {
        clear_planes();
        for (int r = 0; r < MAP_SIDE; ++r)
            for (int c = 0; c < MAP_SIDE; ++c) {
                const size_t n = size_t(r * 37 + c * 11 + seed);
                int wall = walls[n % walls.size()];
                if (r % 4 == 1) wall = floor_code;
                if (r % 4 == 2 && c % 3 == 0) wall = doors[n % doors.size()];
                if (n % 7 == 0) wall = patterned[n % patterned.size()];
                put(0, c, r, wall);
                if (n % 3 == 0) put(1, c, r, objects[(n / 3) % objects.size()]);
                if (n % 5 == 1) put(2, c, r, infos[(n / 5) % infos.size()]);
            }
    };
    const auto write = [&](int column, int row, int code, int plane) {
        gfx::set_context(map_view.context);
        write_cell(column, row, code, plane);
        gfx::set_context(nullptr);
    };
    struct Step {
        const char* what;
        std::function<void()> change;
    };
    const DefinitionEntry saved_wall = map_definitions[patterned[0]];
    const int saved_colour = ColourTable[patterned[0] % 200 + 20];
    const Step steps[] = {
        {"first drawing", [] {}},
        {"cell writes on every plane",
         [&] {
             for (int c = 0; c < 8; ++c) {
                 write(c, 1, patterned[size_t(c) % patterned.size()], 1);
                 write(c, 2, doors[0], 1);  // under the floor of row 1 no more
                 write(c, 3, objects[size_t(c) * 5 % objects.size()], 2);
                 write(c, 4, infos[size_t(c) % infos.size()], 3);
             }
         }},
        {"objects hidden", [&] { show_objects = 1; }},
        {"walls hidden, objects shown", [&] { show_map = 1, show_objects = 2; }},
        {"everything shown, floors hidden", [&] { show_map = show_info = 2, show_floor = 1; }},
        {"the grid off", [&] { map_view.grid_on = 1; }},
        {"the grid and floors on", [&] { map_view.grid_on = 2, show_floor = 2; }},
        {"a pattern fill's entry changed",
         [&] {
             DefinitionEntry& e = map_definitions[patterned[0]];
             e.symbol = 47;
             e.color2 = uint8_t(e.color + 1);
         }},
        {"an entry given a mark", [&] { map_definitions[patterned[0]].mark = 'x'; }},
        {"a colour changed", [&] { ColourTable[patterned[0] % 200 + 20] = 201; }},
        {"another level", [&] { fill_level(5); }},
    };
    // Each step at its own scroll positions, the last past the map's end.
    const int origins[][2] = {{0, 0}, {1, 2}, {3, 5}, {7, 1}, {125, 126}};
    for (int size : {8, 24, 57, 100, 150, 200}) {
        map_definitions[patterned[0]] = saved_wall;
        ColourTable[patterned[0] % 200 + 20] = saved_colour;
        drop_map_tiles();
        fill_level(0);
        show_map = show_objects = show_info = show_floor = 2;
        map_view.grid_on = 2;
        for (size_t s = 0; s < std::size(steps); ++s) {
            steps[s].change();
            for (size_t k = 0; k < std::size(origins); ++k) {
                const auto& o = origins[(s + k) % std::size(origins)];
                SCOPED_TRACE(std::string(steps[s].what) + ", cell size " + std::to_string(size) +
                             ", origin " + std::to_string(o[0]) + "," + std::to_string(o[1]));
                ASSERT_EQ(compare(size, o[0], o[1]), "");
            }
        }
        // Scrolling over the whole level: more combinations than the kept cells hold at
        // the largest sizes, each view redrawn from what is kept after the one before.
        for (int k = 0; k < 40; ++k) {
            const int fc = (k * 13) % MAP_SIDE, fr = (k * 29) % MAP_SIDE;
            SCOPED_TRACE("scroll to " + std::to_string(fc) + "," + std::to_string(fr) + ", cell size " +
                         std::to_string(size));
            ASSERT_EQ(compare(size, fc, fr), "");
        }
    }
    map_definitions[patterned[0]] = saved_wall;
    ColourTable[patterned[0] % 200 + 20] = saved_colour;
}
