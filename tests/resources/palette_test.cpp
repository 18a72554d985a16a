/*
 * Loads palette files through load_palette and checks the 256 colours that result, including the
 * fallback for a file that is absent or unreadable. The fixture empties the colour kit and fills
 * ColourTable with a marker before each test. Checks then go through both: a table entry gives a
 * slot, and gfx::palette_entry gives that slot's RGB value.
 */
#include "resources/palette.h"

#include "gfx/colour.h"
#include "resources/colour_table.h"
#include "not_a_file.h"
#include "temp_dir.h"

namespace {

class Palette : public TempDirTest {
protected:
    void SetUp() override {
        TempDirTest::SetUp();
        gfx::reset_colours();
        // 77 is neither 0 nor a slot of the fixed colours, so an entry that load_palette leaves
        // alone fails the checks below.
        for (int32_t& c : ColourTable) c = 77;
    }
    static void expect_rgb(int index, int r, int g, int b) {
        gfx::Rgb c = gfx::palette_entry(ColourTable[index]);
        EXPECT_EQ(c.r, r) << "index " << index;
        EXPECT_EQ(c.g, g) << "index " << index;
        EXPECT_EQ(c.b, b) << "index " << index;
    }
};

TEST_F(Palette, FullFileGivesEveryIndexItsColour) {
    std::vector<uint8_t> bytes;
    for (int i = 0; i < 256; ++i) {
        bytes.push_back(uint8_t(i));
        bytes.push_back(uint8_t(255 - i));
        // The product wraps at 256: i = 37 gives 259, stored as 3.
        bytes.push_back(uint8_t(i * 7));
    }
    bytes.resize(800, 9);  // bytes past 768 are not read
    write_file("palette.def", bytes);
    load_palette();
    for (int i = 0; i < 256; ++i) expect_rgb(i, i, 255 - i, uint8_t(i * 7));
    EXPECT_EQ(gfx::allocated_colours(), 256);
}

TEST_F(Palette, ShortFilesReadMissingComponentsAs255) {
    struct Case {
        size_t size;
    } cases[] = {{0}, {1}, {10}, {767}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        // Colours allocated for the previous size must not take up slots in this case.
        gfx::reset_colours();
        std::vector<uint8_t> bytes(c.size);
        for (size_t i = 0; i < c.size; ++i) bytes[i] = uint8_t(i % 200);
        write_file("palette.def", bytes);
        load_palette();
        for (int i = 0; i < 256; ++i) {
            int rgb[3];
            for (int k = 0; k < 3; ++k) {
                // With 10 bytes, entry 3 takes red from byte 9 and reads 255 for green and blue;
                // with 767, only the last blue is missing.
                size_t at = size_t(3 * i + k);
                rgb[k] = at < c.size ? int(at % 200) : 255;
            }
            expect_rgb(i, rgb[0], rgb[1], rgb[2]);
        }
    }
}

TEST_F(Palette, MissingFileGivesTheFixedColoursInOrder) {
    load_palette();
    struct Fixed {
        int index, r, g, b;
    } fixed[] = {
        {0, 0, 0, 0},        {48, 255, 0, 0},     {159, 0, 0, 255},   {255, 255, 0, 255},
        {90, 0, 255, 0},     {69, 255, 255, 0},   {40, 0, 255, 255},  {1, 255, 255, 255},
        {17, 200, 200, 200}, {24, 100, 100, 100}, {195, 200, 100, 0},
    };
    bool is_fixed[256] = {};
    int slot = 0;
    for (const Fixed& f : fixed) {
        expect_rgb(f.index, f.r, f.g, f.b);
        // Allocated in the table's order from a fresh kit: slots 0, 1, 2, ...
        EXPECT_EQ(ColourTable[f.index], slot++) << f.index;
        is_fixed[f.index] = true;
    }
    for (int i = 0; i < 256; ++i) {
        if (!is_fixed[i]) {
            EXPECT_EQ(ColourTable[i], 0) << i;
        }
    }
    EXPECT_EQ(ColourTable[155], 0);
    EXPECT_EQ(gfx::allocated_colours(), 11);
}

TEST_F(Palette, UnreadableFileCountsAsMissing) {
    HangGuard guard;
    for (NotAFile kind : not_files) {
        SCOPED_TRACE(describe(kind));
        ASSERT_TRUE(make_not_a_file("palette.def", kind));
        gfx::reset_colours();
        load_palette();
        expect_rgb(48, 255, 0, 0);
        EXPECT_EQ(ColourTable[155], 0);
        EXPECT_EQ(gfx::allocated_colours(), 11);
    }
    // A null path gives the fixed colours too. The kit is not reset here, so only the RGB value is
    // checked.
    load_palette_from(nullptr);
    expect_rgb(195, 200, 100, 0);
}

}  // namespace
