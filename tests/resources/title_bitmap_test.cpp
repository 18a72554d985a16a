#include "resources/title_bitmap.h"

#include <cstring>

#include "gfx/colour.h"
#include "gfx/context.h"
#include "gfx/draw.h"
#include "gfx/mode.h"
#include "not_a_file.h"
#include "temp_dir.h"

namespace {

constexpr size_t FULL_SIZE = 1078 + 640 * 480;

// Colour table entry i is (b, g, r) = (i, 255 - i, i / 2); pixel byte of file row `row`
// and column x is (x + 3 * row) & 0xff.
std::vector<uint8_t> make_title(size_t size = FULL_SIZE) {
    std::vector<uint8_t> v(FULL_SIZE);
    v[0] = 'B';
    v[1] = 'M';
    for (int i = 0; i < 256; ++i) {
        v[54 + 4 * i] = uint8_t(i);
        v[55 + 4 * i] = uint8_t(255 - i);
        v[56 + 4 * i] = uint8_t(i / 2);
        v[57 + 4 * i] = 0xAA;
    }
    for (int row = 0; row < 480; ++row)
        for (int x = 0; x < 640; ++x) v[1078 + size_t(row) * 640 + x] = uint8_t(x + 3 * row);
    v.resize(size);
    return v;
}

class TitleBitmap : public TempDirTest {
protected:
    void SetUp() override {
        TempDirTest::SetUp();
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

TEST_F(TitleBitmap, HeaderIsNotRead) {
    std::vector<uint8_t> plain = make_title();
    std::vector<uint8_t> top_down = plain, four_bit = plain, garbage = plain;
    put_le32(top_down, 22, -480);  // height
    put_le16(four_bit, 28, 4);     // bits per pixel
    put_le32(four_bit, 30, 2);     // compression
    for (int i = 0; i < 54; ++i) garbage[i] = uint8_t(0xC3 ^ i);
    write_file("title.bmp", plain);
    ASSERT_EQ(show_title_bitmap(), 1);
    gfx::Frame reference = *gfx::screen()->frame;
    struct Case {
        const char* label;
        std::vector<uint8_t>* bytes;
    } cases[] = {{"top-down", &top_down}, {"4-bit compressed", &four_bit}, {"garbage", &garbage}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        gfx::clear_screen(7);
        write_file("title.bmp", *c.bytes);
        ASSERT_EQ(show_title_bitmap(), 1);
        EXPECT_TRUE(gfx::screen()->frame->pixels == reference.pixels);
    }
}

TEST_F(TitleBitmap, ShortFilesReadMissingBytesAs255) {
    struct Case {
        size_t size;
    } cases[] = {{100}, {0}, {1078}, {1078 + 640 * 2 + 5}, {FULL_SIZE - 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        gfx::clear_screen(7);
        write_file("title.bmp", make_title(c.size));
        ASSERT_EQ(show_title_bitmap(), 1);
        for (int i = 0; i < 256; ++i) {
            size_t at = 54 + 4 * size_t(i);
            gfx::Rgb c2 = gfx::palette_entry(TitleColours[i]);
            EXPECT_EQ(c2.b, at < c.size ? i : 255) << i;
            EXPECT_EQ(c2.g, at + 1 < c.size ? 255 - i : 255) << i;
            EXPECT_EQ(c2.r, at + 2 < c.size ? i / 2 : 255) << i;
        }
        size_t pixels = c.size > 1078 ? c.size - 1078 : 0;
        int wrong = 0;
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
    int changed = 0;
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x) changed += gfx::pixel(x, y) != 7;
    EXPECT_EQ(changed, 0);
    EXPECT_EQ(gfx::allocated_colours(), 0);
}

}  // namespace
