/*
 * Shows title pictures with show_title_bitmap and compares the screen with what the file's bytes
 * should give. Pictures are built in memory, by make_title in one 640 x 480 layout or by make_bmp
 * in varying sizes, row orders and encodings, and put_headers fills in the headers of both. The
 * fixture clears the screen to 7, so the tests can tell pixels that were drawn from those left
 * alone. Expected slots come from TitleColours, which is still read after the call has released
 * the picture's colours.
 */
#include "resources/title_bitmap.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "gfx/colour.h"
#include "gfx/context.h"
#include "gfx/draw.h"
#include "gfx/mode.h"
#include "not_a_file.h"
#include "temp_dir.h"

namespace {

// 1078 is the 14-byte file header, the 40-byte information header and 256 colours of 4 bytes. One
// byte a pixel follows, with no padding, as 640 is a multiple of 4.
constexpr size_t FULL_SIZE = 1078 + 640 * 480;

// Colour table entry i is (b, g, r) = (i, 255 - i, i / 2); pixel byte of file row `row`
// and column x is (x + 3 * row) & 0xff.
// The BMP headers of an 8-bit picture: `header` bytes of information header (40, or 124
// for a V5 header), the colour table right after it.
void put_headers(std::vector<uint8_t>& v, int width, int height, int header = 40, int bits = 8,
                 int compression = 0, int colours = 256) {
    v[0] = 'B';
    v[1] = 'M';
    // The file size is taken from the vector, so the pixels must be in place before the headers
    // are written.
    put_le32(v, 2, int64_t(v.size()));
    // Offset of the pixels: 14 + 40 + 1024 = 1078 with the short header, 14 + 124 + 1024 = 1162
    // with a V5 header.
    put_le32(v, 10, 14 + header + 4 * colours);
    put_le32(v, 14, header);
    put_le32(v, 18, width);
    put_le32(v, 22, height);
    put_le16(v, 26, 1);
    put_le16(v, 28, bits);
    put_le32(v, 30, compression);
    put_le32(v, 46, colours);
}

std::vector<uint8_t> make_title(size_t size = FULL_SIZE) {
    std::vector<uint8_t> v(FULL_SIZE);
    put_headers(v, 640, 480);
    for (int i = 0; i < 256; ++i) {
        v[54 + 4 * i] = uint8_t(i);
        v[55 + 4 * i] = uint8_t(255 - i);
        v[56 + 4 * i] = uint8_t(i / 2);
        // The fourth byte of an entry is no colour component; a nonzero value would show up if it
        // were read as one.
        v[57 + 4 * i] = 0xAA;
    }
    for (int row = 0; row < 480; ++row)
        for (int x = 0; x < 640; ++x) v[1078 + size_t(row) * 640 + x] = uint8_t(x + 3 * row);
    // Cutting comes last, so a shortened file still has headers that announce the full picture.
    v.resize(size);
    return v;
}

class TitleBitmap : public TempDirTest {
protected:
    void SetUp() override {
        TempDirTest::SetUp();
        // The mode has to be set before the colour, context and drawing calls below; a failure
        // here ends the set-up at once.
        ASSERT_EQ(gfx::set_mode(gfx::MODE_GRAPHICS, 640, 480), 1);
        gfx::reset_colours();
        gfx::set_context(nullptr);
        gfx::clear_screen(7);
    }
    // The colour shown at screen (x, y).
    static gfx::Rgb shown(int x, int y) { return gfx::palette_entry(gfx::pixel(x, y)); }
};

void expect_rgb(gfx::Rgb c, int r, int g, int b, const char* where) {
    EXPECT_EQ(c.r, r) << where;
    EXPECT_EQ(c.g, g) << where;
    EXPECT_EQ(c.b, b) << where;
}

TEST_F(TitleBitmap, DrawsBottomRowFirstInItsOwnColours) {
    write_file("title.bmp", make_title());
    // A small context is current during the call, yet the checks below want the picture over the
    // whole screen, so the drawing must not be confined to it.
    gfx::Context* sub = gfx::create_subcontext(10, 10, 20, 20, nullptr);
    gfx::set_context(sub);
    ASSERT_EQ(show_title_bitmap(), 1);
    EXPECT_EQ(gfx::current_context(), sub);  // the caller's context comes back
    gfx::set_context(nullptr);
    gfx::destroy_context(sub);
    struct Point {
        int x, y;
    } points[] = {{0, 0}, {639, 0}, {0, 479}, {639, 479}, {17, 300}, {320, 240}};
    for (const Point& p : points) {
        int row = 479 - p.y;  // file rows run bottom to top
        // For (17, 300) the file row is 179, and 17 + 537 = 554 wraps to index 42, which is the
        // colour (21, 213, 42).
        int index = (p.x + 3 * row) & 0xff;
        std::string where = std::to_string(p.x) + "," + std::to_string(p.y);
        EXPECT_EQ(gfx::pixel(p.x, p.y), TitleColours[index]) << where;
        expect_rgb(shown(p.x, p.y), index / 2, 255 - index, index, where.c_str());
    }
    // Every pixel, against the table.
    int wrong = 0;
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x) wrong += gfx::pixel(x, y) != TitleColours[(x + 3 * (479 - y)) & 0xff];
    EXPECT_EQ(wrong, 0);
    // The picture's colours are released for the working palette.
    EXPECT_EQ(gfx::allocated_colours(), 0);
}

// Index of the picture's pixel (x, y), y counted from the top.
uint8_t index_at(int x, int y) { return uint8_t(x * 7 + y * 3); }

// The defaults are a plain bottom-up, uncompressed 640 x 480 picture with the 40-byte header, so a
// case names only what differs.
struct Layout {
    int width = 640, height = 480;
    bool top_down = false, rle = false;
    int header = 40;
};

// An 8-bit picture of `l` with the colour table of make_title and index_at's pixels.
std::vector<uint8_t> make_bmp(const Layout& l) {
    const size_t palette_at = 14 + size_t(l.header), pixels_at = palette_at + 1024;
    std::vector<uint8_t> v(pixels_at);
    for (int i = 0; i < 256; ++i) {
        v[palette_at + 4 * i] = uint8_t(i);
        v[palette_at + 4 * i + 1] = uint8_t(255 - i);
        v[palette_at + 4 * i + 2] = uint8_t(i / 2);
    }
    // Uncompressed rows are padded to a multiple of 4 bytes: a width of 3 takes 4, and 301 would
    // take 304. RLE rows do not use the stride.
    const size_t stride = (size_t(l.width) + 3) & ~size_t(3);
    for (int file_row = 0; file_row < l.height; ++file_row) {
        // y counts from the top of the picture, so in a bottom-up file of 480 rows the first one
        // written is y = 479.
        const int y = l.top_down ? file_row : l.height - 1 - file_row;
        if (!l.rle) {
            for (size_t x = 0; x < stride; ++x) v.push_back(x < size_t(l.width) ? index_at(int(x), y) : 0);
            continue;
        }
        // Runs where neighbours repeat, absolute runs of up to 200 bytes elsewhere.
        int x = 0;
        while (x < l.width) {
            int run = 1;
            while (x + run < l.width && run < 255 && index_at(x + run, y) == index_at(x, y)) ++run;
            // An absolute run must hold at least 3 pixels, because after a 0 byte the values 0, 1
            // and 2 are escapes for end of row, end of picture and a move. One or two leftover
            // pixels are therefore written as encoded runs.
            if (run > 1 || l.width - x < 3) {
                v.push_back(uint8_t(run));
                v.push_back(index_at(x, y));
                x += run;
                continue;
            }
            // A row of 301 pixels is split into absolute runs of 200 and 101.
            const int n = std::min(200, l.width - x);
            v.push_back(0);
            v.push_back(uint8_t(n));
            for (int i = 0; i < n; ++i) v.push_back(index_at(x + i, y));
            // Absolute runs are padded to an even number of bytes, so the run of 101 gets one
            // extra 0 that is not a pixel.
            if (n & 1) v.push_back(0);
            x += n;
        }
        // The pair 0, 0 ends the row.
        v.push_back(0);
        v.push_back(0);
    }
    if (l.rle) {
        // The pair 0, 1 ends the picture, once, after the last row.
        v.push_back(0);
        v.push_back(1);
    }
    // A negative height marks the rows as stored top-down. The call comes last because the headers
    // record the final file size.
    put_headers(v, l.width, l.top_down ? -l.height : l.height, l.header, 8, l.rle ? 1 : 0);
    return v;
}

// The common layouts all show the same picture, centred when smaller than the screen.
TEST_F(TitleBitmap, CommonLayoutsAreShownCentred) {
    const struct Case {
        const char* what;
        Layout layout;
    } cases[] = {
        {"bottom-up", {}},
        {"top-down", {.top_down = true}},
        {"RLE8", {.rle = true}},
        {"a V5 header", {.header = 124}},
        {"320 x 200", {.width = 320, .height = 200}},
        {"an odd width, RLE8", {.width = 301, .height = 77, .rle = true}},
        {"an odd width, top-down", {.width = 3, .height = 1, .top_down = true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        gfx::clear_screen(7);
        write_file("title.bmp", make_bmp(c.layout));
        ASSERT_EQ(show_title_bitmap(), 1);
        // Odd margins round down: 301 x 77 starts at (169, 201), leaving 169 columns on the left
        // and 170 on the right.
        const int w = c.layout.width, h = c.layout.height, x0 = (640 - w) / 2, y0 = (480 - h) / 2;
        int wrong = 0, outside = 0;
        for (int y = 0; y < 480; ++y)
            for (int x = 0; x < 640; ++x) {
                const bool in = x >= x0 && x < x0 + w && y >= y0 && y < y0 + h;
                if (in) wrong += gfx::pixel(x, y) != TitleColours[index_at(x - x0, y - y0)];
                else outside += gfx::pixel(x, y) != 7;
            }
        EXPECT_EQ(wrong, 0);
        EXPECT_EQ(outside, 0) << "only the picture is drawn";
        expect_rgb(shown(x0, y0), index_at(0, 0) / 2, 255 - index_at(0, 0), index_at(0, 0), c.what);
        EXPECT_EQ(gfx::allocated_colours(), 0);
    }
}

// Any other layout is refused, with a line on standard error, and nothing is drawn, as
// for a missing file.
TEST_F(TitleBitmap, OtherLayoutsAreRefusedWithALine) {
    // Each case alters its own copy of this accepted picture, so a refusal can only come from that
    // change.
    const std::vector<uint8_t> good = make_bmp({});
    const struct Case {
        const char* what;
        void (*change)(std::vector<uint8_t>&);
        const char* reason;
    } cases[] = {
        {"no BMP", [](std::vector<uint8_t>& v) { v[0] = 'P'; }, "it is no BMP picture"},
        {"4 bits", [](std::vector<uint8_t>& v) { put_le16(v, 28, 4); }, "it has 4 bits a pixel, not 8"},
        {"24 bits", [](std::vector<uint8_t>& v) { put_le16(v, 28, 24); }, "it has 24 bits a pixel, not 8"},
        {"RLE4", [](std::vector<uint8_t>& v) { put_le32(v, 30, 2); }, "its compression 2 is neither"},
        {"bit fields", [](std::vector<uint8_t>& v) { put_le32(v, 30, 3); }, "its compression 3 is neither"},
        {"too wide", [](std::vector<uint8_t>& v) { put_le32(v, 18, 641); }, "it is 641 x 480 pixels"},
        {"too high", [](std::vector<uint8_t>& v) { put_le32(v, 22, -481); }, "it is 640 x 481 pixels"},
        {"no width", [](std::vector<uint8_t>& v) { put_le32(v, 18, 0); }, "it is 0 x 480 pixels"},
        {"an OS/2 header", [](std::vector<uint8_t>& v) { put_le32(v, 14, 12); }, "no Windows BMP header"},
        {"two planes", [](std::vector<uint8_t>& v) { put_le16(v, 26, 2); }, "it has 2 planes"},
        {"300 colours", [](std::vector<uint8_t>& v) { put_le32(v, 46, 300); }, "it names 300 colours"},
        {"top-down RLE8",
         [](std::vector<uint8_t>& v) {
             // RLE8 and top-down rows are each accepted on their own, as the layouts above show;
             // it is the pair that is refused.
             put_le32(v, 30, 1);
             put_le32(v, 22, -480);
         },
         "an RLE8 picture cannot be stored top-down"},
        {"pixels in the header", [](std::vector<uint8_t>& v) { put_le32(v, 10, 20); },
         "lie before its colour table"},
        {"headers cut", [](std::vector<uint8_t>& v) { v.resize(40); }, "less than a BMP's headers"},
        {"empty", [](std::vector<uint8_t>& v) { v.clear(); }, "less than a BMP's headers"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        gfx::clear_screen(7);
        std::vector<uint8_t> v = good;
        c.change(v);
        write_file("title.bmp", v);
        ::testing::internal::CaptureStderr();
        EXPECT_EQ(show_title_bitmap(), 0);
        const std::string err = ::testing::internal::GetCapturedStderr();
        // rfind with position 0 matches only at the start, so the line must begin with the file
        // name.
        EXPECT_EQ(err.rfind("title.bmp: ", 0), 0u) << err;
        EXPECT_NE(err.find(c.reason), std::string::npos) << err;
        EXPECT_NE(err.find("; no title picture is shown\n"), std::string::npos) << err;
        int changed = 0;
        // Looking at every third row and column still meets any drawn block of 3 x 3 pixels or
        // larger.
        for (int y = 0; y < 480; y += 3)
            for (int x = 0; x < 640; x += 3) changed += gfx::pixel(x, y) != 7;
        EXPECT_EQ(changed, 0);
        EXPECT_EQ(gfx::allocated_colours(), 0);
    }
}

// The file of the data set draws exactly as the fixed offsets always drew it: bottom
// row first from offset 1078, the colour table at 54.
TEST_F(TitleBitmap, TheDataSetsFileDrawsAtItsFixedOffsets) {
    std::vector<uint8_t> bytes;
    {
        std::FILE* f = std::fopen(PLANDEX_DATA_DIR "/title.bmp", "rb");
        ASSERT_NE(f, nullptr);
        bytes.resize(FULL_SIZE);
        // The file must hold at least FULL_SIZE bytes; a shorter one stops the test before
        // anything is drawn.
        ASSERT_EQ(std::fread(bytes.data(), 1, bytes.size(), f), FULL_SIZE);
        std::fclose(f);
    }
    write_file("title.bmp", bytes);
    ASSERT_EQ(show_title_bitmap(), 1);
    int wrong = 0;
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x) {
            const uint8_t index = bytes[1078 + size_t(479 - y) * 640 + size_t(x)];
            // Colour entries are stored blue, green, red, so e[2] is red. Comparing RGB values
            // instead of slots checks the file's own colours without relying on TitleColours.
            const uint8_t* e = &bytes[54 + 4 * size_t(index)];
            const gfx::Rgb c = shown(x, y);
            wrong += c.r != e[2] || c.g != e[1] || c.b != e[0];
        }
    EXPECT_EQ(wrong, 0);
}

TEST_F(TitleBitmap, ShortFilesReadMissingBytesAs255) {
    struct Case {
        // The sizes end inside the colour table, right after it, 5 pixels into the third row, and
        // one pixel before the end. All of them keep the 54 header bytes, unlike the 40-byte file
        // refused above.
        size_t size;
    } cases[] = {{100}, {1078}, {1078 + 640 * 2 + 5}, {FULL_SIZE - 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        gfx::clear_screen(7);
        write_file("title.bmp", make_title(c.size));
        ASSERT_EQ(show_title_bitmap(), 1);
        for (int i = 0; i < 256; ++i) {
            size_t at = 54 + 4 * size_t(i);
            gfx::Rgb c2 = gfx::palette_entry(TitleColours[i]);
            // At 100 bytes, entry 11 starts at 98: blue and green are present, while red at 100 is
            // missing and reads as 255.
            EXPECT_EQ(c2.b, at < c.size ? i : 255) << i;
            EXPECT_EQ(c2.g, at + 1 < c.size ? 255 - i : 255) << i;
            EXPECT_EQ(c2.r, at + 2 < c.size ? i / 2 : 255) << i;
        }
        size_t pixels = c.size > 1078 ? c.size - 1078 : 0;
        int wrong = 0;
        // n counts pixels in file order, so row 0 is the bottom line of the screen. A missing
        // pixel byte reads as index 255 and takes whatever colour that entry has.
        for (size_t n = 0; n < 640 * 480; ++n) {
            int row = int(n / 640), x = int(n % 640);
            int want = n < pixels ? TitleColours[(x + 3 * row) & 0xff] : TitleColours[255];
            wrong += gfx::pixel(x, 479 - row) != want;
        }
        EXPECT_EQ(wrong, 0);
    }
}

TEST_F(TitleBitmap, NoFileDrawsNothing) {
    EXPECT_EQ(show_title_bitmap(), 0);
    HangGuard guard;
    for (NotAFile kind : not_files) {
        ASSERT_TRUE(make_not_a_file("title.bmp", kind));
        EXPECT_EQ(show_title_bitmap(), 0) << describe(kind);
    }
    EXPECT_EQ(show_title_bitmap_from(nullptr), 0);
    // One look at the end covers all the calls above, since the screen is not cleared again after
    // SetUp.
    int changed = 0;
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x) changed += gfx::pixel(x, y) != 7;
    EXPECT_EQ(changed, 0);
    EXPECT_EQ(gfx::allocated_colours(), 0);
}

}  // namespace
