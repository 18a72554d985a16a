// The first-person view on small levels made here: distances and drawn heights, doors in
// the middle of their cells, sprites hidden by walls, flat colours for missing pictures,
// walls that stop the walker, and pictures read from a resource file.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <numbers>
#include <string>

#include "defs/definitions.h"
#include "gfx/context.h"
#include "gfx/draw.h"
#include "resources/colour_table.h"
#include "resources/wad.h"
#include "temp_dir.h"
#include "walkview/ray_caster.h"
#include "walkview/walk_frame.h"
#include "walkview/walk_pictures.h"
#include "walkview/walk_world.h"
#include "walkview/walker.h"

namespace {

// Wall plane codes of the test definitions.
constexpr uint16_t STONE = 1, PLAIN = 2, DOOR = 0x40, FLOOR = 0x6c;
// Object codes.
constexpr uint16_t BARREL = 0x1b, GHOST = 0x1c, START = 0x13;
// Palette indexes the test pictures are painted in.
constexpr uint8_t STONE_INK = 100, DOOR_INK = 110, BARREL_INK = 200;
constexpr uint8_t PLAIN_COLOUR = 0x37, GHOST_COLOUR = 0x5b;

void define(DefinitionEntry* e, const char* name, uint16_t kind, uint8_t symbol, uint8_t colour) {
    std::snprintf(e->name, sizeof e->name, "%s", name);
    e->kind = kind;
    e->symbol = symbol;
    e->color = colour;
    e->symbol2 = 0;
    e->color2 = 0;
    e->mark = 0;
}

// One colour all over, every pixel the picture's own.
WalkPicture solid(int w, int h, uint8_t ink) {
    WalkPicture p;
    p.width = w;
    p.height = h;
    p.texels.assign(size_t(w) * h, ink);
    p.opaque.assign(p.texels.size(), 1);
    return p;
}

bool test_pictures(const char* name, WalkPicture* out) {
    const std::string n = name;
    if (n == "STONE#") *out = solid(64, 64, STONE_INK);
    else if (n == "DOOR$") *out = solid(64, 64, DOOR_INK);
    else if (n == "BARREL%") *out = solid(32, 32, BARREL_INK);
    else return false;  // PLAIN# and GHOST% are missing from the "resource file"
    return true;
}

class WalkView : public ::testing::Test {
protected:
    void SetUp() override {
        reset_definitions();
        define(&map_definitions[STONE], "STONE#", MAPWALL, 1, 0x20);
        define(&map_definitions[PLAIN], "PLAIN#", MAPWALL, 1, PLAIN_COLOUR);
        define(&map_definitions[DOOR], "DOOR$", MAPDOOR, 12, 0x28);
        define(&map_definitions[FLOOR], "FLOOR1#", MAPFLOOR, 1, 0x2e);
        define(&object_definitions[BARREL], "BARREL%", OBJSTATIC, 30, 0x28);
        define(&object_definitions[GHOST], "GHOST%", OBJSTATIC, 5, GHOST_COLOUR);
        define(&object_definitions[START], "START?", OBJINFODAT, 0, 0);
        for (int i = 0; i < 256; ++i) ColourTable[i] = i;
        walls = std::make_unique<MapPlane>();
        objects = std::make_unique<MapPlane>();
        for (uint16_t& c : walls->cells) c = STONE;
        std::memset(objects->cells, 0, sizeof objects->cells);
        world = std::make_unique<WalkWorld>();
    }
    void TearDown() override { reset_definitions(); }

    void set(int column, int row, uint16_t code) { walls->cells[row * MAP_SIDE + column] = code; }
    void put(int column, int row, uint16_t code) { objects->cells[row * MAP_SIDE + column] = code; }
    // Floor from (column, row1) to (column, row2).
    void corridor(int column, int row1, int row2) {
        for (int r = row1; r <= row2; ++r) set(column, r, FLOOR);
    }
    void build() { build_walk_world(*walls, *objects, test_pictures, world.get()); }

    // The frame drawn into an off-screen context, as colour numbers.
    std::vector<uint8_t> frame(const Walker& w, int width, int height) {
        gfx::Context* c = gfx::create_context(width, height);
        gfx::set_context(c);
        gfx::clear_context(3);
        draw_walk_frame(*world, w, width, height);
        std::vector<uint8_t> pixels(size_t(width) * height);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) pixels[size_t(y) * width + x] = uint8_t(gfx::pixel(x, y));
        gfx::set_context(nullptr);
        gfx::destroy_context(c);
        return pixels;
    }

    std::unique_ptr<MapPlane> walls, objects;
    std::unique_ptr<WalkWorld> world;
};

TEST_F(WalkView, WallHeightAtTheCentreFollowsFromItsDistance) {
    corridor(10, 20, 60);  // the wall ahead is row 19, its face at y = 20
    build();
    constexpr int width = 200, height = 1200;
    const double focal = (width / 2.0) / WALK_VIEW_PLANE;
    struct Case {
        double y;  // where the walker stands, looking north
        double distance;
    };
    const Case cases[] = {{20.5, 0.5}, {21.5, 1.5}, {24.0, 4.0}, {30.5, 10.5}, {60.5, 40.5}};
    for (const Case& c : cases) {
        const Walker w{10.5, c.y, 0};
        std::vector<WalkColumn> columns;
        cast_walk_columns(*world, w, width, height, &columns);
        const WalkColumn& centre = columns[width / 2];
        ASSERT_TRUE(centre.hit) << c.y;
        EXPECT_NEAR(centre.distance, c.distance, 1e-9) << c.y;
        const int expected = int(focal / c.distance);
        EXPECT_EQ(wall_height(width, c.distance), expected);
        EXPECT_EQ(centre.bottom - centre.top + 1, expected) << c.y;
        // Centred on the horizon.
        EXPECT_EQ(centre.top, height / 2 - expected / 2) << c.y;
    }
    // Further is lower, and the height is drawn with the wall's picture.
    const std::vector<uint8_t> near_view = frame(Walker{10.5, 20.5, 0}, width, 300);
    EXPECT_EQ(near_view[size_t(150) * width + width / 2], STONE_INK);
    EXPECT_EQ(near_view[size_t(0) * width + width / 2], STONE_INK) << "a near wall fills the column";
    const std::vector<uint8_t> far_view = frame(Walker{10.5, 60.5, 0}, width, 300);
    EXPECT_EQ(far_view[size_t(150) * width + width / 2], STONE_INK);
    EXPECT_EQ(far_view[size_t(0) * width + width / 2], WALK_CEILING_COLOUR);
    EXPECT_EQ(far_view[size_t(299) * width + width / 2], WALK_FLOOR_COLOUR);
}

TEST_F(WalkView, ADoorStandsInTheMiddleOfItsCellTurnedAsTheMapDrawsIt) {
    // A north-south corridor with a door: the cell above is a floor, so the door runs
    // west to east across the corridor.
    corridor(10, 20, 40);
    set(10, 30, DOOR);
    // A west-east corridor with a door whose upper cell is a wall: it runs north to south.
    for (int c = 50; c <= 70; ++c) set(c, 30, FLOOR);
    set(60, 30, DOOR);
    build();
    EXPECT_EQ(walk_cell(*world, 10, 30), WalkCell::DoorAcross);
    EXPECT_EQ(walk_cell(*world, 60, 30), WalkCell::DoorAlong);
    struct Case {
        const char* what;
        double x, y, dx, dy, distance;
        int column, row;
    };
    const Case cases[] = {
        {"across, from the south", 10.5, 35.5, 0, -1, 5.0, 10, 30},
        {"across, from the north", 10.5, 25.5, 0, 1, 5.0, 10, 30},
        {"across, at a slant", 10.2, 35.5, 0.05, -1, 5.0, 10, 30},
        {"along, from the west", 55.5, 30.5, 1, 0, 5.0, 60, 30},
        {"along, from the east", 66.5, 30.5, -1, 0, 6.0, 60, 30},
    };
    for (const Case& c : cases) {
        const RayHit h = cast_ray(*world, c.x, c.y, c.dx, c.dy);
        ASSERT_TRUE(h.hit) << c.what;
        EXPECT_TRUE(h.door) << c.what;
        EXPECT_NEAR(h.distance, c.distance, 1e-9) << c.what;
        EXPECT_EQ(h.column, c.column) << c.what;
        EXPECT_EQ(h.row, c.row) << c.what;
    }
    // Drawn with the door's picture, at the height of its distance.
    const std::vector<uint8_t> view = frame(Walker{10.5, 35.5, 0}, 200, 300);
    EXPECT_EQ(view[size_t(150) * 200 + 100], DOOR_INK);
    std::vector<WalkColumn> columns;
    cast_walk_columns(*world, Walker{10.5, 35.5, 0}, 200, 300, &columns);
    EXPECT_EQ(columns[100].bottom - columns[100].top + 1, wall_height(200, 5.0));
}

TEST_F(WalkView, ASpriteShowsInFrontOfAWallAndNotBehindIt) {
    corridor(10, 20, 40);
    put(10, 25, BARREL);  // in the corridor, ahead of the walker
    set(20, 10, FLOOR);   // a cell behind the wall at row 19...
    put(20, 10, BARREL);
    put(10, 19, BARREL);  // ...and one inside the wall itself
    put(10, 27, START);   // a marker, not a thing: never drawn
    build();
    EXPECT_EQ(world->sprites.size(), 3u);
    const auto count = [](const std::vector<uint8_t>& v, uint8_t ink) {
        return std::count(v.begin(), v.end(), ink);
    };
    const std::vector<uint8_t> in_front = frame(Walker{10.5, 30.5, 0}, 200, 300);
    EXPECT_GT(count(in_front, BARREL_INK), 0) << "the barrel in the corridor shows";
    // Standing past it, the only barrels ahead are behind or inside the wall.
    const std::vector<uint8_t> behind = frame(Walker{10.5, 24.5, 0}, 200, 300);
    EXPECT_EQ(count(behind, BARREL_INK), 0);
    EXPECT_GT(count(behind, STONE_INK), 0);
    // Upright on the floor: the barrel's lowest row is the walls' lowest row.
    std::vector<WalkColumn> columns;
    cast_walk_columns(*world, Walker{10.5, 30.5, 0}, 200, 300, &columns);
    int lowest = -1;
    for (int y = 0; y < 300; ++y)
        if (in_front[size_t(y) * 200 + 100] == BARREL_INK) lowest = y;
    const int line = wall_height(200, 5.0);  // the barrel stands 5 cells ahead
    EXPECT_EQ(lowest, 150 - line / 2 + line - 1);
}

TEST_F(WalkView, AMissingPictureFallsBackToTheSymbolColour) {
    corridor(10, 20, 40);
    set(10, 19, PLAIN);  // its picture is not in the resource file
    put(10, 21, GHOST);  // nor is this object's
    build();
    // The wall 4.5 cells ahead covers rows 134-166 of the centre, the ghost (a box half a
    // cell high, 3 cells ahead) rows 150-174.
    const std::vector<uint8_t> view = frame(Walker{10.5, 24.5, 0}, 200, 300);
    EXPECT_EQ(view[size_t(140) * 200 + 100], PLAIN_COLOUR) << "above the ghost";
    EXPECT_EQ(view[size_t(160) * 200 + 100], GHOST_COLOUR);
    EXPECT_GT(std::count(view.begin(), view.end(), GHOST_COLOUR), 0);
    EXPECT_GT(std::count(view.begin(), view.end(), STONE_INK), 0) << "the side walls keep their picture";

    // The colour the map shows: the first symbol's, else the second's, else the mark's.
    struct Case {
        uint8_t symbol, colour, symbol2, colour2;
        int8_t mark;
        uint8_t mark_colour;
        int expected;
    };
    const Case cases[] = {
        {1, 10, 0, 20, 0, 30, 10},  {0, 10, 12, 20, 0, 30, 20}, {55, 10, 0, 20, 'k', 30, 30},
        {0, 10, 70, 20, 0, 30, 10}, {65, 10, 3, 20, 0, 30, 10},
    };
    for (const Case& c : cases) {
        DefinitionEntry e{};
        e.symbol = c.symbol;
        e.color = c.colour;
        e.symbol2 = c.symbol2;
        e.color2 = c.colour2;
        e.mark = c.mark;
        e.mark_color = c.mark_colour;
        EXPECT_EQ(symbol_colour(e), c.expected) << int(c.symbol) << " " << int(c.symbol2);
    }
}

TEST_F(WalkView, TheWalkerCannotPassAWallButPassesADoor) {
    corridor(10, 20, 40);
    set(10, 30, DOOR);
    build();
    Walker w;
    ASSERT_EQ(place_walker(*world, 10, 35, &w), 1);
    EXPECT_DOUBLE_EQ(w.x, 10.5);
    EXPECT_DOUBLE_EQ(w.y, 35.5);
    for (int i = 0; i < 200; ++i) move_walker(*world, &w, 0.25, 0);
    EXPECT_LT(w.y, 30.0) << "through the door";
    EXPECT_GE(w.y, 20.0 + WALKER_RADIUS) << "stopped by the wall at row 19";
    EXPECT_EQ(move_walker(*world, &w, 0.25, 0), 0);
    EXPECT_EQ(walker_row(w), 20);
    // Sideways into the corridor's walls, and backwards out of the corridor's end.
    EXPECT_EQ(move_walker(*world, &w, 0, 0.5), 0);
    EXPECT_EQ(move_walker(*world, &w, 0, -0.5), 0);
    for (int i = 0; i < 400; ++i) move_walker(*world, &w, -0.25, 0);
    EXPECT_LE(w.y, 41.0 - WALKER_RADIUS);
    EXPECT_EQ(walker_row(w), 40);
    // A slanted step along a wall slides: the blocked axis stays, the other moves.
    turn_walker(&w, std::numbers::pi / 4);  // north-east
    const double x0 = w.x, y0 = w.y;
    EXPECT_EQ(move_walker(*world, &w, 0.6, 0), 1);
    EXPECT_DOUBLE_EQ(w.x, x0) << "the wall east of the corridor";
    EXPECT_LT(w.y, y0);
    EXPECT_STREQ(walker_direction(w), "NE");
}

TEST_F(WalkView, PlacingOnAWallTakesTheNearestOpenCell) {
    corridor(10, 20, 40);
    build();
    Walker w;
    struct Case {
        int column, row;
        double x, y;
    };
    const Case cases[] = {
        {10, 30, 10.5, 30.5}, {12, 30, 10.5, 30.5}, {10, 5, 10.5, 20.5}, {11, 41, 10.5, 40.5}};
    for (const Case& c : cases) {
        ASSERT_EQ(place_walker(*world, c.column, c.row, &w), 1) << c.column << "," << c.row;
        EXPECT_DOUBLE_EQ(w.x, c.x);
        EXPECT_DOUBLE_EQ(w.y, c.y);
        EXPECT_DOUBLE_EQ(w.angle, 0) << "looking up the map";
    }
    EXPECT_EQ(place_walker(*world, 128, 0, &w), 0);
    for (uint16_t& c : walls->cells) c = STONE;
    build();
    EXPECT_EQ(place_walker(*world, 10, 30, &w), 0) << "no open cell anywhere";
}

TEST_F(WalkView, TheMapEdgeStopsRaysAndTheWalker) {
    for (int c = 0; c < MAP_SIDE; ++c) set(c, 0, FLOOR);  // a corridor along the top edge
    build();
    const RayHit up = cast_ray(*world, 5.5, 0.5, 0, -1);
    EXPECT_FALSE(up.hit);
    const RayHit east = cast_ray(*world, 5.5, 0.5, 1, 0);
    EXPECT_FALSE(east.hit) << "the corridor runs to the map's edge";
    Walker w{0.5, 0.5, 0};
    EXPECT_EQ(move_walker(*world, &w, 1, 0), 0);
    const std::vector<uint8_t> view = frame(w, 100, 100);
    EXPECT_EQ(view[size_t(10) * 100 + 50], WALK_CEILING_COLOUR) << "nothing met: the flat colours";
}

TEST_F(WalkView, AnUpdateFollowsTheChangedCellsAndLoadsNoPictureTwice) {
    corridor(10, 20, 40);
    put(10, 25, BARREL);
    int loads = 0;
    const PictureLoader counting = [&](const char* name, WalkPicture* out) {
        ++loads;
        return test_pictures(name, out);
    };
    build_walk_world(*walls, *objects, counting, world.get());
    const int first_loads = loads;
    EXPECT_EQ(update_walk_world(*walls, *objects, counting, world.get()), 0) << "nothing changed";
    // A wall put in the corridor, a door below a floor, an object taken away: each as a
    // world built afresh has it.
    set(10, 30, STONE);
    set(10, 35, DOOR);
    put(10, 25, 0);
    put(10, 22, GHOST);
    EXPECT_EQ(update_walk_world(*walls, *objects, counting, world.get()), 4);
    WalkWorld fresh;
    build_walk_world(*walls, *objects, test_pictures, &fresh);
    EXPECT_EQ(std::memcmp(world->cells, fresh.cells, sizeof fresh.cells), 0);
    EXPECT_EQ(walk_cell(*world, 10, 35), WalkCell::DoorAcross);
    ASSERT_EQ(world->sprites.size(), 1u);
    EXPECT_DOUBLE_EQ(world->sprites[0].y, 22.5);
    // The same pictures (loaded in another order, so at other indexes) and colours.
    for (size_t i = 0; i < PLANE_CELLS; ++i) {
        if (world->cells[i] == WalkCell::Open) continue;
        const WalkSurface &a = world->surfaces[world->surface[i]], &b = fresh.surfaces[fresh.surface[i]];
        ASSERT_EQ(a.colour, b.colour) << i;
        ASSERT_EQ(a.picture < 0, b.picture < 0) << i;
        if (a.picture >= 0)
            ASSERT_EQ(world->pictures[a.picture].texels, fresh.pictures[b.picture].texels) << i;
    }
    EXPECT_EQ(loads, first_loads + 2) << "only the door's and the ghost's names were new";
    // The cell above a door changed: the door turns.
    set(10, 34, STONE);
    EXPECT_EQ(update_walk_world(*walls, *objects, counting, world.get()), 1);
    EXPECT_EQ(walk_cell(*world, 10, 35), WalkCell::DoorAlong);
}

TEST_F(WalkView, AClickPointsAtTheWallLookedAtOrTheFloorCellUnderIt) {
    corridor(10, 20, 40);  // the wall ahead is row 19
    build();
    const Walker w{10.5, 30.5, 0};
    constexpr int width = 200, height = 300;
    int column = -1, row = -1;
    ASSERT_EQ(walk_view_cell(*world, w, width, height, 100, 150, true, &column, &row), 1);
    EXPECT_EQ(column, 10);
    EXPECT_EQ(row, 19) << "the wall at the corridor's end";
    // Floor rows: the bottom row is the nearest floor, nearer the horizon is further. The
    // row r rows below the horizon's middle shows the floor focal / (2 r) ahead.
    const double focal = (width / 2.0) / WALK_VIEW_PLANE;
    const auto row_ahead = [&](double rows) { return int(std::floor(30.5 - focal / (2 * rows))); };
    ASSERT_EQ(walk_view_cell(*world, w, width, height, 100, height - 1, false, &column, &row), 1);
    EXPECT_EQ(row, row_ahead(height / 2.0 - 0.5)) << "half a cell ahead";
    ASSERT_EQ(walk_view_cell(*world, w, width, height, 100, height / 2 + 8, false, &column, &row), 1);
    EXPECT_EQ(row, row_ahead(8.5));
    EXPECT_LT(row, 29);
    EXPECT_EQ(column, 10);
    // The ceiling mirrors the floor.
    int c2 = -1, r2 = -1;
    ASSERT_EQ(walk_view_cell(*world, w, width, height, 100, 0, false, &c2, &r2), 1);
    EXPECT_EQ(r2, row_ahead(height / 2.0 - 0.5));
    // On the wall itself: the floor cell in front of it.
    ASSERT_EQ(walk_view_cell(*world, w, width, height, 100, height / 2, false, &column, &row), 1);
    EXPECT_EQ(row, 20);
    EXPECT_EQ(walk_view_cell(*world, w, width, height, width, 0, true, &column, &row), 0) << "outside";
}

TEST(Walker, TheFacingIsTheNearestOfTheFour) {
    const struct {
        double degrees;
        const char* facing;
    } cases[] = {{0, "N"}, {44, "N"}, {46, "E"}, {90, "E"}, {180, "S"}, {224, "S"}, {270, "W"}, {316, "N"}};
    for (const auto& c : cases)
        EXPECT_STREQ(walker_facing(Walker{0, 0, c.degrees * std::numbers::pi / 180}), c.facing) << c.degrees;
}

class WalkPictures : public TempDirTest {
protected:
    void TearDown() override {
        close_wad();
        TempDirTest::TearDown();
    }
};

void put16(std::vector<uint8_t>& v, size_t at, int value) {
    v[at] = uint8_t(value);
    v[at + 1] = uint8_t(value >> 8);
}
void put32(std::vector<uint8_t>& v, size_t at, int64_t value) {
    for (int i = 0; i < 4; ++i) v[at + i] = uint8_t(value >> (8 * i));
}

TEST_F(WalkPictures, PicturesComeFromTheResourceFileColumnAfterColumn) {
    // A wall of 64 x 64 bytes, column after column: texel (x, y) = x + 2y.
    std::vector<uint8_t> wall(4096);
    for (int x = 0; x < 64; ++x)
        for (int y = 0; y < 64; ++y) wall[size_t(x) * 64 + y] = uint8_t(x + 2 * y);
    // A patch of 2 columns, 4 rows: column 0 has rows 1-2 (the background colour itself
    // in row 2), column 1 nothing.
    std::vector<uint8_t> patch(10 + 4 + 6);
    put16(patch, 2, 2);
    put16(patch, 4, 4);
    put16(patch, 10, 14);
    put16(patch, 12, 19);
    patch[14] = 1;
    patch[15] = 2;
    patch[16] = 7;
    patch[17] = 155;
    patch[18] = 0;
    patch[19] = 0;
    std::vector<uint8_t> file(12);
    std::memcpy(file.data(), "PWAD", 4);
    const size_t wall_at = file.size();
    file.insert(file.end(), wall.begin(), wall.end());
    const size_t patch_at = file.size();
    file.insert(file.end(), patch.begin(), patch.end());
    const size_t dir = file.size();
    put32(file, 4, 2);
    put32(file, 8, int64_t(dir));
    file.resize(dir + 32, 0);
    put32(file, dir, int64_t(wall_at));
    put32(file, dir + 4, 4096);
    std::memcpy(file.data() + dir + 8, "BRICK", 5);
    put32(file, dir + 16, int64_t(patch_at));
    put32(file, dir + 20, int64_t(patch.size()));
    std::memcpy(file.data() + dir + 24, "PLANT", 5);
    write_file("t.wad", file);
    ASSERT_EQ(open_wad("t.wad"), 1);

    WalkPicture p;
    ASSERT_TRUE(load_wad_picture("brick#", &p));
    ASSERT_EQ(p.width, 64);
    ASSERT_EQ(p.height, 64);
    EXPECT_EQ(p.texels[size_t(3) * 64 + 5], 3 + 10);
    EXPECT_EQ(p.texels[size_t(63) * 64 + 63], uint8_t(63 + 126));
    EXPECT_EQ(std::count(p.opaque.begin(), p.opaque.end(), 1), 4096);

    ASSERT_TRUE(load_wad_picture("PLANT%", &p));
    ASSERT_EQ(p.width, 2);
    ASSERT_EQ(p.height, 4);
    const uint8_t opaque[] = {0, 1, 1, 0, 0, 0, 0, 0};
    const uint8_t texels[] = {155, 7, 155, 155, 155, 155, 155, 155};
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(p.opaque[i], opaque[i]) << i;
        EXPECT_EQ(p.texels[i], texels[i]) << i;
    }

    struct Missing {
        const char* name;
    };
    const Missing missing[] = {{"NOSUCH#"}, {"BRICK?"}, {""}, {"BRICK!"}};
    for (const Missing& m : missing) EXPECT_FALSE(load_wad_picture(m.name, &p)) << m.name;
    EXPECT_EQ(p.width, 2) << "left alone";
}

}  // namespace

TEST_F(WalkView, StandingInADoorCellTheDoorFillsTheColumnsItIsNearIn) {
    corridor(10, 20, 40);
    set(10, 30, DOOR);
    build();
    constexpr int width = 400, height = 100;
    int checked = 0;
    for (double y = 30.05; y < 31.0; y += 0.1)
        for (double x = 10.25; x <= 10.75; x += 0.125)
            for (int a = 0; a < 24; ++a) {
                const Walker w{x, y, a * std::numbers::pi / 12};
                const std::vector<uint8_t> view = frame(w, width, height);
                std::vector<WalkColumn> columns;
                cast_walk_columns(*world, w, width, height, &columns);
                for (int c = 0; c < width; ++c) {
                    if (!columns[c].hit || columns[c].distance > 1.0) continue;
                    ++checked;
                    ASSERT_NE(view[c], WALK_CEILING_COLOUR) << x << "," << y << " a " << a << " col " << c;
                    ASSERT_NE(view[size_t(height - 1) * width + c], WALK_FLOOR_COLOUR)
                        << x << "," << y << " a " << a << " col " << c;
                }
            }
    EXPECT_GT(checked, 0);
}
