// The map view's cell rules, the cell writer and its statistics, positions under the mouse,
// and the zoom and scroll arithmetic.
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "gfx/event.h"
#include "gfx/font.h"
#include "gfx/screenshot.h"
#include "shell/screen_globals.h"
#include "map_view_fixture.h"
#include "mapview/tile_symbols.h"
#include "kit_queries.h"

namespace {

using Drawing = MapViewTest;

// A door takes its direction from the kind of the cell one row up. Pixel (1, 4) lies in the
// horizontal bar alone and (4, 1) in the vertical bar alone, so each pair of probes tells the two
// shapes apart. The fixture leaves floors hidden, so the rule goes by the code above and not by
// what is drawn there.
TEST_F(Drawing, DoorBarFollowsTheCellAbove) {
    put(0, 5, 4, FLOOR);
    put(0, 5, 5, DOOR);  // under a floor: horizontal
    put(0, 7, 4, WALL);
    put(0, 7, 5, DOOR);   // under a wall: vertical
    put(0, 9, 5, DOOR);   // under nothing: vertical
    put(0, 11, 0, DOOR);  // row 0 has no cell above: vertical
    redraw_map(10, 0, 0);
    // Size 10, t = 3: the horizontal bar fills rows 3..6 from x 1 to 9, the vertical bar
    // columns 3..6 from y 1 to 9.
    EXPECT_EQ(in_cell(5, 5, 10, 1, 4), DOOR_COLOUR);
    EXPECT_EQ(in_cell(5, 5, 10, 4, 1), 0);
    // The wall, the empty cell and the map's top edge must all give the same shape; row 0 must not
    // take its neighbour from outside the plane.
    for (auto [c, r] : {std::pair{7, 5}, {9, 5}, {11, 0}}) {
        EXPECT_EQ(in_cell(c, r, 10, 4, 1), DOOR_COLOUR) << c << "," << r;
        EXPECT_EQ(in_cell(c, r, 10, 1, 4), 0) << c << "," << r;
    }
}

TEST_F(Drawing, FloorsOnlyWithTheirOptionButTheirMarkAlways) {
    put(0, 2, 2, FLOOR);
    // Size 4: the mark is a dot (x0+1, y0+1)-(x0+2, y0+2), the floor square 1..3.
    redraw_map(4, 0, 0);
    EXPECT_EQ(in_cell(2, 2, 4, 1, 1), FLOOR_MARK_COLOUR);
    // Pixel (3, 3) lies in the floor square but outside the dot, so it shows the square without
    // the mark.
    EXPECT_EQ(in_cell(2, 2, 4, 3, 3), 0) << "no floor symbol with \" display Floor \" off";
    show_floor = 2;
    redraw_map_current();
    // The dot still wins over the square that now fills the same pixel, so the mark is drawn after
    // the symbol.
    EXPECT_EQ(in_cell(2, 2, 4, 1, 1), FLOOR_MARK_COLOUR);
    EXPECT_EQ(in_cell(2, 2, 4, 3, 3), FLOOR_COLOUR);
}

// One cell holds a code on all three planes, and the pixel read at each place tells which layer
// was drawn last. With size 12, (1, 1) is covered by the full squares of the wall and the info
// value, while (6, 6) is also inside the guard's smaller box.
TEST_F(Drawing, LayersFollowTheirDisplayOptions) {
    put(0, 1, 1, WALL);
    put(1, 1, 1, GUARD);
    put(2, 1, 1, HEIGHT);
    put(2, 3, 1, 18);
    redraw_map(12, 0, 0);
    // Symbol 3 of the guard: (t..x1-t) = 4..8 over the wall's square.
    EXPECT_EQ(in_cell(1, 1, 12, 1, 1), WALL_COLOUR);
    EXPECT_EQ(in_cell(1, 1, 12, 6, 6), GUARD_COLOUR);
    EXPECT_EQ(in_cell(3, 1, 12, 1, 1), 0) << "info values off";
    show_info = 2;
    redraw_map_current();
    EXPECT_EQ(in_cell(1, 1, 12, 1, 1), HEIGHT_COLOUR) << "the info layer last";
    // 18 has no definition the map draws: the boxed cross in colour 87.
    EXPECT_EQ(in_cell(3, 1, 12, 1, 5), 87);
    EXPECT_EQ(in_cell(3, 1, 12, 6, 6), 87);
    // The cross runs where dx = dy and where dx + dy = 12. Pixel (3, 6) is on neither line nor on
    // the outline, so it keeps the background and shows that the box is not filled.
    EXPECT_EQ(in_cell(3, 1, 12, 3, 6), 0);
    show_map = 1;
    show_objects = 1;
    show_info = 1;
    redraw_map_current();
    EXPECT_EQ(in_cell(1, 1, 12, 1, 1), 0);
    EXPECT_EQ(in_cell(1, 1, 12, 6, 6), 0);
}

// 0xFFFF is the largest value a 16-bit cell can hold. Such codes must be caught before they index
// a definition table, on the object plane as well as the wall plane.
TEST_F(Drawing, CodesPastTheTablesAreBoxedCrosses) {
    put(0, 1, 1, 512);
    put(1, 2, 1, 0xFFFF);
    redraw_map(12, 0, 0);
    EXPECT_EQ(in_cell(1, 1, 12, 1, 5), 87);
    EXPECT_EQ(in_cell(2, 1, 12, 6, 6), 87);
    EXPECT_EQ(in_cell(2, 1, 12, 3, 6), 0);
}

TEST_F(Drawing, GridAndViewBackground) {
    redraw_map(10, 0, 0);
    EXPECT_EQ(at(VIEW_LEFT, VIEW_TOP), 0) << "no grid while griD is off";
    map_view.grid_on = 2;
    redraw_map_current();
    // The redraw copies the view's check state into the level file's own flag: grid_on 2 becomes
    // 1.
    EXPECT_EQ(lf->grid, 1u);
    // Lines run along the left edge of each cell, at x offsets 0 and 10 for size 10; offset 5 is
    // inside the first cell and stays background.
    EXPECT_EQ(at(VIEW_LEFT, VIEW_TOP + 5), 12);
    EXPECT_EQ(at(VIEW_LEFT + 10, VIEW_TOP + 5), 12);
    EXPECT_EQ(at(VIEW_LEFT + 5, VIEW_TOP + 5), 0);
    EXPECT_EQ(at(VIEW_LEFT - 1, VIEW_TOP + 5), 250) << "nothing outside the drawing area";
    EXPECT_EQ(at(VIEW_RIGHT + 1, VIEW_TOP + 5), 250);
    EXPECT_EQ(at(VIEW_LEFT + 5, VIEW_BOTTOM + 1), 250);
    // From column 100 at size 10 the map ends at x = 280 with the edge in colour 24.
    redraw_map(10, 100, 120);
    EXPECT_EQ(at(VIEW_LEFT + 280, VIEW_TOP + 5), 24);
    // Offset 290 is a multiple of the cell size, so a grid line would stand here if the grid ran
    // on past column 127.
    EXPECT_EQ(at(VIEW_LEFT + 290, VIEW_TOP + 5), 0);
    // Rows 120 to 127 are 8 rows of 10 pixels, which puts the lower edge at 80.
    EXPECT_EQ(at(VIEW_LEFT + 5, VIEW_TOP + 80), 24);
}

TEST_F(Drawing, OriginShiftsTheCells) {
    put(0, 20, 30, WALL);
    redraw_map(5, 18, 27);
    // The view cell is the map cell less the origin: 20 - 18 = 2 and 30 - 27 = 3.
    EXPECT_EQ(in_cell(2, 3, 5, 2, 2), WALL_COLOUR);
    EXPECT_EQ(map_view.drawn_cell_size, 5);
    EXPECT_EQ(map_view.first_column, 18);
    EXPECT_EQ(map_view.first_row, 27);
}

TEST_F(Drawing, NothingWithoutAnOpenFile) {
    // From here on lf points at a level file that is gone, so the rest of the test reads the
    // screen and map_view alone.
    level_file.reset();
    redraw_map(10, 4, 4);
    // 250 is the colour the fixture clears the screen to. A redraw that got as far as clearing the
    // view would leave 0 here.
    EXPECT_EQ(at(VIEW_LEFT + 5, VIEW_TOP + 5), 250);
    // 3 is the default of a fresh MapView, which the fixture does not change; the rejected call
    // asked for 10.
    EXPECT_EQ(map_view.cell_size, 3) << "nothing is stored either";
    EXPECT_EQ(map_view.first_column, 0);
}

// Walls are switched off and the grid on before the call, so each expected pixel goes against the
// current options. The single-code view filters by plane and code instead.
TEST_F(Drawing, SingleCodeViewIgnoresTheOptions) {
    put(0, 1, 1, FLOOR);
    put(0, 2, 1, FLOOR);
    put(0, 3, 1, WALL);
    put(1, 4, 1, GUARD);
    show_map = 1;
    map_view.grid_on = 2;
    redraw_map(10, 0, 0);
    // The plane counts from 0 here, as in put, while write_cell counts from 1.
    show_single_code(0, FLOOR);
    EXPECT_EQ(in_cell(1, 1, 10, 5, 5), FLOOR_COLOUR) << "a floor with \" display Floor \" off";
    EXPECT_EQ(in_cell(2, 1, 10, 5, 5), FLOOR_COLOUR);
    EXPECT_EQ(in_cell(3, 1, 10, 5, 5), 0);
    EXPECT_EQ(in_cell(4, 1, 10, 5, 5), 0) << "other planes are not drawn";
    EXPECT_EQ(at(VIEW_LEFT, VIEW_TOP + 5), 0) << "no grid";
    show_single_code(1, GUARD);
    EXPECT_EQ(in_cell(4, 1, 10, 5, 5), GUARD_COLOUR);
    EXPECT_EQ(in_cell(1, 1, 10, 5, 5), 0);
    // Code 0 gives an empty view.
    show_single_code(1, 0);
    // Steps of 7 share no factor with the cell size of 10, so the samples fall on changing offsets
    // inside the cells and would meet grid lines as well as symbols.
    for (int y = VIEW_TOP; y <= VIEW_BOTTOM; y += 7)
        for (int x = VIEW_LEFT; x <= VIEW_RIGHT; x += 7) ASSERT_EQ(at(x, y), 0);
}

using CellWriter = MapViewTest;

// write_cell takes the old code out of the counters and adds the new one, per code and per kind.
// The kind counters are indexed from the first kind of their plane: map kinds from 0, object kinds
// from 100, info kinds from 200.
TEST_F(CellWriter, KeepsTheStatisticsInStep) {
    put(1, 3, 3, STATIC_OBJECT);
    // put writes straight into the plane and leaves the counters alone, so they must be rebuilt
    // before write_cell can keep them in step.
    recount(*lf);
    ASSERT_EQ(lf->object_kind_counts[OBJSTATIC - 100], 1);
    // The map has 128 x 128 = 16384 cells, and all of them hold code 0 on the wall plane at this
    // point.
    ASSERT_EQ(lf->map_kind_counts[MAPUNUSED], 16384);
    redraw_map(10, 0, 0);
    // write_cell also draws the cell, with coordinates relative to the view, so the view's context
    // has to be current around each group of writes.
    gfx::set_context(map_view.context);
    // Planes count from 1 here: 2 is planes[1], the objects. The static object put there earlier
    // is replaced, so one count falls and another rises.
    write_cell(3, 3, GUARD, 2);
    EXPECT_EQ(lf->object_kind_counts[OBJSTATIC - 100], 0) << "kind - 100";
    EXPECT_EQ(lf->object_kind_counts[OBJGUARD1 - 100], 1);
    EXPECT_EQ(lf->object_counts[GUARD], 1);
    EXPECT_EQ(lf->object_counts[STATIC_OBJECT], 0);
    write_cell(3, 3, WALL, 1);
    EXPECT_EQ(lf->map_counts[WALL], 1);
    EXPECT_EQ(lf->map_counts[0], 16383);
    EXPECT_EQ(lf->map_kind_counts[MAPWALL], 1);
    EXPECT_EQ(lf->map_kind_counts[MAPUNUSED], 16383);
    write_cell(3, 3, HEIGHT, 3);
    EXPECT_EQ(lf->info_counts[HEIGHT], 1);
    EXPECT_EQ(lf->info_kind_counts[LHVHEIGHT - 200], 1);
    // Cells are stored row by row, at row * 128 + column.
    EXPECT_EQ(lf->planes[2].cells[3 * 128 + 3], HEIGHT);
    gfx::set_context(nullptr);
}

// Codes without a counter are still stored in the plane, but must not index the counter arrays.
// The planes differ in how the replaced code is treated: walls and objects count it down, while an
// info value above 31 leaves both its own and the old value's count as they were.
TEST_F(CellWriter, InfoValuesAbove31AndCodesPastTheTablesTouchNoCounter) {
    recount(*lf);
    // Copies are needed because write_cell changes the arrays in place.
    std::vector<uint16_t> info_before(std::begin(lf->info_counts), std::end(lf->info_counts));
    std::vector<uint16_t> kinds_before(std::begin(lf->info_kind_counts), std::end(lf->info_kind_counts));
    gfx::set_context(map_view.context);
    write_cell(4, 4, 40, 3);
    write_cell(5, 4, 512, 1);
    write_cell(6, 4, 700, 2);
    gfx::set_context(nullptr);
    EXPECT_EQ(lf->planes[2].cells[4 * 128 + 4], 40);
    EXPECT_EQ(lf->planes[0].cells[4 * 128 + 5], 512);
    EXPECT_EQ(lf->planes[1].cells[4 * 128 + 6], 700);
    EXPECT_EQ(info_before, std::vector<uint16_t>(std::begin(lf->info_counts), std::end(lf->info_counts)));
    EXPECT_EQ(kinds_before,
              std::vector<uint16_t>(std::begin(lf->info_kind_counts), std::end(lf->info_kind_counts)));
    // The old code 0 of the wall and object cells was counted down; the new ones are not counted.
    EXPECT_EQ(lf->map_counts[0], 16383);
    // With an uncounted code in the plane the counts add up to one less than the 16384 cells.
    EXPECT_EQ(lf->object_counts[0], 16383);
    // Overwriting a code past the table counts only the new one.
    gfx::set_context(map_view.context);
    write_cell(5, 4, WALL, 1);
    gfx::set_context(nullptr);
    EXPECT_EQ(lf->map_counts[WALL], 1);
    // The write of 512 already took this cell out of the count for code 0, so replacing 512 must
    // not lower it a second time.
    EXPECT_EQ(lf->map_counts[0], 16383);
    // An info value above 31 written over with one of 0..31: only the new one is counted.
    gfx::set_context(map_view.context);
    write_cell(4, 4, HEIGHT, 3);
    gfx::set_context(nullptr);
    EXPECT_EQ(lf->info_counts[HEIGHT], info_before[HEIGHT] + 1);
    // The cell held 0 before 40, but neither write lowered the count for 0: the first was not
    // counted at all, and the second replaced a value that has no counter.
    EXPECT_EQ(lf->info_counts[0], info_before[0]);
    EXPECT_EQ(lf->info_kind_counts[LHVHEIGHT - 200], kinds_before[LHVHEIGHT - 200] + 1);
}

TEST_F(CellWriter, MarksTheLevelAndRedrawsOnlyTheCell) {
    // put does not mark the level as changed, so the flags checked below come from write_cell.
    put(0, 1, 1, WALL);
    map_view.grid_on = 2;
    redraw_map(10, 0, 0);
    ASSERT_EQ(in_cell(1, 1, 10, 5, 5), WALL_COLOUR);
    gfx::set_context(map_view.context);
    // The object goes over an existing wall. If the writer drew the new layer alone after clearing
    // the cell, the wall's square around the guard would be lost.
    write_cell(1, 1, GUARD, 2);
    write_cell(2, 1, WALL, 1);
    gfx::set_context(nullptr);
    // The fixture's current level is 0, which selects the entry in both level_state and directory.
    EXPECT_EQ(lf->level_state[0].modified, 1u);
    EXPECT_EQ(lf->directory[0].used, 1u);
    EXPECT_EQ(in_cell(1, 1, 10, 1, 1), WALL_COLOUR) << "all three layers are redrawn";
    EXPECT_EQ(in_cell(1, 1, 10, 5, 5), GUARD_COLOUR);
    EXPECT_EQ(in_cell(2, 1, 10, 5, 5), WALL_COLOUR);
    EXPECT_EQ(in_cell(1, 1, 10, 0, 5), 12) << "the grid lines stay";
    // Erasing: a cell written with 0 shows the background inside its grid lines.
    gfx::set_context(map_view.context);
    write_cell(2, 1, 0, 1);
    gfx::set_context(nullptr);
    EXPECT_EQ(in_cell(2, 1, 10, 5, 5), 0);
    EXPECT_EQ(in_cell(2, 1, 10, 0, 5), 12);
}

TEST_F(CellWriter, IgnoresPositionsOutsideTheMapAndPlanesOfNoLevel) {
    gfx::set_context(map_view.context);
    // Columns and rows run from 0 to 127 and planes from 1 to 3, so each of these four calls
    // breaks one bound. Without a check, column 128 of row 0 would land on the first cell of row
    // 1.
    write_cell(128, 0, WALL, 1);
    write_cell(0, 128, WALL, 1);
    write_cell(-1, 0, WALL, 1);
    write_cell(0, 0, WALL, 4);
    EXPECT_EQ(lf->level_state[0].modified, 0u);
    // With no level loaded, even a position and plane in range must change neither the cell nor
    // the flags.
    lf->loaded = 0;
    write_cell(0, 0, WALL, 1);
    gfx::set_context(nullptr);
    EXPECT_EQ(lf->planes[0].cells[0], 0);
    EXPECT_EQ(lf->level_state[0].modified, 0u);
    EXPECT_EQ(lf->directory[0].used, 0u);
}

using Positions = MapViewTest;

TEST_F(Positions, CellAtIncludesTheEdges) {
    redraw_map(10, 5, 7);
    struct Case {
        int x, y, ok, column, row;
    } cases[] = {
        {VIEW_LEFT, VIEW_TOP, 1, 5, 7},
        {VIEW_LEFT + 9, VIEW_TOP + 10, 1, 5, 8},
        {VIEW_RIGHT, VIEW_BOTTOM, 1, 5 + 418 / 10, 7 + 394 / 10},
        {VIEW_LEFT - 1, VIEW_TOP, 0, 0, 0},
        {VIEW_LEFT, VIEW_BOTTOM + 1, 0, 0, 0},
    };
    for (const Case& c : cases) {
        // Both start at -1 so that the rejected positions show that cell_at sets them to 0 and
        // does not leave them alone.
        int column = -1, row = -1;
        EXPECT_EQ(cell_at(c.x, c.y, &column, &row), c.ok) << c.x << "," << c.y;
        EXPECT_EQ(column, c.column);
        EXPECT_EQ(row, c.row);
    }
    // Past the map's end the position exceeds 127.
    redraw_map(10, 120, 0);
    int column = 0, row = 0;
    EXPECT_EQ(cell_at(VIEW_LEFT + 100, VIEW_TOP, &column, &row), 1);
    // 120 + 100 / 10 = 130, and the call still reports success. cell_at tests the view's edges,
    // not the map's, so a caller must check for 127 before using the result as an index.
    EXPECT_EQ(column, 130);
}

TEST_F(Positions, CellStatusTextsAndLocation) {
    put(0, 10, 11, WALL);
    put(1, 10, 11, GUARD);
    put(2, 10, 11, HEIGHT);
    put(2, 12, 11, 18);
    put(0, 13, 11, 600);
    redraw_map(3, 0, 0);
    CellStatus s;
    // At size 3 the offsets 30 and 33 are columns and rows 10 and 11; the offsets 36 and 39
    // further down reach columns 12 and 13.
    ASSERT_EQ(cell_status(VIEW_LEFT + 30, VIEW_TOP + 33, &s), 1);
    EXPECT_EQ(s.column, 10);
    EXPECT_EQ(s.row, 11);
    EXPECT_EQ(s.wall, WALL);
    EXPECT_EQ(s.object, GUARD);
    EXPECT_EQ(s.info, HEIGHT);
    // The position is given in decimal and then in hex with at least two digits.
    EXPECT_EQ(s.location, "10,11  0x0a,0x0b");
    EXPECT_EQ(s.wall_text, "Grey wall");
    EXPECT_EQ(s.object_text, "Guard");
    EXPECT_EQ(s.info_text, "Height");
    ASSERT_EQ(cell_status(VIEW_LEFT + 36, VIEW_TOP + 33, &s), 1);
    EXPECT_EQ(s.info, 18);
    EXPECT_EQ(s.info_text, "Undefine LHV Information");
    // Code 0 has an entry of its own, so an empty wall cell gives that entry's description and not
    // the text for codes without one.
    EXPECT_EQ(s.wall_text, "unused");
    ASSERT_EQ(cell_status(VIEW_LEFT + 39, VIEW_TOP + 33, &s), 1);
    EXPECT_EQ(s.wall, 600);
    EXPECT_EQ(s.wall_text, "Undefine Map Information");
    // Outside the view and past the map's end: nothing.
    EXPECT_EQ(cell_status(VIEW_LEFT - 1, VIEW_TOP, &s), 0);
    redraw_map(3, 120, 0);
    // Column 120 + 8 = 128 is inside the view but past the map, and is refused here although
    // cell_at accepts such positions. One cell to the left, 127 is the last valid column.
    EXPECT_EQ(cell_status(VIEW_LEFT + 3 * 8, VIEW_TOP, &s), 0);
    EXPECT_EQ(cell_status(VIEW_LEFT + 3 * 7, VIEW_TOP, &s), 1);
    EXPECT_EQ(s.location, "127,0  0x7f,0x00");
    level_file.reset();
    EXPECT_EQ(cell_status(VIEW_LEFT, VIEW_TOP, &s), 0);
}

using Zoom = MapViewTest;

TEST_F(Zoom, CellSizeStaysWithinItsBounds) {
    // Sizes stay within 3 to 200. Fast zoom in and scaling up multiply by one and a half: 10
    // becomes 15, 3 becomes 4, and 150 would be 225 but stops at 200. Scaling down halves and
    // rounds up, so 21 becomes 11. A size of 2, which fit_map can set, is raised to 3 by zooming
    // in and left alone by zooming out.
    struct Case {
        const char* what;
        int from;
        void (*op)();
        int to;
    } cases[] = {
        {"zoom in at 200", 200, [] { zoom_in_at(10, 10, 0); }, 200},
        {"fast zoom in at 200", 200, [] { zoom_in_at(10, 10, 1); }, 200},
        {"zoom in", 10, [] { zoom_in_at(10, 10, 0); }, 11},
        {"fast zoom in from 150", 150, [] { zoom_in_at(10, 10, 1); }, 200},
        {"fast zoom in from 10", 10, [] { zoom_in_at(10, 10, 1); }, 15},
        {"zoom out at 3", 3, [] { zoom_out(0); }, 3},
        {"zoom out", 10, [] { zoom_out(0); }, 9},
        {"fast zoom out from 5", 5, [] { zoom_out(1); }, 3},
        {"fast zoom out from 4", 4, [] { zoom_out(1); }, 3},
        {"fast zoom out from 40", 40, [] { zoom_out(1); }, 20},
        {"step up at 200", 200, [] { zoom_step(1); }, 200},
        {"step up at 199", 199, [] { zoom_step(1); }, 200},
        {"step down at 3", 3, [] { zoom_step(-1); }, 3},
        {"step down at 4", 4, [] { zoom_step(-1); }, 3},
        {"scale up from 150", 150, [] { zoom_scale(1); }, 200},
        {"scale up from 3", 3, [] { zoom_scale(1); }, 4},
        {"scale down from 5", 5, [] { zoom_scale(0); }, 3},
        {"scale down from 4", 4, [] { zoom_scale(0); }, 3},
        {"scale down from 3", 3, [] { zoom_scale(0); }, 3},
        {"scale down from 21", 21, [] { zoom_scale(0); }, 11},
        {"fit", 17, [] { fit_map(); }, 3},
        {"zoom in after fitting to 2", 2, [] { zoom_in_at(0, 0, 0); }, 3},
        {"zoom out at 2", 2, [] { zoom_out(0); }, 2},
    };
    for (const Case& c : cases) {
        // The operations work on the shared map_view, so each case sets the size and origin again.
        // Where the size changes, drawn_cell_size follows only if the operation also redrew the
        // map.
        map_view.cell_size = map_view.drawn_cell_size = c.from;
        map_view.first_column = map_view.first_row = 0;
        c.op();
        EXPECT_EQ(map_view.cell_size, c.to) << c.what;
        EXPECT_EQ(map_view.drawn_cell_size, c.to) << c.what << ": drawn at the new size";
    }
}

// Unlike zoom_in_at and zoom_out, these two change the size without moving the view. The two
// origin values differ, so a swap of column and row would show.
TEST_F(Zoom, StepAndScaleKeepTheOrigin) {
    void (*const ops[])() = {[] { zoom_step(1); }, [] { zoom_step(-1); }, [] { zoom_scale(1); },
                             [] { zoom_scale(0); }};
    for (auto op : ops) {
        map_view.cell_size = 10;
        map_view.first_column = 17;
        map_view.first_row = 23;
        op();
        // An operation that did nothing would also keep the origin; this rules that out.
        EXPECT_NE(map_view.cell_size, 10);
        EXPECT_EQ(map_view.first_column, 17);
        EXPECT_EQ(map_view.first_row, 23);
    }
}

TEST_F(Zoom, ZoomInCentresTheClickedCell) {
    map_view.cell_size = 9;
    zoom_in_at(60, 70, 0);
    // Size 10: w = 467 / 10 = 46, h = 425 / 10 = 42.
    EXPECT_EQ(map_view.first_column, 60 - 23);
    // The row is worked out like the column: 42 / 2 = 21 rows are kept above the clicked one.
    EXPECT_EQ(map_view.first_row, 70 - 21);
    int x = 0, y = 0;
    gfx::mouse_position(&x, &y);
    // The pointer is moved to the middle of the clicked cell at its new place: 23 * 10 + 49 + 5 =
    // 284. A second click without moving the mouse then zooms into the same cell.
    EXPECT_EQ(x, 23 * 10 + VIEW_LEFT + 5);
    EXPECT_EQ(y, 21 * 10 + VIEW_TOP + 5);
    // Near the map's start the origin stops at 0.
    map_view.cell_size = 9;
    zoom_in_at(3, 4, 0);
    // 3 - 23 would be negative, so the clicked cell cannot be centred here.
    EXPECT_EQ(map_view.first_column, 0);
    EXPECT_EQ(map_view.first_row, 0);
}

TEST_F(Zoom, ZoomOutKeepsTheViewCentre) {
    map_view.cell_size = 10;
    map_view.first_column = 40;
    map_view.first_row = 40;
    zoom_out(0);
    // a = (516 / 10) / 2 = 25, a' = (516 / 9) / 2 = 28; b = (456 / 10) / 2 = 22, b' = 25.
    EXPECT_EQ(map_view.first_column, 40 - 3);
    // The row moves by the change in half the visible rows, 25 - 22 = 3, so the cell in the middle
    // stays there.
    EXPECT_EQ(map_view.first_row, 40 - 3);
    int x = 0, y = 0;
    gfx::mouse_position(&x, &y);
    // The pointer goes to the middle of the centre cell: 28 * 9 + 49 + 4 = 305, where 4 is half of
    // the cell size 9.
    EXPECT_EQ(x, 28 * 9 + VIEW_LEFT + 4);
    EXPECT_EQ(y, 25 * 9 + VIEW_TOP + 4);
    // The origin stops at 0.
    map_view.cell_size = 40;
    map_view.first_column = map_view.first_row = 2;
    zoom_out(1);
    // At 40 the half width is 6 cells and at 20 it is 12, so the column would become 2 - 6 = -4.
    EXPECT_EQ(map_view.first_column, 0);
    EXPECT_EQ(map_view.first_row, 0);
}

// The size is the view's height divided by the 128 rows, rounded down: 394 / 128 gives 3 and 646 /
// 128 gives 5. A height of 63 gives 0, which is raised to 1 because a cell size of 0 could not be
// drawn or divided by.
TEST_F(Zoom, FitMapByTheViewHeight) {
    struct Case {
        int top, bottom, size;
    } cases[] = {
        {31, 425, 3},  // 640 x 480
        {37, 515, 3},  // 800 x 600
        {37, 683, 5},  // 1024 x 768
        {37, 400, 2},  // less than 384 pixels high: below 3
        {37, 100, 1},  // never 0
    };
    for (const Case& c : cases) {
        map_view.view_top = c.top;
        map_view.view_bottom = c.bottom;
        // A start away from 0 makes the reset of the origin visible.
        map_view.first_column = map_view.first_row = 9;
        fit_map();
        EXPECT_EQ(map_view.cell_size, c.size) << c.bottom - c.top;
        EXPECT_EQ(map_view.first_column, 0);
        EXPECT_EQ(map_view.first_row, 0);
    }
}

using Scroll = MapViewTest;

TEST_F(Scroll, MovesTheOriginWithinTheMap) {
    struct Case {
        // A plain scroll moves one cell and a fast one moves step cells, both cut off at 0 and
        // 127: 5 - 20 stops at 0 and 120 + 20 at 127. moved is the expected return value, 1 when
        // either coordinate changed, even if the full step did not fit.
        int column, row, dx, dy, fast, step, moved, to_column, to_row;
    } cases[] = {
        {0, 0, -1, 0, 0, 20, 0, 0, 0},                                        // left at 0
        {0, 0, 0, -1, 1, 20, 0, 0, 0},                                        // fast up at 0
        {5, 5, -1, -1, 0, 20, 1, 4, 4},       {5, 5, -1, 0, 1, 20, 1, 0, 5},  // fast left stops at 0
        {120, 0, 1, 0, 1, 20, 1, 127, 0},  // fast right from 120 stops at 127
        {126, 0, 1, 0, 0, 20, 1, 127, 0},     {127, 127, 1, 1, 0, 20, 0, 127, 127},  // right at 127
        {127, 127, 1, 1, 1, 20, 0, 127, 127}, {50, 60, 1, 1, 1, 3, 1, 53, 63},
    };
    for (const Case& c : cases) {
        map_view.first_column = c.column;
        map_view.first_row = c.row;
        // scroll takes the step as stored and does not derive it from the cell size, so a test can
        // choose it freely.
        map_view.scroll_step = c.step;
        EXPECT_EQ(scroll(c.dx, c.dy, c.fast), c.moved) << c.column << "," << c.row;
        EXPECT_EQ(map_view.first_column, c.to_column);
        EXPECT_EQ(map_view.first_row, c.to_row);
    }
}

TEST_F(Scroll, NothingIsRedrawnWhenTheOriginStays) {
    redraw_map(10, 0, 0);
    gfx::set_context(nullptr);
    // The box stands in for old screen content: it survives when no redraw happens and is wiped by
    // the first one that does.
    gfx::filled_box(VIEW_LEFT, VIEW_TOP, VIEW_LEFT + 20, VIEW_TOP + 20, 99);
    EXPECT_EQ(scroll(-1, 0, 0), 0);
    EXPECT_EQ(at(VIEW_LEFT + 5, VIEW_TOP + 5), 99);
    EXPECT_EQ(scroll(1, 0, 0), 1);
    // The map is empty and the grid is off, so the redraw leaves background where the box was.
    EXPECT_EQ(at(VIEW_LEFT + 5, VIEW_TOP + 5), 0);
}

TEST_F(Scroll, StepFollowsTheCellSize) {
    // The rows stand on both sides of each change of step: 7 and 8, 10 and 11, 15 and 16, 100 and
    // 101. Larger cells get a smaller step because fewer of them fit in the view.
    struct Case {
        int size, step;
    } cases[] = {{3, 20}, {7, 20}, {8, 15}, {10, 15}, {11, 10}, {15, 10},
                 {16, 5}, {26, 5}, {51, 5}, {100, 5}, {101, 3}, {200, 3}};
    for (const Case& c : cases) {
        map_view.cell_size = c.size;
        // No rule gives -1, so a size that set no step would be noticed.
        map_view.scroll_step = -1;
        update_scroll_step();
        EXPECT_EQ(map_view.scroll_step, c.step) << c.size;
    }
    map_view.cell_size = 2;
    map_view.scroll_step = 15;
    update_scroll_step();
    EXPECT_EQ(map_view.scroll_step, 15) << "no rule holds below 3";
}


// The cell rules once more, read back from a PGM screen shot of the headless screen as the
// end-to-end tests read the program's shots: at cell size 12 (t = 4) the bars and the
// crosses differ, which the start-up's size 3 cannot show.
class ShotTest : public MapViewTest {
protected:
    void TearDown() override {
        // The font belongs to the test body and is already destroyed here, so the pointer to it
        // must not stay in the shared text options for the next test.
        draw_text_options.font = nullptr;
        std::remove(path_.c_str());
        MapViewTest::TearDown();
    }
    // Writes the screen to a file and reads it back as one byte per pixel, row by row. The bytes
    // are compared with colour numbers directly. The checks are EXPECT because gtest's ASSERT
    // macros cannot be used in a function that returns a value.
    std::vector<uint8_t> shot(int* width) {
        EXPECT_EQ(gfx::write_screenshot(path_), 1);
        FILE* f = std::fopen(path_.c_str(), "rb");
        EXPECT_NE(f, nullptr);
        int w = 0, h = 0, maxval = 0;
        EXPECT_EQ(std::fscanf(f, "P5 %d %d %d", &w, &h, &maxval), 3);
        // One whitespace byte separates the header from the pixels. Left unread, it would shift
        // the whole picture by one pixel.
        std::fgetc(f);
        std::vector<uint8_t> pixels(size_t(w) * h);
        EXPECT_EQ(std::fread(pixels.data(), 1, pixels.size(), f), pixels.size());
        std::fclose(f);
        *width = w;
        return pixels;
    }
    // The process id keeps test runs at the same time from overwriting each other's picture.
    std::string path_ = "/tmp/plandex_map_shot_" + std::to_string(getpid()) + ".pgm";
};

TEST_F(ShotTest, DoorsFloorMarksAndUndefinedInfoInAShot) {
    // A 4 x 4 font for the floor's mark 'f': the middle 2 x 2 bits set.
    gfx::Font font;
    font.width = font.height = 4;
    font.glyph_count = 256;
    font.bytes_per_row = 1;
    font.bitmaps.assign(256 * 4, 0);
    // 0x60 is binary 01100000, which sets columns 1 and 2; with rows 1 and 2 that makes the middle
    // square.
    font.bitmaps['f' * 4 + 1] = font.bitmaps['f' * 4 + 2] = 0x60;
    draw_text_options.font = &font;
    put(0, 2, 1, FLOOR);
    put(0, 2, 2, DOOR);  // under a floor
    put(0, 4, 1, WALL);
    put(0, 4, 2, DOOR);  // under a wall
    put(0, 6, 2, FLOOR);
    put(2, 8, 2, 18);
    show_info = 2;
    redraw_map(12, 0, 0);
    int w = 0;
    const std::vector<uint8_t> img = shot(&w);
    ASSERT_EQ(w, 640);
    // Reads a pixel by cell and offset from the shot, not from the screen as in_cell does, with
    // the same view corner added.
    auto cell = [&](int c, int r, int dx, int dy) {
        return img[size_t(VIEW_TOP + r * 12 + dy) * w + VIEW_LEFT + c * 12 + dx];
    };
    // Horizontal bar: rows t..2t (4..8) from x 1 to 11; vertical bar: columns 4..8 from y 1 to 11.
    EXPECT_EQ(cell(2, 2, 1, 6), DOOR_COLOUR);
    EXPECT_EQ(cell(2, 2, 6, 1), 0);
    EXPECT_EQ(cell(4, 2, 6, 1), DOOR_COLOUR);
    EXPECT_EQ(cell(4, 2, 1, 6), 0);
    // The floor with " display Floor " off: no square, but the mark, magnified 12 / 4 = 3
    // and centred: its set bits cover 3..8.
    EXPECT_EQ(cell(6, 2, 1, 1), 0);
    // Offsets 2 and 9 are the first pixels outside the mark on either side, which pins its width
    // to 3..8.
    EXPECT_EQ(cell(6, 2, 2, 6), 0);
    EXPECT_EQ(cell(6, 2, 3, 3), FLOOR_MARK_COLOUR);
    EXPECT_EQ(cell(6, 2, 8, 8), FLOOR_MARK_COLOUR);
    EXPECT_EQ(cell(6, 2, 9, 6), 0);
    // Info 18: the boxed cross in 87, its outline and both diagonals.
    EXPECT_EQ(cell(8, 2, 1, 6), 87);
    EXPECT_EQ(cell(8, 2, 11, 6), 87);
    EXPECT_EQ(cell(8, 2, 6, 6), 87);
    // 3 + 9 = 12 puts this pixel on the rising diagonal, while (6, 6) lies on both.
    EXPECT_EQ(cell(8, 2, 3, 9), 87);
    EXPECT_EQ(cell(8, 2, 3, 6), 0);
}

}  // namespace
