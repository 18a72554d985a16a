// The graphic viewer: decoding each picture kind from lump bytes, the fitting and the
// resampling, and what open_wad_viewer and show_wad_graphic draw on a headless screen.
#include "resources/wad_viewer.h"

#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "shell/screen_globals.h"
#include "gfx/draw.h"
#include "gfx/font.h"
#include "gfx/mode.h"
#include "resources/colour_table.h"
#include "resources/wad.h"
#include "temp_dir.h"

namespace {

using Bytes = std::vector<uint8_t>;

int px(const WadPicture& p, int x, int y) { return p.pixels[size_t(y) * WAD_PICTURE_SIDE + x]; }

std::unique_ptr<WadPicture> fresh() {
    auto p = std::make_unique<WadPicture>();
    clear_picture(*p);
    return p;
}

// Column-major pixels: column x, row y holds value(x, y).
template <class F>
Bytes columns(int w, int h, F value) {
    Bytes b;
    for (int x = 0; x < w; ++x)
        for (int y = 0; y < h; ++y) b.push_back(uint8_t(value(x, y)));
    return b;
}

Bytes concat(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// A patch: header words (five, or six with `extra`), then the column offsets, then each
// column's bytes as given.
Bytes patch(int width, int height, const std::vector<Bytes>& column_bytes, bool extra = false) {
    Bytes b;
    const int words = extra ? 6 : 5;
    put_le16(b, 0, 0);
    put_le16(b, 2, width);
    put_le16(b, 4, height);
    put_le16(b, 6, 0);
    put_le16(b, 8, 0);
    if (extra) put_le16(b, 10, 0);
    size_t at = size_t(words) * 2 + column_bytes.size() * 2;
    for (size_t i = 0; i < column_bytes.size(); ++i) {
        put_le16(b, size_t(words) * 2 + 2 * i, int(at));
        at += column_bytes[i].size();
    }
    for (const Bytes& c : column_bytes) b = concat(b, c);
    return b;
}

TEST(WadDecode, FlatPictureIsSixtyFourColumnsOfSixtyFour) {
    auto p = fresh();
    const Bytes lump = columns(64, 64, [](int x, int y) { return x + 2 * y; });
    ASSERT_EQ(decode_wad_picture('#', lump, *p), 1);
    EXPECT_EQ(p->width, 64);
    EXPECT_EQ(p->height, 64);
    EXPECT_EQ(px(*p, 3, 0), 3);
    EXPECT_EQ(px(*p, 0, 5), 10);
    EXPECT_EQ(px(*p, 63, 63), uint8_t(63 + 126));
    EXPECT_EQ(px(*p, 64, 0), WAD_BACKGROUND);
}

TEST(WadDecode, LumpsCutShortShowAsFarAsTheyGo) {
    auto p = fresh();
    ASSERT_EQ(decode_wad_picture('#', Bytes(70, 7), *p), 1);  // column 0 and 6 rows of column 1
    EXPECT_EQ(px(*p, 0, 63), 7);
    EXPECT_EQ(px(*p, 1, 5), 7);
    EXPECT_EQ(px(*p, 1, 6), WAD_BACKGROUND);
    p = fresh();
    ASSERT_EQ(decode_wad_picture('*', Bytes(256 * 200 + 3, 9), *p), 1);
    EXPECT_EQ(p->width, 256);
    EXPECT_EQ(px(*p, 0, 2), 9);
    EXPECT_EQ(px(*p, 0, 3), WAD_BACKGROUND);
    p = fresh();
    EXPECT_EQ(decode_wad_picture('$', Bytes(8, 1), *p), 0) << "no whole header";
    EXPECT_EQ(decode_wad_picture('%', Bytes(9, 1), *p), 0);
    EXPECT_EQ(decode_wad_picture('&', Bytes(11, 1), *p), 0);
}

TEST(WadDecode, SizedPicturesTakeTheirSizeFromTheHeader) {
    for (char kind : {'$', '@'}) {
        Bytes header;
        put_le16(header, 0, 64);
        put_le16(header, 2, 64);
        header.resize(9, 0xEE);
        const Bytes lump = concat(header, columns(128, 128, [](int x, int y) { return (x + y) % 200; }));
        auto p = fresh();
        ASSERT_EQ(decode_wad_picture(kind, lump, *p), 1) << kind;
        EXPECT_EQ(p->width, 64);
        EXPECT_EQ(p->height, 64);
        EXPECT_EQ(px(*p, 10, 20), 30) << "data is always 128 x 128";
        EXPECT_EQ(px(*p, 127, 1), 128);
        // A header larger than the data shows the background beyond it.
        put_le16(header, 0, 300);
        put_le16(header, 2, -2);
        EXPECT_EQ(decode_wad_picture(kind, concat(header, Bytes(16384, 1)), *p), 0) << "negative height";
        put_le16(header, 2, 900);
        p = fresh();
        ASSERT_EQ(decode_wad_picture(kind, concat(header, Bytes(16384, 1)), *p), 1);
        EXPECT_EQ(p->width, 300);
        EXPECT_EQ(p->height, WAD_PICTURE_SIDE) << "kept inside the 800 x 800 picture";
        EXPECT_EQ(px(*p, 200, 10), WAD_BACKGROUND);
    }
}

TEST(WadDecode, ScreenPictureSkipsItsFirstBlock) {
    const Bytes lump =
        concat(Bytes(256 * 200, 1), columns(256, 200, [](int x, int) { return 10 + x % 100; }));
    auto p = fresh();
    ASSERT_EQ(decode_wad_picture('*', lump, *p), 1);
    EXPECT_EQ(p->width, 256);
    EXPECT_EQ(p->height, 200);
    EXPECT_EQ(px(*p, 0, 0), 10);
    EXPECT_EQ(px(*p, 255, 199), 10 + 55);
}

TEST(WadDecode, PatchPostsFillTheirRowsOfEachColumn) {
    for (bool extra : {false, true}) {
        const Bytes c0 = {2, 3, 11, 12, 13};        // rows 2..4
        const Bytes c1 = {0, 1, 21, 6, 2, 22, 23};  // row 0, rows 6..7
        const Bytes lump = patch(2, 8, {c0, c1}, extra);
        auto p = fresh();
        ASSERT_EQ(decode_wad_picture(extra ? '&' : '%', lump, *p), 1);
        EXPECT_EQ(p->width, 2);
        EXPECT_EQ(p->height, 8);
        EXPECT_EQ(px(*p, 0, 1), WAD_BACKGROUND);
        EXPECT_EQ(px(*p, 0, 2), 11);
        EXPECT_EQ(px(*p, 0, 4), 13);
        EXPECT_EQ(px(*p, 0, 5), WAD_BACKGROUND);
        EXPECT_EQ(px(*p, 1, 0), 21);
        // The last column runs to the end of the lump.
        EXPECT_EQ(px(*p, 1, 6), 22);
        EXPECT_EQ(px(*p, 1, 7), 23);
    }
}

TEST(WadDecode, PatchCounterStepsThreeForAPostHeader) {
    // Column 0 (at 14): a post of length 0, then a post for row 5. Column 1 is made to
    // start 3 bytes on, at 17: the counter reaches it after the first post (2 bytes read,
    // 3 counted), so the second post is never read. Counting 2 would have read it.
    const Bytes c0 = {0, 0, 5, 1, 77};
    Bytes lump = patch(2, 8, {c0, {1, 1, 88}});
    put_le16(lump, 12, 17);
    auto p = fresh();
    ASSERT_EQ(decode_wad_picture('%', lump, *p), 1);
    EXPECT_EQ(px(*p, 0, 5), WAD_BACKGROUND);
    // Column 1 reads from its own offset: 1, 77 is a post for rows 1 on, as far as the
    // lump goes.
    EXPECT_EQ(px(*p, 1, 1), 1);
    EXPECT_EQ(px(*p, 1, 2), 1);
    EXPECT_EQ(px(*p, 1, 3), 88);
    EXPECT_EQ(px(*p, 1, 4), WAD_BACKGROUND);
}

TEST(WadDecode, DamagedPatchesStayInsideLumpAndPicture) {
    auto p = fresh();
    // Zero and negative sizes make no picture.
    EXPECT_EQ(decode_wad_picture('%', patch(0, 8, {}), *p), 0);
    EXPECT_EQ(decode_wad_picture('%', patch(-3, 8, {{0, 1, 5}}), *p), 0);
    EXPECT_EQ(decode_wad_picture('%', patch(1, 0, {{0, 1, 5}}), *p), 0);
    // A post longer than the lump, rows past the picture's height.
    p = fresh();
    ASSERT_EQ(decode_wad_picture('%', patch(1, 700, {{250, 255, 1, 2, 3}}), *p), 1);
    EXPECT_EQ(px(*p, 0, 250), 1);
    EXPECT_EQ(px(*p, 0, 252), 3);
    EXPECT_EQ(px(*p, 0, 253), WAD_BACKGROUND);
    // A column offset past the end of the lump: that column has nothing, and the column
    // before it reads on to the lump's end (its second post overwrites row 0).
    Bytes lump = patch(2, 8, {{0, 1, 4}, {0, 1, 6}});
    put_le16(lump, 12, 60000);
    p = fresh();
    ASSERT_EQ(decode_wad_picture('%', lump, *p), 1);
    EXPECT_EQ(px(*p, 0, 0), 6);
    EXPECT_EQ(px(*p, 1, 0), WAD_BACKGROUND);
    // A column table cut short keeps the columns it has.
    Bytes cut = patch(4, 8, {{0, 1, 5}});
    cut.resize(10 + 2);
    p = fresh();
    ASSERT_EQ(decode_wad_picture('%', cut, *p), 1);
    // More than 320 columns: 320 are shown.
    std::vector<Bytes> many(400, Bytes{0, 1, 42});
    p = fresh();
    ASSERT_EQ(decode_wad_picture('%', patch(400, 4, many), *p), 1);
    EXPECT_EQ(p->width, PATCH_MAX_COLUMNS);
    EXPECT_EQ(px(*p, 319, 0), 42);
    EXPECT_EQ(px(*p, 320, 0), WAD_BACKGROUND);
}

TEST(WadDecode, RandomBytesOfEveryKindStayInBounds) {
    // Under the sanitizers a read outside the lump or a write outside the picture fails.
    std::mt19937 rng(1234);
    auto p = fresh();
    for (char kind : {'#', '$', '@', '%', '&', '*'}) {
        for (int round = 0; round < 40; ++round) {
            const size_t size = rng() % (round < 20 ? 64 : 120000);
            Bytes lump(size);
            for (uint8_t& b : lump) b = uint8_t(rng());
            // Small patches with plausible offsets as well as wild ones.
            if ((kind == '%' || kind == '&') && size > 12 && round % 2) {
                put_le16(lump, 2, int(rng() % 400));
                for (size_t at = 10; at + 1 < std::min<size_t>(size, 200); at += 2)
                    put_le16(lump, at, int(rng() % size));
            }
            clear_picture(*p);
            if (decode_wad_picture(kind, lump, *p)) {
                EXPECT_GT(p->width, 0);
                EXPECT_GT(p->height, 0);
                EXPECT_LE(p->width, WAD_PICTURE_SIDE);
                EXPECT_LE(p->height, WAD_PICTURE_SIDE);
                int tw = 0, th = 0;
                fit_picture_size(p->width, p->height, 300, 200, &tw, &th);
                scale_picture(*p, tw, th);
                EXPECT_EQ(p->width, tw);
                EXPECT_EQ(p->height, th);
            }
        }
    }
}

TEST(WadDecode, UnknownKindsMakeNoPicture) {
    auto p = fresh();
    for (char kind : {'?', '!', 'A', '\0'})
        EXPECT_EQ(decode_wad_picture(kind, Bytes(20000, 1), *p), 0) << kind;
}

TEST(WadFit, ScalesToFillTheFitSizeInOneDirection) {
    struct Case {
        int w, h, fw, fh, tw, th;
    } cases[] = {
        {64, 64, 300, 200, 200, 200},   {256, 200, 400, 300, 384, 300},  // 400 x 312 is too high
        {200, 100, 300, 200, 300, 150}, {100, 200, 300, 200, 100, 200},
        {100, 400, 50, 300, 50, 200},                                // 75 x 300 is too wide
        {800, 800, 100, 60, 60, 60},    {600, 1, 300, 200, 300, 1},  // never flatter than one row
    };
    for (const Case& c : cases) {
        int tw = 0, th = 0;
        fit_picture_size(c.w, c.h, c.fw, c.fh, &tw, &th);
        EXPECT_EQ(tw, c.tw) << c.w << "x" << c.h;
        EXPECT_EQ(th, c.th) << c.w << "x" << c.h;
    }
}

TEST(WadFit, StretchAndShrinkByTheErrorAccumulator) {
    struct Case {
        Bytes src;
        int m;
        Bytes want;
    } cases[] = {
        {{1, 2}, 4, {1, 1, 1, 2}}, {{1, 2, 3}, 5, {1, 1, 2, 2, 3}},
        {{1, 2, 3, 4}, 2, {3, 4}},  // a destination keeps the last source written into it
        {{1, 2, 3}, 2, {2, 3}},    {{5, 6, 7}, 3, {5, 6, 7}},
    };
    for (const Case& c : cases) {
        Bytes out(c.m, 0);
        resample_line(c.src.data(), int(c.src.size()), 1, out.data(), c.m, 1);
        EXPECT_EQ(out, c.want) << c.src.size() << " to " << c.m;
    }
    // Strided, as the rows pass uses it.
    const uint8_t src[] = {1, 0, 2, 0};
    uint8_t out[8] = {};
    resample_line(src, 2, 2, out, 4, 2);
    EXPECT_EQ(out[0], 1);
    EXPECT_EQ(out[4], 1);
    EXPECT_EQ(out[6], 2);
    EXPECT_EQ(out[1], 0);
}

TEST(WadFit, ScalePictureColumnsThenRows) {
    auto p = fresh();
    p->width = 2;
    p->height = 2;
    p->pixels[0] = 1;
    p->pixels[1] = 2;
    p->pixels[WAD_PICTURE_SIDE] = 3;
    p->pixels[WAD_PICTURE_SIDE + 1] = 4;
    scale_picture(*p, 4, 4);
    EXPECT_EQ(p->width, 4);
    EXPECT_EQ(p->height, 4);
    const int want[4][4] = {{1, 1, 1, 2}, {1, 1, 1, 2}, {1, 1, 1, 2}, {3, 3, 3, 4}};
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) EXPECT_EQ(px(*p, x, y), want[y][x]) << x << "," << y;
    EXPECT_EQ(px(*p, 4, 0), WAD_BACKGROUND);
}

// The viewer on a real file and a headless screen, with an identity colour table.
class Viewer : public TempDirTest {
protected:
    void SetUp() override {
        TempDirTest::SetUp();
        ASSERT_EQ(gfx::set_mode(gfx::MODE_GRAPHICS, 640, 480, 256), 1);
        for (int i = 0; i < 256; ++i) ColourTable[i] = i;
        gfx::set_context(nullptr);
        gfx::clear_context(250);
        // A 4 x 4 font: every glyph but ' ' a solid block.
        font_.width = font_.height = 4;
        font_.glyph_count = 256;
        font_.bytes_per_row = 1;
        font_.bitmaps.assign(256 * 4, 0xF0);
        for (int r = 0; r < 4; ++r) font_.bitmaps[' ' * 4 + r] = 0;
        main_text_options.font = &font_;
    }
    void TearDown() override {
        main_text_options.font = nullptr;
        close_wad();
        TempDirTest::TearDown();
    }
    // Writes "velkrin.wad" with the lumps in order; a lump of offset 0 is listed at 0.
    void write_wad(const std::vector<std::pair<std::string, Bytes>>& lumps, bool zero_offset_last = false) {
        Bytes file(12, 0);
        std::vector<std::pair<int, int>> places;
        for (const auto& l : lumps) {
            places.emplace_back(int(file.size()), int(l.second.size()));
            file = concat(file, l.second);
        }
        const int dir = int(file.size());
        for (size_t i = 0; i < lumps.size(); ++i) {
            const size_t at = file.size();
            const bool zero = zero_offset_last && i + 1 == lumps.size();
            put_le32(file, at, zero ? 0 : places[i].first);
            put_le32(file, at + 4, places[i].second);
            file.resize(at + 16, 0);
            for (size_t k = 0; k < 8 && k < lumps[i].first.size(); ++k)
                file[at + 8 + k] = uint8_t(lumps[i].first[k]);
        }
        std::memcpy(file.data(), "PWAD", 4);
        put_le32(file, 4, int64_t(lumps.size()));
        put_le32(file, 8, dir);
        write_file("velkrin.wad", file);
    }
    static int at(int x, int y) {
        gfx::set_context(nullptr);
        return gfx::pixel(x, y);
    }
    // Fit 300 x 200: the view area is (104, 54)-(411, 261), 308 x 208.
    int open() { return open_wad_viewer("velkrin.wad", 100, 50, 416, 266, nullptr); }
    gfx::Font font_;
};

TEST_F(Viewer, OpeningSetsTheGeometryAndClearsTheView) {
    write_wad({{"FLAT1", Bytes(4096, 3)}});
    ASSERT_EQ(open(), 1);
    EXPECT_EQ(wad_available, 1);
    EXPECT_EQ(wad_viewer.view_width, 308);
    EXPECT_EQ(wad_viewer.view_height, 208);
    EXPECT_EQ(wad_viewer.fit_width, 300);
    EXPECT_EQ(wad_viewer.fit_height, 200);
    EXPECT_EQ(at(104, 54), 24);
    EXPECT_EQ(at(412, 262), 24);
    EXPECT_EQ(at(103, 54), 250);
    EXPECT_EQ(at(413, 100), 250);
}

TEST_F(Viewer, MissingFileLeavesTheViewerInert) {
    EXPECT_EQ(open(), 0);
    EXPECT_EQ(wad_available, 0);
    EXPECT_EQ(at(104, 54), 250);
    EXPECT_EQ(show_wad_graphic("FLAT1#"), 0);
    EXPECT_EQ(at(200, 100), 250) << "nothing drawn";
}

TEST_F(Viewer, FlatPictureIsScaledAndCentred) {
    write_wad({{"FLAT1", columns(64, 64, [](int x, int y) { return x < 32 && y < 32 ? 5 : 6; })}});
    ASSERT_EQ(open(), 1);
    EXPECT_EQ(show_wad_graphic("flat1#"), 1);
    // 200 x 200 at x0 = 154 - 100 = 54, y0 = 104 - 100 = 4 of the view area.
    const int sx = 104 + 54, sy = 54 + 4;
    EXPECT_EQ(at(sx, sy), 5);
    EXPECT_EQ(at(sx + 199, sy + 199), 6);
    EXPECT_EQ(at(sx - 1, sy), WAD_BACKGROUND) << "the view is cleared to 155 around it";
    EXPECT_EQ(at(sx + 200, sy + 100), WAD_BACKGROUND);
    EXPECT_EQ(at(sx + 100, sy - 1), WAD_BACKGROUND);
    EXPECT_EQ(at(sx + 100, sy + 200), WAD_BACKGROUND);
}

TEST_F(Viewer, EachKindDrawsAPicture) {
    Bytes sized;
    put_le16(sized, 0, 128);
    put_le16(sized, 2, 64);
    sized.resize(9, 0);
    sized = concat(sized, Bytes(16384, 7));
    write_wad({
        {"FLAT1", Bytes(4096, 3)},
        {"SPRITE", sized},
        {"PATCH", patch(2, 2, {{0, 2, 8, 8}, {0, 2, 8, 8}})},
        {"PATCH2", patch(2, 2, {{0, 2, 9, 9}, {0, 2, 9, 9}}, true)},
        {"SCREEN", concat(Bytes(51200, 1), Bytes(51200, 11))},
    });
    ASSERT_EQ(open(), 1);
    struct Case {
        const char* name;
        int colour;
    } cases[] = {{"FLAT1#", 3}, {"SPRITE$", 7}, {"SPRITE@", 7},
                 {"PATCH%", 8}, {"PATCH2&", 9}, {"SCREEN*", 11}};
    for (const Case& c : cases) {
        EXPECT_EQ(show_wad_graphic(c.name), 1) << c.name;
        EXPECT_EQ(at(104 + 154, 54 + 104), c.colour) << c.name << ": the centre";
    }
}

TEST_F(Viewer, MessagesForUndefinedAndMissingPictures) {
    write_wad({{"FLAT1", Bytes(4096, 3)}, {"ZERO", Bytes(4096, 3)}}, true);
    ASSERT_EQ(open(), 1);
    // The 4 x 4 block glyphs: "Not a" has a blank at its fourth character.
    const char* names[] = {"UNKNOWN?", "NOSUCH#", "", "FLAT1!", "ZERO#", "FLAT1?"};
    for (const char* name : names) {
        gfx::set_context(nullptr);
        gfx::clear_context(250);
        EXPECT_EQ(show_wad_graphic(name), 0) << name;
        EXPECT_EQ(at(104, 54), 48) << name << ": red";
        EXPECT_EQ(at(104 + 17, 54 + 16), 0) << name << ": the first line in black";
        EXPECT_EQ(at(104 + 17, 54 + 26), 0) << name << ": the second line";
        EXPECT_EQ(at(104 + 16, 54 + 16), 48) << name;
    }
    // "Graphic" is 7 characters, "Not a" 5: the sixth cell of the first line tells them apart.
    show_wad_graphic("UNKNOWN?");
    EXPECT_EQ(at(104 + 17 + 5 * 4, 54 + 16), 0) << "Graphic / Undefined";
    show_wad_graphic("NOSUCH#");
    EXPECT_EQ(at(104 + 17 + 5 * 4, 54 + 16), 48) << "Not a / Graphic";
    EXPECT_EQ(at(104 + 17 + 3 * 4, 54 + 16), 48) << "the blank of \"Not a\"";
}

// The second line sits 10 below the first, as far as the font allows: with the 14-pixel
// fonts of the larger modes it moves down so that its background leaves the first line whole.
TEST_F(Viewer, MessageLinesDoNotCoverEachOther) {
    write_wad({{"FLAT1", Bytes(4096, 3)}});
    ASSERT_EQ(open(), 1);
    struct Case {
        int font_height, second_y;
    } cases[] = {{4, 26}, {8, 26}, {10, 26}, {14, 30}};
    for (const Case& c : cases) {
        // Glyphs with only their bottom row set, so a covered last row shows.
        const int h = c.font_height;
        font_.height = h;
        font_.bitmaps.assign(256 * size_t(h), 0);
        for (int g = 33; g < 256; ++g) font_.bitmaps[size_t(g) * h + h - 1] = 0xF0;
        EXPECT_EQ(show_wad_graphic("UNKNOWN?"), 0);
        const std::string what = "font height " + std::to_string(h);
        EXPECT_EQ(at(104 + 17, 54 + 16 + h - 1), 0) << what << ": the first line's last row";
        EXPECT_EQ(at(104 + 17, 54 + c.second_y + h - 1), 0) << what << ": the second line's last row";
        EXPECT_EQ(at(104 + 17, 54 + c.second_y + h - 2), 48) << what;
        EXPECT_EQ(at(104 + 17, 54 + c.second_y + h), 48) << what << ": below the second line";
    }
}

TEST_F(Viewer, DirectoryEntryLongerThanTheFileReadsWhatThereIs) {
    write_wad({{"FLAT1", Bytes(100, 3)}});
    // Claim a lump of 1 GiB.
    FILE* f = std::fopen("velkrin.wad", "r+b");
    ASSERT_NE(f, nullptr);
    std::fseek(f, 12 + 100 + 4, SEEK_SET);
    const uint8_t big[4] = {0, 0, 0, 0x40};
    std::fwrite(big, 1, 4, f);
    std::fclose(f);
    ASSERT_EQ(open(), 1);
    EXPECT_EQ(show_wad_graphic("FLAT1#"), 1);
    EXPECT_EQ(at(104 + 54, 54 + 4), 3);
}

}  // namespace
