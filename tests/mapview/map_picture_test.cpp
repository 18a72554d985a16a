// Level pictures against the map view's full redraw at the origin into a context of the
// picture's size, over every code of the demo definitions; and the picture drawn in many
// small pieces against the picture drawn at once. Pixel for pixel.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "shell/screen_globals.h"
#include "defs/def_file.h"
#include "gfx/font.h"
#include "mapview/map_picture.h"
#include "mapview/map_tiles.h"
#include "mapview/map_view_fixture.h"

namespace {


class MapPicture : public DemoDefinitionsTest {
protected:
    void SetUp() override {
        DemoDefinitionsTest::SetUp();
        if (HasFatalFailure()) return;
        // Every code and a few past the tables, spread over the map so that each meets
        // floors, doors and pattern fills above and beside it.
        uint32_t seed = 12345;
        auto next = [&] { return (seed = seed * 1103515245u + 12345u) >> 8; };
        for (int i = 0; i < int(PLANE_CELLS); ++i) {
            const uint32_t a = next(), b = next(), c = next();
            lf->planes[0].cells[i] = uint16_t(a % 7 == 0 ? 512 + a % 100 : a % 512);
            lf->planes[1].cells[i] = uint16_t(b % 3 ? 0 : b % 9 == 0 ? 600 : b % 512);
            lf->planes[2].cells[i] = uint16_t(c % 4 ? 0 : c % 40);
        }
    }
    void TearDown() override {
        drop_map_tiles();
        DemoDefinitionsTest::TearDown();
    }

    // The whole picture, or empty when drawing it failed.
    std::vector<uint8_t> picture(const MapPictureOptions& o, int* bands = nullptr) {
        const int side = map_picture_side(o.cell_size);
        std::vector<uint8_t> out;
        int next_y = 0, count = 0;
        const int ok = draw_map_picture(*lf, o, [&](const uint8_t* pixels, int rows, int y) {
            EXPECT_EQ(y, next_y) << "bands follow each other";
            next_y = y + rows;
            ++count;
            out.insert(out.end(), pixels, pixels + size_t(rows) * side);
            return 1;
        });
        if (bands) *bands = count;
        EXPECT_EQ(next_y, ok ? side : next_y);
        return ok ? out : std::vector<uint8_t>{};
    }

    // The map view's full redraw at the origin into a context as large as the picture,
    // drawn cell by cell without tiles, so that a fault of the tile cache shows.
    std::vector<uint8_t> redrawn(const MapPictureOptions& o) {
        const int side = map_picture_side(o.cell_size);
        show_map = o.walls ? 2 : 1;
        show_floor = o.floors ? 2 : 1;
        show_objects = o.objects ? 2 : 1;
        show_info = o.info ? 2 : 1;
        map_view.grid_on = o.grid ? 2 : 1;
        gfx::Context* view = map_view.context;
        map_view.context = gfx::create_context(side, side);
        map_tiles_enabled = 0;
        redraw_map(o.cell_size, 0, 0);
        map_tiles_enabled = 1;
        std::vector<uint8_t> out = map_view.context->frame->pixels;
        gfx::destroy_context(map_view.context);
        map_view.context = view;
        return out;
    }
};

// The first differing pixel, or "" when both agree.
std::string difference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b, int side) {
    if (a.size() != b.size()) return "sizes " + std::to_string(a.size()) + " and " + std::to_string(b.size());
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i] != b[i])
            return std::to_string(i % side) + "," + std::to_string(i / side) + ": " + std::to_string(a[i]) +
                   " and " + std::to_string(b[i]);
    return "";
}

TEST_F(MapPicture, IsTheFullRedrawAtTheOrigin) {
    struct Case {
        bool walls, floors, objects, info, grid;
    } cases[] = {
        {true, false, true, false, true},  // the editor at start-up
        {true, true, true, true, false},
        {false, false, true, true, true},
        {true, true, false, false, false},
    };
    for (const Case& k : cases)
        for (int size : {3, 4, 5, 7, 13}) {
            MapPictureOptions o;
            o.cell_size = size;
            o.walls = k.walls;
            o.floors = k.floors;
            o.objects = k.objects;
            o.info = k.info;
            o.grid = k.grid;
            const std::vector<uint8_t> p = picture(o);
            EXPECT_EQ(p.size(), size_t(map_picture_side(size)) * map_picture_side(size));
            EXPECT_EQ(difference(p, redrawn(o), map_picture_side(size)), "")
                << "size " << size << ", planes " << k.walls << k.floors << k.objects << k.info << ", grid "
                << k.grid;
        }
}

TEST_F(MapPicture, PiecesPutTogetherAreThePictureDrawnAtOnce) {
    // Pieces and bands of eight cells (the least), and of what room for eleven leaves; the
    // marks of the larger sizes reach far into the neighbouring pieces.
    for (int size : {3, 6, 11, 24, 40}) {
        MapPictureOptions whole;
        whole.cell_size = size;
        whole.walls = whole.floors = whole.objects = whole.info = whole.grid = true;
        const std::vector<uint8_t> at_once = picture(whole);
        const int side = map_picture_side(size);
        for (int cells : {1, 11}) {
            MapPictureOptions pieces = whole;
            pieces.piece_side = cells * size + 1;
            pieces.band_pixels = size_t(side) * (cells * size + 1);
            int bands = 0;
            const std::vector<uint8_t> p = picture(pieces, &bands);
            EXPECT_EQ(bands, 16) << size;
            EXPECT_EQ(difference(p, at_once, side), "")
                << "size " << size << ", room for " << cells << " cells";
        }
    }
}

TEST_F(MapPicture, RefusesSizesOutsideTheZoomAndKeepsTheViewLinks) {
    int calls = 0;
    const auto count = [&](const uint8_t*, int, int) { return ++calls, 1; };
    for (int size : {2, 201, 0, -3}) {
        MapPictureOptions o;
        o.cell_size = size;
        EXPECT_EQ(draw_map_picture(*lf, o, count), 0) << size;
    }
    EXPECT_EQ(calls, 0);

    set_grid(*lf, 1);
    int map_check = 2, objects_check = 2, info_check = 1, floor_check = 1;
    set_view_links(*lf, &map_check, &objects_check, &info_check, &floor_check);
    MapPictureOptions o;
    o.cell_size = 200;
    o.grid = false;
    o.walls = false;
    // A band that refuses stops the drawing.
    EXPECT_EQ(draw_map_picture(*lf, o,
                               [&](const uint8_t*, int rows, int y) {
                                   EXPECT_EQ(y, 0);
                                   EXPECT_EQ(rows, 8 * 200);
                                   return ++calls, 0;
                               }),
              0);
    EXPECT_EQ(calls, 1);
    // The picture's options are its own: the view links and their checks stay as they were.
    EXPECT_EQ(lf->show_map, &map_check);
    EXPECT_EQ(lf->show_objects, &objects_check);
    EXPECT_EQ(lf->show_info, &info_check);
    EXPECT_EQ(lf->show_floor, &floor_check);
    EXPECT_EQ(map_check + objects_check + info_check + floor_check, 6);
    EXPECT_EQ(lf->grid, 1u);
}

}  // namespace
