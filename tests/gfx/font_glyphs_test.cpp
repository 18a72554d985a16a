// The committed fonts as the kit draws them: every printable character as the font
// generator means it, and the marks of punctuation legible at their small cells.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "gfx/context.h"
#include "gfx/draw.h"
#include "gfx/font.h"
#include "temp_dir.h"

namespace fs = std::filesystem;

namespace {

// The committed fonts are checked by drawing characters through the kit and reading the pixels
// back as rows of text. One test runs the font generator in a scratch directory and compares its
// table with what is drawn, so a difference can come from the font file or from the drawing. The
// other needs no generator and looks at shapes: it splits the ink into connected groups and tests
// their size and position. Both go through the same list of fonts and share the loading and
// drawing helpers.
const char* const font_files[] = {"pc6x8.fnt", "pc6x14.fnt", "pc8x14.fnt", "draw.fnt", "text8x16.fnt"};

using Bitmap = std::vector<std::string>;  // rows of '#' and '.'

// Character c of the font as the kit draws it: ink '#', paper '.'.
Bitmap drawn(const gfx::Font& font, int c) {
    // The context is exactly one cell large, so the character drawn at 0,0 fills it and pixel
    // positions are also positions in the glyph.
    gfx::Context* ctx = gfx::create_context(font.width, font.height);
    gfx::set_context(ctx);
    gfx::TextOptions o;
    o.font = &font;
    o.fg = 1;
    o.bg = 0;
    gfx::draw_char(c, 0, 0, o);
    Bitmap rows(font.height, std::string(font.width, '.'));
    for (int y = 0; y < font.height; ++y)
        for (int x = 0; x < font.width; ++x)
            if (gfx::pixel(x, y) == 1) rows[y][x] = '#';
    // The context is deselected before it is destroyed, so the kit is not left with a current
    // context that no longer exists.
    gfx::set_context(nullptr);
    gfx::destroy_context(ctx);
    return rows;
}

// The caller owns the font; a failed load shows as an empty pointer, which the tests assert on
// before using it.
std::unique_ptr<gfx::Font> committed(const std::string& name) {
    return std::unique_ptr<gfx::Font>(gfx::load_font(std::string(PLANDEX_DATA_DIR) + "/" + name));
}

// The generator's table: font name -> code -> rows.
using Table = std::map<std::string, std::map<int, Bitmap>>;

// Reads line by line, with "font" and "code" lines setting where the following rows belong. After
// "font draw.fnt" and "code 65", each further line is added as a row of character 65 of that font.
// Rows that come before both are known are dropped, and a file that cannot be opened ends as an
// empty table and false.
bool read_table(const std::string& path, Table* out) {
    std::ifstream in(path);
    std::string line, font;
    int code = -1;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string word;
        words >> word;
        if (word == "font") {
            words >> font;
        } else if (word == "code") {
            words >> code;
        } else if (!font.empty() && code >= 0) {
            (*out)[font][code].push_back(line);
        }
    }
    return !out->empty();
}

// The shell's "command -v" exits with 0 only if it finds the tool, and its output is thrown away.
bool on_path(const std::string& tool) {
    return std::system(("command -v " + tool + " >/dev/null 2>&1").c_str()) == 0;
}

TEST(Fonts, EveryPrintableCharacterIsDrawnAsTheGeneratorMakesIt) {
    // The generator needs python3, pcf2bdf and the X11 misc-fixed fonts (xfonts-base),
    // which the test set-up installs.
    ASSERT_TRUE(on_path("python3") && on_path("pcf2bdf") &&
                fs::exists("/usr/share/fonts/X11/misc/5x8.pcf.gz"))
        << "the font generator's tools are missing: run scripts/setup --tests";
    const TempDir scratch("fonts");
    const fs::path dir = scratch.path();
    ASSERT_FALSE(dir.empty());
    const std::string table_path = (dir / "expected.txt").string();
    // The output goes to the scratch directory, so the committed fonts are compared and not
    // overwritten; the quotes keep paths with spaces in one piece.
    const std::string command = "python3 '" + std::string(PLANDEX_TOOLS_SOURCE_DIR) +
                                "/make_fonts.py' --out '" + dir.string() + "' --table '" + table_path +
                                "' >/dev/null 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    Table table;
    ASSERT_TRUE(read_table(table_path, &table));
    for (const char* name : font_files) {
        SCOPED_TRACE(name);
        const std::unique_ptr<gfx::Font> font = committed(name);
        ASSERT_TRUE(font);
        // Codes 32 to 126 make 95. Indexing a map adds a missing key, so a font absent from the
        // table shows up here with size 0, and the count has to be checked before the loop's own
        // lookups could add entries.
        ASSERT_EQ(table[name].size(), 95u);
        for (int c = 32; c < 127; ++c) {
            const Bitmap& want = table[name][c];
            // Must hold before the rows are put side by side below, where want[y] is read for
            // every row of the font's height.
            ASSERT_EQ(static_cast<int>(want.size()), font->height) << c;
            const Bitmap got = drawn(*font, c);
            if (got == want) continue;
            std::string both;
            for (int y = 0; y < font->height; ++y) both += got[y] + "   " + want[y] + "\n";
            ADD_FAILURE() << "character " << c << " '" << char(c) << "' drawn, then as generated:\n" << both;
        }
    }
}

// The ink of a bitmap in 8-connected groups.
std::vector<std::set<std::pair<int, int>>> ink_groups(const Bitmap& b) {
    // A flood fill from each ink pixel not yet seen. Pixels touching at a corner belong together:
    // ink at (0,0) and (1,1) is one group, while (0,0) and (0,2) with nothing between them are
    // two.
    std::vector<std::set<std::pair<int, int>>> groups;
    std::set<std::pair<int, int>> seen;
    for (int y = 0; y < static_cast<int>(b.size()); ++y)
        for (int x = 0; x < static_cast<int>(b[y].size()); ++x) {
            if (b[y][x] != '#' || seen.count({y, x})) continue;
            std::set<std::pair<int, int>> group;
            std::vector<std::pair<int, int>> stack{{y, x}};
            // Pixels are marked when pushed, not when popped, so none is stacked twice by
            // different neighbours.
            seen.insert({y, x});
            while (!stack.empty()) {
                const auto [cy, cx] = stack.back();
                stack.pop_back();
                group.insert({cy, cx});
                // The 3 x 3 block includes the pixel itself, which is skipped because it is
                // already in seen.
                for (int ny = cy - 1; ny <= cy + 1; ++ny)
                    for (int nx = cx - 1; nx <= cx + 1; ++nx)
                        if (ny >= 0 && ny < static_cast<int>(b.size()) && nx >= 0 &&
                            nx < static_cast<int>(b[ny].size()) && b[ny][nx] == '#' &&
                            !seen.count({ny, nx})) {
                            seen.insert({ny, nx});
                            stack.push_back({ny, nx});
                        }
            }
            groups.push_back(group);
        }
    return groups;
}

// A pixel with ink on all four sides accounts for five pixels, so with the size fixed at 5 the
// group is exactly that cross. A larger plus, with arms of two pixels, has nine and does not
// match.
bool is_small_plus(const std::set<std::pair<int, int>>& g) {
    if (g.size() != 5) return false;
    for (const auto& [y, x] : g)
        if (g.count({y - 1, x}) && g.count({y + 1, x}) && g.count({y, x - 1}) && g.count({y, x + 1}))
            return true;
    return false;
}

// Searches from the bottom up and gives -1 for a bitmap without ink.
int lowest_ink_row(const Bitmap& b) {
    for (int y = static_cast<int>(b.size()) - 1; y >= 0; --y)
        if (b[y].find('#') != std::string::npos) return y;
    return -1;
}

TEST(Fonts, TheFullStopIsADotOnTheBaselineAndNoMarkIsASmallCross) {
    for (const char* name : font_files) {
        SCOPED_TRACE(name);
        const std::unique_ptr<gfx::Font> font = committed(name);
        ASSERT_TRUE(font);
        const Bitmap stop = drawn(*font, '.');
        const auto groups = ink_groups(stop);
        ASSERT_EQ(groups.size(), 1u) << "one dot";
        // The starting values lie outside the cell, so the first pixel replaces all four.
        int top = 99, bottom = -1, left = 99, right = -1;
        for (const auto& [y, x] : groups[0]) {
            top = std::min(top, y), bottom = std::max(bottom, y);
            left = std::min(left, x), right = std::max(right, x);
        }
        // Four pixels whose rows and columns each differ by at most 1 can only be a full 2 x 2
        // square; the size or the extents alone would let other shapes pass.
        EXPECT_EQ(groups[0].size(), 4u);
        EXPECT_EQ(bottom - top, 1) << "a square of 2 x 2";
        EXPECT_EQ(right - left, 1) << "a square of 2 x 2";
        // It rests where the letters without descenders end.
        EXPECT_EQ(bottom, lowest_ink_row(drawn(*font, 'a')));
        EXPECT_EQ(bottom, lowest_ink_row(drawn(*font, 'x')));
        // Starts after the space, which has no mark to check. The plus sign is in the range too,
        // so it must be drawn larger than a cross of five pixels.
        for (int c = 33; c < 127; ++c)
            for (const auto& g : ink_groups(drawn(*font, c)))
                EXPECT_FALSE(is_small_plus(g)) << "character '" << char(c) << "' holds a small cross";
    }
}

}  // namespace
