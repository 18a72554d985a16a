// The symbol shapes, marks, grid and crosses, drawn on the screen of a headless mode with an
// identity colour table, so every pixel shows the palette index that drew it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shell/screen_globals.h"
#include "gfx/colour.h"
#include "gfx/context.h"
#include "gfx/draw.h"
#include "gfx/font.h"
#include "gfx/mode.h"
#include "mapview/tile_symbols.h"
#include "resources/colour_table.h"

namespace {

constexpr int BG = 250;  // what the screen holds before a shape is drawn
constexpr int A = 10, B = 20;

struct Rect {
    int x1, y1, x2, y2;
};

class Symbols : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(gfx::set_mode(gfx::MODE_GRAPHICS, 640, 480, 256), 1);
        for (int i = 0; i < 256; ++i) ColourTable[i] = i;
        gfx::set_context(nullptr);
        gfx::clear_context(BG);
    }
    static int at(int x, int y) {
        gfx::set_context(nullptr);
        return gfx::pixel(x, y);
    }
    // Pixels that are not the background, within (0, 0)-(w-1, h-1).
    static int changed(int w = 640, int h = 480) {
        int n = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) n += at(x, y) != BG;
        return n;
    }
    // The bounding box of the pixels of colour c, or {-1...} when there are none.
    static Rect bounds(int c) {
        Rect r{10000, 10000, -1, -1};
        for (int y = 0; y < 480; ++y)
            for (int x = 0; x < 640; ++x)
                if (at(x, y) == c) {
                    r.x1 = std::min(r.x1, x);
                    r.y1 = std::min(r.y1, y);
                    r.x2 = std::max(r.x2, x);
                    r.y2 = std::max(r.y2, y);
                }
        return r;
    }
    static int count(int c) {
        int n = 0;
        for (int y = 0; y < 480; ++y)
            for (int x = 0; x < 640; ++x) n += at(x, y) == c;
        return n;
    }
    // Every pixel of colour c lies in r, and r is full of c.
    static void expect_filled(int c, Rect r, const std::string& what) {
        const Rect b = bounds(c);
        EXPECT_EQ(b.x1, r.x1) << what;
        EXPECT_EQ(b.y1, r.y1) << what;
        EXPECT_EQ(b.x2, r.x2) << what;
        EXPECT_EQ(b.y2, r.y2) << what;
        EXPECT_EQ(count(c), (r.x2 - r.x1 + 1) * (r.y2 - r.y1 + 1)) << what;
    }
};

TEST_F(Symbols, NumbersWithoutAShapeDrawNothing) {
    std::vector<int> none = {0, 256, 256 + 53, -256};
    for (int s = 53; s <= 63; ++s) none.push_back(s);
    for (int s = 66; s <= 255; ++s) none.push_back(s);
    for (int size : {3, 16, 200})
        for (int s : none) {
            draw_symbol(s, 0, 0, A, B, size);
            ASSERT_EQ(changed(size + 1, size + 1), 0) << "symbol " << s << " size " << size;
        }
}

TEST_F(Symbols, NumbersAreTakenModulo256) {
    draw_symbol(256 + 1, 1, 1, A, B, 10);
    expect_filled(A, {11, 11, 19, 19}, "257 is symbol 1");
}

// Symbol 2: the frame in B from size 6 up, the inner rectangle in A; at the smallest sizes
// the inset corners cross and the fill stays inside the cell's edge.
TEST_F(Symbols, FramedSquareAtEachSize) {
    struct Case {
        int size;
        Rect a;       // the A part
        int b_count;  // pixels left in B
    } cases[] = {
        {3, {1, 1, 2, 2}, 0},       // x0+3 .. x1-3 crosses: the cell's inside
        {5, {2, 2, 3, 3}, 0},       // no frame below 6
        {6, {3, 3, 3, 3}, 25 - 1},  // frame 1..5, inside one pixel
        {7, {3, 3, 4, 4}, 36 - 4}, {200, {3, 3, 197, 197}, 199 * 199 - 195 * 195},
    };
    for (const Case& c : cases) {
        SetUp();
        draw_symbol(2, 0, 0, A, B, c.size);
        const std::string what = "size " + std::to_string(c.size);
        expect_filled(A, c.a, what);
        EXPECT_EQ(count(B), c.b_count) << what;
        if (c.b_count) {
            const Rect b = bounds(B);
            EXPECT_EQ(b.x1, 1) << what;
            EXPECT_EQ(b.x2, c.size - 1) << what;
        }
        EXPECT_EQ(at(0, 0), BG) << what << ": the grid corner stays";
        EXPECT_EQ(at(c.size, c.size), BG) << what << ": the next cell stays";
    }
}

// Symbol 4: the frame in B from size 7 up on (x0+t)..(x1-t), the inside one pixel in.
TEST_F(Symbols, InnerFramedSquareAtEachSize) {
    struct Case {
        int size;
        Rect a;
        Rect b_box;  // bounding box of B, x1 < 0 for none
    } cases[] = {
        {3, {1, 1, 2, 2}, {-1, 0, 0, 0}},  // t = 1: crossed corners, the centre only
        {5, {2, 2, 3, 3}, {-1, 0, 0, 0}},  // t = 1: (2..3) after the swap
        {6, {3, 3, 3, 3}, {-1, 0, 0, 0}},  // t = 2: 3..3
        {7, {3, 3, 4, 4}, {2, 2, 5, 5}},   // t = 2
        {200, {67, 67, 133, 133}, {66, 66, 134, 134}},
    };
    for (const Case& c : cases) {
        SetUp();
        draw_symbol(4, 0, 0, A, B, c.size);
        const std::string what = "size " + std::to_string(c.size);
        expect_filled(A, c.a, what);
        if (c.b_box.x1 < 0) {
            EXPECT_EQ(count(B), 0) << what;
        } else {
            const Rect b = bounds(B);
            EXPECT_EQ(b.x1, c.b_box.x1) << what;
            EXPECT_EQ(b.y1, c.b_box.y1) << what;
            EXPECT_EQ(b.x2, c.b_box.x2) << what;
            EXPECT_EQ(b.y2, c.b_box.y2) << what;
        }
    }
}

// Symbol 24: t rows of a triangle from the apex (x0+h, y0+t) in A; from size 7 three
// lines in colour 69; B is never used.
TEST_F(Symbols, TriangleAtEachSize) {
    struct Case {
        int size;
        int a_count;  // pixels of the triangle left in A
        bool inner;
    } cases[] = {
        {3, 1, false},                        // t = 1: one pixel
        {5, 1, false}, {6, 4, false},         // t = 2: rows of 1 and 3
        {7, 4, true},  {200, 66 * 66, true},  // t = 66: rows of 1, 3, ... 131 less what the lines cover
    };
    for (const Case& c : cases) {
        SetUp();
        draw_symbol(24, 0, 0, A, B, c.size);
        const std::string what = "size " + std::to_string(c.size);
        EXPECT_EQ(count(B), 0) << what;
        const int t = c.size / 3, h = c.size / 2;
        EXPECT_EQ(at(h, t) == A || at(h, t) == 69, true) << what << ": the apex";
        if (c.inner) {
            EXPECT_GT(count(69), 0) << what;
            EXPECT_EQ(count(A) + count(69) >= c.a_count, true) << what;
        } else {
            EXPECT_EQ(count(69), 0) << what;
            EXPECT_EQ(count(A), c.a_count) << what;
        }
        if (!c.inner) {
            const Rect a = bounds(A);
            EXPECT_EQ(a.y1, t) << what;
            EXPECT_EQ(a.y2, 2 * t - 1) << what;
        }
    }
    // At 200 the triangle's last row runs from cx - 65 to cx + 65.
    EXPECT_EQ(at(100 - 65, 66 + 65), A);
    EXPECT_EQ(at(100 + 65, 66 + 65), A);
    EXPECT_EQ(at(100 - 66, 66 + 65), BG);
}

TEST_F(Symbols, SolidAndHalfShapes) {
    struct Case {
        int symbol;
        Rect a, b;  // b.x1 < 0: no B
    } cases[] = {
        {1, {1, 1, 9, 9}, {-1, 0, 0, 0}},  {3, {3, 3, 7, 7}, {-1, 0, 0, 0}},
        {11, {1, 3, 9, 6}, {-1, 0, 0, 0}}, {12, {3, 1, 6, 9}, {-1, 0, 0, 0}},
        {7, {1, 1, 9, 4}, {1, 5, 9, 9}},  // B overwrites the shared row y0+h
        {8, {1, 1, 4, 9}, {5, 1, 9, 9}},
    };
    for (const Case& c : cases) {
        SetUp();
        draw_symbol(c.symbol, 0, 0, A, B, 10);
        const std::string what = "symbol " + std::to_string(c.symbol);
        expect_filled(A, c.a, what);
        if (c.b.x1 >= 0) expect_filled(B, c.b, what);
        else EXPECT_EQ(count(B), 0) << what;
    }
}

TEST_F(Symbols, SecondSymbolWithSwappedColoursOverTheFirst) {
    // An entry of symbol 1 in colour A with symbol2 12: a square in A with a bar in B.
    draw_symbol(1, 0, 0, A, B, 12);
    draw_symbol(12, 0, 0, B, A, 12);
    expect_filled(B, {4, 1, 8, 11}, "the bar");
    EXPECT_EQ(count(A), 11 * 11 - 5 * 11);
}

TEST_F(Symbols, SwitchesUseTheirFixedColours) {
    // size 15: t = 5, f = 3.
    struct Case {
        int symbol;
        int fixed;
        Rect knob;
        bool square;
    } cases[] = {
        {20, 69, {5, 3, 10, 6}, true},
        {21, 28, {5, 9, 10, 12}, true},
        {22, 69, {5, 3, 10, 6}, false},
        {23, 28, {5, 9, 10, 12}, false},
    };
    for (const Case& c : cases) {
        SetUp();
        draw_symbol(c.symbol, 0, 0, A, B, 15);
        const std::string what = "symbol " + std::to_string(c.symbol);
        expect_filled(c.fixed, c.knob, what);
        EXPECT_EQ(at(7, 1), B) << what << ": the bar is in the second colour";
        EXPECT_EQ(at(1, 1), c.square ? A : BG) << what;
    }
    // At size 3 f is 0: the knob would lie on the grid row and is not drawn there.
    SetUp();
    draw_symbol(22, 0, 0, A, B, 3);
    EXPECT_EQ(count(69), 0);
    EXPECT_EQ(at(1, 0), BG);
}

TEST_F(Symbols, InnerSquaresKeepTheirOwnBounds) {
    // Size 10, t = 3: symbol 65 runs to x1 - t = 7, symbol 16 to x0 + 2t = 6.
    draw_symbol(65, 0, 0, A, B, 10);
    Rect r = bounds(A);
    EXPECT_EQ(r.x1, 3);
    EXPECT_EQ(r.x2, 7);
    SetUp();
    draw_symbol(16, 0, 0, A, B, 10);
    r = bounds(A);
    EXPECT_EQ(r.x1, 3);
    EXPECT_EQ(r.x2, 6);
    EXPECT_EQ(r.y2, 6);
}

TEST_F(Symbols, OutlinesCrossesAndGrids) {
    draw_symbol(64, 0, 0, A, B, 10);
    EXPECT_EQ(count(A), 4 * 8);
    EXPECT_EQ(at(5, 5), BG);
    SetUp();
    draw_symbol(13, 0, 0, A, B, 10);
    EXPECT_EQ(at(5, 5), A) << "the diagonals cross in the middle";
    EXPECT_EQ(at(1, 9), A);
    SetUp();
    draw_cross_figure(1, 0, 0, 10, A);
    EXPECT_EQ(at(1, 5), A) << "boxed";
    SetUp();
    draw_cross_figure(0, 0, 0, 10, A);
    EXPECT_EQ(at(1, 5), BG) << "open";
    EXPECT_EQ(at(2, 2), A) << "from (x0+f, y0+f)";
    EXPECT_EQ(at(8, 8), A);
    SetUp();
    draw_symbol(25, 0, 0, A, B, 12);  // q = 3
    for (int k = 1; k <= 3; ++k) {
        EXPECT_EQ(at(3 * k, 6), A) << "vertical line " << k;
        EXPECT_EQ(at(6, 3 * k), A) << "horizontal line " << k;
    }
}

TEST_F(Symbols, ArrowsPointFromTheirTip) {
    // Size 21: L = T = 1, R = B = 20, W = H = 19, MX = MY = 10, QL = QT = 5, QR = QB = 16.
    struct Case {
        int symbol;
        std::vector<std::pair<int, int>> points;
    } cases[] = {
        {32, {{10, 1}, {10, 20}, {5, 5}, {16, 5}}},
        {34, {{20, 10}, {1, 10}, {16, 5}, {16, 16}}},
        {36, {{10, 20}, {10, 1}, {16, 16}, {5, 16}}},
        {38, {{1, 10}, {20, 10}, {5, 16}, {5, 5}}},
        {33, {{16, 5}, {5, 16}, {16, 10}, {10, 5}}},
        {41, {{10, 1}, {10, 20}, {5, 5}, {16, 16}}},
        {42, {{1, 10}, {20, 10}, {16, 5}, {5, 16}}},
        // a_k = b_k = 1 + 3k
        {40,
         {{1, 10},
          {20, 10},
          {10, 1},
          {10, 20},
          {4, 7},
          {4, 10},
          {13, 7},
          {13, 10},
          {7, 4},
          {10, 4},
          {7, 13},
          {10, 13}}},
    };
    for (const Case& c : cases) {
        SetUp();
        draw_symbol(c.symbol, 0, 0, A, B, 21);
        for (auto [x, y] : c.points)
            EXPECT_EQ(at(x, y), A) << "symbol " << c.symbol << " at " << x << "," << y;
        EXPECT_EQ(count(B), 0);
    }
}

TEST_F(Symbols, PatternSquaresAreAnchoredToTheScreen) {
    // Pattern 2 (vertical stripes, F0): set bits in B where screen x % 8 < 4.
    draw_symbol(44, 1, 1, A, B, 16);  // cell 16..32
    for (int x = 18; x <= 30; ++x) {  // inside the outline
        const int expect = (x % 8) < 4 ? B : A;
        EXPECT_EQ(at(x, 20), expect) << x;
    }
    EXPECT_EQ(at(17, 17), A) << "the outline in A";
    // Pattern 3 on the inner square: rows by screen y % 8.
    SetUp();
    draw_symbol(50, 0, 0, A, B, 30);  // t = 10: 10..20
    EXPECT_EQ(at(15, 11), B);
    EXPECT_EQ(at(15, 13), A);
    EXPECT_EQ(at(15, 16), B);
    EXPECT_EQ(at(21, 15), BG);
}

TEST_F(Symbols, EveryShapeStaysInItsCell) {
    for (int size : {3, 4, 5, 6, 7, 8, 16, 33}) {
        for (int s = 1; s < SYMBOL_COUNT; ++s) {
            SetUp();
            draw_symbol(s, 2, 2, A, B, size);
            const int x0 = 2 * size, x1 = x0 + size;
            int outside = 0;
            for (int y = 0; y < 5 * size && y < 480; ++y)
                for (int x = 0; x < 5 * size && x < 640; ++x) {
                    const bool inside = x > x0 && x < x1 && y > x0 && y < x1;
                    if (!inside && at(x, y) != BG) ++outside;
                }
            EXPECT_EQ(outside, 0) << "symbol " << s << " size " << size;
        }
    }
}

TEST_F(Symbols, MarkIsADotUpToSizeFour) {
    // t = 1: (x0+1, y0+1)-(x0+2, y0+2), corners inclusive, fills the cell's inside.
    draw_mark(0, 0, 3, 'A', 69);
    expect_filled(69, {1, 1, 2, 2}, "size 3");
    SetUp();
    draw_mark(1, 1, 4, 'A', 69);
    expect_filled(69, {5, 5, 6, 6}, "size 4");
}

class Marks : public Symbols {
protected:
    void SetUp() override {
        Symbols::SetUp();
        // A 4 x 4 font whose glyph 'X' is all set.
        font_.width = 4;
        font_.height = 4;
        font_.glyph_count = 256;
        font_.bytes_per_row = 1;
        font_.bitmaps.assign(256 * 4, 0);
        for (int r = 0; r < 4; ++r) font_.bitmaps['X' * 4 + r] = 0xF0;
        font_.bitmaps['I' * 4 + 1] = 0x60;
        draw_text_options.font = &font_;
        draw_text_options.x_align = gfx::ALIGN_CENTER;
        draw_text_options.y_align = gfx::ALIGN_CENTER;
    }
    void TearDown() override { draw_text_options.font = nullptr; }
    gfx::Font font_;
};

TEST_F(Marks, CharacterFromSizeFiveMagnifiedAndOred) {
    // Size 5 is not above height + 1: magnification 1, a 4 x 4 glyph centred on (2, 2).
    gfx::filled_box(0, 0, 39, 39, 0);
    draw_mark(0, 0, 5, 'X', 0x21);
    expect_filled(0x21, {0, 0, 3, 3}, "size 5");
    // Size 20: magnification 5, 20 x 20 centred on (10, 10); ORed over what is there.
    SetUp();
    gfx::filled_box(0, 0, 39, 39, 0x02);
    draw_mark(0, 0, 20, 'X', 0x21);
    expect_filled(0x23, {0, 0, 19, 19}, "size 20, OR over colour 2");
    // Clear glyph bits OR colour 0: the cell keeps what it had.
    SetUp();
    gfx::filled_box(0, 0, 39, 39, 0x02);
    draw_mark(0, 0, 20, 'I', 0x21);
    EXPECT_EQ(at(0, 0), 0x02);
    EXPECT_EQ(at(5, 5), 0x23);
}

TEST_F(Symbols, GridCoversTheMapToItsEnd) {
    // From (120, 125) at size 4: 8 columns, 3 rows of cells.
    draw_grid(120, 125, 4, 12);
    const int w = 8 * 4, g = 3 * 4;
    EXPECT_EQ(at(0, 0), 12);
    EXPECT_EQ(at(4, 2), 12);
    EXPECT_EQ(at(2, 4), 12);
    EXPECT_EQ(at(2, 2), BG);
    EXPECT_EQ(at(w, 2), 24) << "the right edge";
    EXPECT_EQ(at(2, g), 24) << "the bottom edge";
    EXPECT_EQ(at(w + 1, 2), BG);
    EXPECT_EQ(at(2, g + 1), BG);
    EXPECT_EQ(at(w, g), 24);
}

}  // namespace
