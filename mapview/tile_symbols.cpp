/*
 * Draws what a map cell can show in the current context: numbered shapes, a single character,
 * crosses, and the grid lines between cells. Column, row and cell size become a Cell, whose box
 * and rounded fractions the shape helpers share, and palette indexes become colours through
 * ColourTable. CellClip cuts shapes and crosses to the cell's inside while they are drawn.
 * Character marks are not cut, so marks_stay_inside tells a caller whether one can cross into the
 * neighbouring cells.
 */
#include "mapview/tile_symbols.h"

#include <algorithm>

#include "shell/screen_globals.h"
#include "gfx/colour.h"
#include "gfx/draw.h"
#include "gfx/font.h"
#include "resources/colour_table.h"

namespace {

int colour(int index) { return ColourTable[index & 0xff]; }

// The box of one cell and the lengths the shapes are measured in.
struct Cell {
    // The edges lie on the grid lines, and x1 is also x0 of the next cell. A shape may paint x0 +
    // 1 to x1 - 1, so size - 1 pixels each way.
    int x0, y0, x1, y1;
    int size;
    // A third, quarter, fifth and half of size, rounded down: 6, 5, 4 and 10 at size 20, but 1, 0,
    // 0 and 1 at size 3.
    int t, q, f, h;
};

Cell cell_box(int column, int row, int size) {
    Cell c;
    c.size = size;
    c.x0 = column * size;
    c.y0 = row * size;
    c.x1 = c.x0 + size;
    c.y1 = c.y0 + size;
    c.t = size / 3;
    c.q = size / 4;
    c.f = size / 5;
    c.h = size / 2;
    return c;
}

// While a shape is drawn the context's clip box is narrowed to the cell's inside: at the
// smallest sizes several shapes reach x0 or x1 (lines at x0 + q with q = 0, the open cross
// from corner to corner) and would paint over the grid and the neighbouring cells.
class CellClip {
public:
    explicit CellClip(const Cell& c) : context_(gfx::current_context()) {
        saved_[0] = context_->clip_x1;
        saved_[1] = context_->clip_y1;
        saved_[2] = context_->clip_x2;
        saved_[3] = context_->clip_y2;
        // Cell coordinates are relative to the context while the clip box includes its offset,
        // hence the addition. The caller's clip is only ever narrowed: with size 10, column 2 and
        // x_offset 4 the cell spans 20 to 30 and the clip 25 to 33, unless it was tighter already.
        context_->clip_x1 = std::max(saved_[0], c.x0 + 1 + context_->x_offset);
        context_->clip_y1 = std::max(saved_[1], c.y0 + 1 + context_->y_offset);
        context_->clip_x2 = std::min(saved_[2], c.x1 - 1 + context_->x_offset);
        context_->clip_y2 = std::min(saved_[3], c.y1 - 1 + context_->y_offset);
    }
    ~CellClip() {
        context_->clip_x1 = saved_[0];
        context_->clip_y1 = saved_[1];
        context_->clip_x2 = saved_[2];
        context_->clip_y2 = saved_[3];
    }
    CellClip(const CellClip&) = delete;
    CellClip& operator=(const CellClip&) = delete;

private:
    gfx::Context* context_;
    int saved_[4];
};

// Filled rectangles are kept inside the cell's edge: at the smallest sizes the inset
// corners cross over, and the kit would then fill across the grid lines into the
// neighbouring cells.
void fill(const Cell& c, int xa, int ya, int xb, int yb, int col) {
    // With an inset of 3 at size 3 the corners arrive as x0 + 3 and x0; swapped and clamped they
    // give x0 + 1 to x0 + 2, the whole inside.
    if (xa > xb) std::swap(xa, xb);
    if (ya > yb) std::swap(ya, yb);
    xa = std::max(xa, c.x0 + 1);
    ya = std::max(ya, c.y0 + 1);
    xb = std::min(xb, c.x1 - 1);
    yb = std::min(yb, c.y1 - 1);
    if (xa > xb || ya > yb) return;
    gfx::filled_box(xa, ya, xb, yb, col);
}

void full_square(const Cell& c, int col) { fill(c, c.x0 + 1, c.y0 + 1, c.x1 - 1, c.y1 - 1, col); }

void vertical_bar(const Cell& c, int col) {
    fill(c, c.x0 + c.t, c.y0 + 1, c.x0 + 2 * c.t, c.y0 + c.size - 1, col);
}

void full_outline(const Cell& c, int col) { gfx::box(c.x0 + 1, c.y0 + 1, c.x1 - 1, c.y1 - 1, col); }

// At size 20 the lines stand at x0 + 5, 10 and 15. Below size 4, q is 0 and all three fall on x0,
// where the clip box hides them.
void full_vertical_lines(const Cell& c, int col) {
    for (int k = 1; k <= 3; ++k) gfx::line(c.x0 + k * c.q, c.y0 + 1, c.x0 + k * c.q, c.y1 - 1, col);
}

void full_horizontal_lines(const Cell& c, int col) {
    for (int k = 1; k <= 3; ++k) gfx::line(c.x0 + 1, c.y0 + k * c.q, c.x1 - 1, c.y0 + k * c.q, col);
}

// The inner square of 16, 17 and 26 runs to x0 + 2t, not to x1 - t like the others.
void small_inner_outline(const Cell& c, int col) {
    gfx::box(c.x0 + c.t, c.y0 + c.t, c.x0 + 2 * c.t, c.y0 + 2 * c.t, col);
}

void small_inner_vertical_lines(const Cell& c, int col) {
    // At size 24, t is 8 and r is 2, giving lines at x0 + 10, 12 and 14. Below size 12, r is 0 and
    // the lines merge with the square's left side.
    const int r = c.t / 4;
    for (int k = 1; k <= 3; ++k)
        gfx::line(c.x0 + c.t + k * r, c.y0 + c.t, c.x0 + c.t + k * r, c.y0 + 2 * c.t, col);
}

void small_inner_horizontal_lines(const Cell& c, int col) {
    const int r = c.t / 4;
    for (int k = 1; k <= 3; ++k)
        gfx::line(c.x0 + c.t, c.y0 + c.t + k * r, c.x0 + 2 * c.t, c.y0 + c.t + k * r, col);
}

void keyhole(const Cell& c, int a, int b) {
    full_square(c, a);
    gfx::circle(c.x0 + c.h, c.y0 + c.h, c.size / 6, b);
    fill(c, c.x0 + c.t, c.y0 + c.h, c.x0 + 2 * c.t, c.y1 - 1, b);
}

void triangle(const Cell& c, int a) {
    const int cx = c.x0 + c.h, ty = c.y0 + c.t, t = c.t;
    // Each row is two pixels wider than the one above: at size 30 the ten rows run from y0 + 10 to
    // y0 + 19 and grow from 1 to 19 pixels.
    for (int i = 0; i < t; ++i) gfx::line(cx - i, ty + i, cx + i, ty + i, a);
    if (c.size > 6) {
        const int u = t / 5, mark = colour(69);
        gfx::line(cx, ty + u / 2, cx, ty + t / 2 - u / 4, mark);
        gfx::line(cx - t + u, ty + t - u / 2, cx - u, ty + t / 2 + u / 2, mark);
        gfx::line(cx + t - u, ty + t - u / 2, cx + u, ty + t / 2 + u / 2, mark);
    }
}

struct Point {
    int x, y;
};

// Tip, tail and the two head points of the single arrows 32..39.
void arrow(const Cell& c, int direction, int col) {
    const int L = c.x0 + 1, T = c.y0 + 1, R = c.x1 - 1, B = c.y1 - 1;
    const int W = R - L, H = B - T;
    const int MX = L + W / 2, MY = T + H / 2;
    const int QL = L + W / 4, QR = R - W / 4, QT = T + H / 4, QB = B - H / 4;
    const Point shapes[8][4] = {
        {{MX, T}, {MX, B}, {QL, QT}, {QR, QT}},    // north
        {{QR, QT}, {QL, QB}, {QR, MY}, {MX, QT}},  // north-east
        {{R, MY}, {L, MY}, {QR, QT}, {QR, QB}},    // east
        {{QR, QB}, {QL, QT}, {QR, MY}, {MX, QB}},  // south-east
        {{MX, B}, {MX, T}, {QR, QB}, {QL, QB}},    // south
        {{QL, QB}, {QR, QT}, {MX, QB}, {QL, MY}},  // south-west
        {{L, MY}, {R, MY}, {QL, QB}, {QL, QT}},    // west
        {{QL, QT}, {QR, QB}, {QL, MY}, {MX, QT}},  // north-west
    };
    const Point* p = shapes[direction & 7];
    for (int k = 1; k <= 3; ++k) gfx::line(p[0].x, p[0].y, p[k].x, p[k].y, col);
}

void four_way_arrow(const Cell& c, int col) {
    const int L = c.x0 + 1, T = c.y0 + 1, R = c.x1 - 1, B = c.y1 - 1;
    const int W = R - L, H = B - T;
    const int MX = L + W / 2, MY = T + H / 2;
    // a and b count fifths of the inside from the left and the top. At size 22, W / 5 is 4, so the
    // left head ends at L + 4 and the right one at L + 16, which is R - 4.
    auto a = [&](int k) { return L + k * (W / 5); };
    auto b = [&](int k) { return T + k * (H / 5); };
    gfx::line(L, MY, R, MY, col);
    gfx::line(MX, T, MX, B, col);
    gfx::line(L, MY, a(1), b(2), col);
    gfx::line(L, MY, a(1), b(3), col);
    gfx::line(R, MY, a(4), b(2), col);
    gfx::line(R, MY, a(4), b(3), col);
    gfx::line(MX, T, a(2), b(1), col);
    gfx::line(MX, T, a(3), b(1), col);
    gfx::line(MX, B, a(2), b(4), col);
    gfx::line(MX, B, a(3), b(4), col);
}

// The order matters to draw_symbol, which indexes this table by symbol - 43 for the full cell and
// by symbol - 48 for the inner square.
constexpr uint8_t patterns[5][8] = {
    {0xF6, 0xF6, 0x39, 0x39, 0x6C, 0x6C, 0xC6, 0xC6},  // diagonal blocks
    {0xF0, 0xF0, 0xF0, 0xF0, 0xF0, 0xF0, 0xF0, 0xF0},  // vertical stripes
    {0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x00, 0x00},  // horizontal stripes
    {0xF0, 0xF0, 0xF0, 0xF0, 0x0F, 0x0F, 0x0F, 0x0F},  // checkerboard
    {0xFF, 0xFF, 0xC3, 0xC3, 0xC3, 0x3C, 0x3C, 0x3C},  // bricks
};

// number must be 0 to 4, as it is used unchecked. The corners are not clamped as in fill, so the
// caller's CellClip is what guards the cell's edge.
void pattern_square(int xa, int ya, int xb, int yb, int number, int a, int b) {
    gfx::Pattern p;
    std::copy(std::begin(patterns[number]), std::end(patterns[number]), p.rows);
    p.fg = b;
    p.bg = a;
    gfx::pattern_filled_box(xa, ya, xb, yb, p);
    gfx::box(xa, ya, xb, yb, a);
}

void boxed_cross(const Cell& c, int col) {
    full_outline(c, col);
    gfx::line(c.x0 + 1, c.y0 + 1, c.x1 - 1, c.y1 - 1, col);
    gfx::line(c.x0 + 1, c.y1 - 1, c.x1 - 1, c.y0 + 1, col);
}

void open_cross(const Cell& c, int col) {
    gfx::line(c.x0 + c.f, c.y0 + c.f, c.x1 - c.f, c.y1 - c.f, col);
    gfx::line(c.x0 + c.f, c.y1 - c.f, c.x1 - c.f, c.y0 + c.f, col);
}

}  // namespace

void draw_symbol(int symbol, int column, int row, int color, int color2, int size) {
    const Cell c = cell_box(column, row, size);
    // Named so that it lives to the end of the function; a temporary would give the clip box back
    // before the first shape was drawn.
    const CellClip clip(c);
    const int A = colour(color), B = colour(color2);
    const int cx = c.x0 + c.h, cy = c.y0 + c.h;
    switch (symbol & 0xff) {
        case 1: full_square(c, A); break;
        case 2:
            // The border in B needs room. At size 6 the inner square is the single pixel at x0 +
            // 3; at smaller sizes its corners cross and A alone is drawn.
            if (size > 5) full_square(c, B);
            fill(c, c.x0 + 3, c.y0 + 3, c.x1 - 3, c.y1 - 3, A);
            break;
        case 3: fill(c, c.x0 + c.t, c.y0 + c.t, c.x1 - c.t, c.y1 - c.t, A); break;
        case 4:
            if (size > 6) fill(c, c.x0 + c.t, c.y0 + c.t, c.x1 - c.t, c.y1 - c.t, B);
            fill(c, c.x0 + c.t + 1, c.y0 + c.t + 1, c.x1 - c.t - 1, c.y1 - c.t - 1, A);
            break;
        case 5: gfx::circle(cx, cy, c.h - 1, A); break;
        case 6: gfx::circle(cx, cy, size / 6, A); break;
        case 7:
            fill(c, c.x0 + 1, c.y0 + 1, c.x1 - 1, c.y0 + c.h, A);
            fill(c, c.x0 + 1, c.y0 + c.h, c.x1 - 1, c.y1 - 1, B);
            break;
        case 8:
            fill(c, c.x0 + 1, c.y0 + 1, c.x0 + c.h, c.y1 - 1, A);
            fill(c, c.x0 + c.h, c.y0 + 1, c.x1 - 1, c.y1 - 1, B);
            break;
        case 9:
            full_square(c, A);
            fill(c, c.x0 + 1, c.y0 + 1, c.x0 + c.h, c.y0 + c.h, B);
            fill(c, c.x0 + c.h, c.y0 + c.h, c.x1 - 1, c.y1 - 1, B);
            break;
        case 10:
            full_square(c, A);
            fill(c, c.x0 + c.h, c.y0 + 1, c.x1 - 1, c.y0 + c.h, B);
            fill(c, c.x0 + 1, c.y0 + c.h, c.x0 + c.h, c.y1 - 1, B);
            break;
        case 11: fill(c, c.x0 + 1, c.y0 + c.t, c.x0 + size - 1, c.y0 + 2 * c.t, A); break;
        case 12: vertical_bar(c, A); break;
        case 13: boxed_cross(c, A); break;
        case 14:
            full_outline(c, A);
            full_vertical_lines(c, A);
            break;
        case 15:
            full_outline(c, A);
            full_horizontal_lines(c, A);
            break;
        case 16:
            small_inner_outline(c, A);
            small_inner_vertical_lines(c, A);
            break;
        case 17:
            small_inner_outline(c, A);
            small_inner_horizontal_lines(c, A);
            break;
        case 18: gfx::circle(cx, cy, size / 10, A); break;
        case 19:
            gfx::circle(cx, cy, c.h - 1, A);
            gfx::circle(cx, cy, size / 6, B);
            break;
        case 20:
        case 22:
            // 20 and 21 paint a background in A, while 22 and 23 leave the pixels beside the bar
            // as they are. The small mark goes on last, over the bar: at size 25 it covers y0 + 5
            // to y0 + 10 here and y0 + 15 to y0 + 20 for 21 and 23.
            if ((symbol & 0xff) == 20) full_square(c, A);
            vertical_bar(c, B);
            fill(c, c.x0 + c.t, c.y0 + c.f, c.x0 + 2 * c.t, c.y0 + 2 * c.f, colour(69));
            break;
        case 21:
        case 23:
            if ((symbol & 0xff) == 21) full_square(c, A);
            vertical_bar(c, B);
            fill(c, c.x0 + c.t, c.y0 + 3 * c.f, c.x0 + 2 * c.t, c.y0 + 4 * c.f, colour(28));
            break;
        case 24: triangle(c, A); break;
        case 25:
            full_outline(c, A);
            full_horizontal_lines(c, A);
            full_vertical_lines(c, A);
            break;
        case 26:
            small_inner_outline(c, A);
            small_inner_vertical_lines(c, A);
            small_inner_horizontal_lines(c, A);
            break;
        case 27: keyhole(c, A, B); break;
        case 28: {
            keyhole(c, A, B);
            const int black = colour(0);
            gfx::line(c.x0 + 1, c.y0 + 2 * c.t, c.x1 - 1, c.y0 + 2 * c.t, black);
            // At size 20 the uprights stand at x0 + 4, 10 and 16, from the middle down, and cross
            // the keyhole's stem because they are drawn after it.
            for (int x : {c.x0 + c.f, c.x0 + c.h, c.x0 + 4 * c.f})
                gfx::line(x, c.y0 + c.h, x, c.y1 - 1, black);
            break;
        }
        case 29: open_cross(c, A); break;
        case 30: gfx::circle(cx, cy, c.q, A); break;
        case 31:
            gfx::circle(cx, cy, c.q, A);
            gfx::circle(cx, cy, size / 6, B);
            break;
        case 32:
        case 33:
        case 34:
        case 35:
        case 36:
        case 37:
        case 38:
        case 39: arrow(c, (symbol & 0xff) - 32, A); break;
        case 40: four_way_arrow(c, A); break;
        case 41:
            arrow(c, 0, A);
            arrow(c, 4, A);
            break;
        case 42:
            arrow(c, 2, A);
            arrow(c, 6, A);
            break;
        case 43:
        case 44:
        case 45:
        case 46:
        case 47: pattern_square(c.x0 + 1, c.y0 + 1, c.x1 - 1, c.y1 - 1, (symbol & 0xff) - 43, A, B); break;
        case 48:
        case 49:
        case 50:
        case 51:
        case 52:
            pattern_square(c.x0 + c.t, c.y0 + c.t, c.x1 - c.t, c.y1 - c.t, (symbol & 0xff) - 48, A, B);
            break;
        case 64: full_outline(c, A); break;
        case 65: gfx::box(c.x0 + c.t, c.y0 + c.t, c.x1 - c.t, c.y1 - c.t, A); break;
        default: break;  // 0, 53..63, 66..255
    }
}

namespace {

// How draw_mark draws the character above size 4.
gfx::TextOptions mark_options(int size, int mark_color) {
    gfx::TextOptions o = draw_text_options;
    if (!o.font) return o;
    const int font_height = o.font->height;
    // Whole steps only, never below 1: with a font 8 high, sizes up to 15 give 1, 16 gives 2 and
    // 24 gives 3.
    const int mag = size > font_height + 1 ? size / font_height : 1;
    o.x_mag = o.y_mag = mag;
    // WRITE_OR has the character combined with the pixels already in the cell instead of replacing
    // them, its background included.
    o.fg = colour(mark_color) | gfx::WRITE_OR;
    o.bg = colour(0) | gfx::WRITE_OR;
    o.direction = 0;
    o.x_align = gfx::ALIGN_CENTER;
    o.y_align = gfx::ALIGN_CENTER;
    o.char_type = 0;
    return o;
}

}  // namespace

void draw_mark(int column, int row, int size, int mark, int mark_color) {
    const Cell c = cell_box(column, row, size);
    // At sizes 3 and 4, t is 1, so the mark is a 2 x 2 block starting one pixel in from the cell's
    // corner.
    if (size <= 4) {
        fill(c, c.x0 + c.t, c.y0 + c.t, c.x0 + 2 * c.t, c.y0 + 2 * c.t, colour(mark_color));
        return;
    }
    // There is no CellClip here: a character larger than its cell is not cut at the cell's edge
    // and can reach into the neighbours.
    const gfx::TextOptions o = mark_options(size, mark_color);
    if (!o.font) return;
    gfx::draw_char(static_cast<unsigned char>(mark), c.x0 + c.h, c.y0 + c.h, o);
}

bool marks_stay_inside(int size) {
    if (size <= 4) return true;
    const gfx::TextOptions o = mark_options(size, 0);
    if (!o.font) return true;
    // Every character of a bitmap font has the same box.
    const char any = 'A';
    // Measured for a cell at 0, 0 with the same centre point draw_mark uses, so one answer holds
    // for every cell of this size.
    const gfx::TextBox b = gfx::text_box(&any, 1, size / 2, size / 2, o);
    // An inverted box counts as staying inside. Pixel 0, the cell's own grid line, is allowed, but
    // pixel size is not, since it belongs to the next cell's line.
    return b.x2 < b.x1 || (b.x1 >= 0 && b.y1 >= 0 && b.x2 < size && b.y2 < size);
}

void draw_grid(int first_column, int first_row, int size, int colour_index) {
    // The lines run to the end of the map, not of the view: with first_column 100 and size 10, w
    // is 280.
    const int w = (128 - first_column) * size;
    const int g = (128 - first_row) * size;
    const int col = colour(colour_index);
    // 128 is included because the last cell needs a closing line as well.
    for (int i = first_column; i <= 128; ++i) {
        const int x = (i - first_column) * size;
        gfx::line(x, g, x, 0, col);
    }
    for (int j = first_row; j <= 128; ++j) {
        const int y = (j - first_row) * size;
        gfx::line(0, y, w, y, col);
    }
    // Drawn last so that the map's right and bottom borders replace the plain grid lines just put
    // at w and g.
    const int edge = colour(24);
    gfx::line(w, g, w, 0, edge);
    gfx::line(0, g, w, g, edge);
}

// Gives the figures of symbols 13 (boxed) and 29 (open) by flag, under the same clipping as
// draw_symbol.
void draw_cross_figure(int boxed, int column, int row, int size, int colour_index) {
    const Cell c = cell_box(column, row, size);
    const CellClip clip(c);
    if (boxed) boxed_cross(c, colour(colour_index));
    else open_cross(c, colour(colour_index));
}
