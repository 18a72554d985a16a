/*
 * Records what a drawing does to a small area and replays it row by row. record_tile sends the
 * drawing through run_on over 0 and over 255, then turns the two results into put and keep masks,
 * cropped to the touched box. draw_tile clips that box to the current context and lets the row
 * kinds choose between skipping, copying and masking. draw_square_row needs no recording and
 * copies opaque squares straight into the frame.
 */
#include "gfx/tile.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "gfx/draw_internal.h"

namespace gfx {

namespace {

// Drawn into twice, so what a write does to 0 and to 255 is known for every pixel.
void run_on(Frame& f, uint8_t background, int origin_x, int origin_y, const std::function<void()>& draw,
            std::vector<uint8_t>& out) {
    std::fill(f.pixels.begin(), f.pixels.end(), background);
    Context c;
    c.frame = &f;
    c.x_offset = origin_x;
    c.y_offset = origin_y;
    c.width = f.width - origin_x;
    c.height = f.height - origin_y;
    // The clip box spans the whole frame, so drawing left of or above the origin is recorded too.
    c.clip_x1 = 0;
    c.clip_y1 = 0;
    c.clip_x2 = f.width - 1;
    c.clip_y2 = f.height - 1;
    KitState& k = kit();
    // The kit points at a context on this stack frame while draw runs, so the old pointer has to
    // go back before returning.
    Context* previous = k.current;
    k.current = &c;
    draw();
    k.current = previous;
    // A copy, because the next pass overwrites the same frame.
    out = f.pixels;
}

}  // namespace

int record_tile(int w, int h, int origin_x, int origin_y, const std::function<void()>& draw, Tile* tile) {
    *tile = Tile{};
    if (w <= 0 || h <= 0) return 0;
    // Shared by all calls, so draw must not call record_tile itself.
    static Frame scratch;
    scratch.width = w;
    scratch.height = h;
    scratch.pixels.assign(static_cast<size_t>(w) * h, 0);
    std::vector<uint8_t> on_black, on_white;
    run_on(scratch, 0, origin_x, origin_y, draw, on_black);
    // The two results give put and keep directly. Writing 5 gives 5 and 5; OR with 0x0F gives put
    // 0x0F, keep 0xFF; AND with 0x0F gives put 0, keep 0x0F.
    run_on(scratch, 255, origin_x, origin_y, draw, on_white);
    // Pixel i becomes (p & on_white[i]) | on_black[i]; untouched means 0 and 255 stayed.
    int x1 = w, y1 = h, x2 = -1, y2 = -1;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const size_t i = static_cast<size_t>(y) * w + x;
            if (on_black[i] == 0 && on_white[i] == 255) continue;
            x1 = std::min(x1, x);
            x2 = std::max(x2, x);
            y1 = std::min(y1, y);
            y2 = std::max(y2, y);
        }
    // Nothing was touched: a success with an empty tile, which draw_tile skips.
    if (x2 < 0) return 1;
    const bool at_edge = x1 == 0 || y1 == 0 || x2 == w - 1 || y2 == h - 1;
    // With origin_x = 8 and x1 = 5 the box starts at -3, left of the drawing origin.
    tile->x = x1 - origin_x;
    tile->y = y1 - origin_y;
    tile->width = x2 - x1 + 1;
    tile->height = y2 - y1 + 1;
    tile->put.resize(static_cast<size_t>(tile->width) * tile->height);
    tile->rows.assign(static_cast<size_t>(tile->height), 0);
    std::vector<uint8_t> keep(tile->put.size());
    bool any_masked = false;
    for (int ty = 0; ty < tile->height; ++ty) {
        bool touched = false, masked = false;
        for (int tx = 0; tx < tile->width; ++tx) {
            const size_t i = static_cast<size_t>(y1 + ty) * w + x1 + tx;
            const size_t o = static_cast<size_t>(ty) * tile->width + tx;
            tile->put[o] = on_black[i];
            keep[o] = on_white[i];
            if (on_black[i] != 0 || on_white[i] != 255) touched = true;
            // A pixel keeps nothing of the old value when every bit it keeps is put anyway.
            if (on_white[i] & ~on_black[i]) masked = true;
        }
        // One masked pixel makes the whole row 2. An untouched gap counts as masked (put 0, keep
        // 255), so kind 1 means each pixel of the row is overwritten.
        tile->rows[static_cast<size_t>(ty)] = !touched ? 0 : masked ? 2 : 1;
        any_masked = any_masked || masked;
    }
    // draw_tile reads keep only for rows of kind 2, so it can stay empty when there are none.
    if (any_masked) tile->keep = std::move(keep);
    return at_edge ? 0 : 1;
}

void draw_tile(const Tile& t, int x, int y) {
    Context* c = detail::current();
    const detail::Clip clip = detail::clip_of(c);
    if (t.width <= 0 || t.height <= 0) return;
    const int left = x + t.x + c->x_offset, top = y + t.y + c->y_offset;
    const int fx1 = std::max(left, clip.x1), fx2 = std::min(left + t.width - 1, clip.x2);
    const int fy1 = std::max(top, clip.y1), fy2 = std::min(top + t.height - 1, clip.y2);
    if (fx1 > fx2 || fy1 > fy2) return;
    detail::touch(c);
    Frame* f = c->frame;
    const int n = fx2 - fx1 + 1;
    for (int fy = fy1; fy <= fy2; ++fy) {
        const int ty = fy - top;
        const uint8_t kind = t.rows[static_cast<size_t>(ty)];
        if (kind == 0) continue;
        // Skips the columns cut off at the left of the clip box.
        const size_t from = static_cast<size_t>(ty) * t.width + (fx1 - left);
        uint8_t* to = f->pixels.data() + static_cast<size_t>(fy) * f->width + fx1;
        const uint8_t* put = t.put.data() + from;
        if (kind == 1) {
            std::copy(put, put + n, to);
        } else {
            const uint8_t* keep = t.keep.data() + from;
            for (int i = 0; i < n; ++i) to[i] = static_cast<uint8_t>((to[i] & keep[i]) | put[i]);
        }
    }
}

namespace {

// A short copy without a call: the squares' rows are a few dozen bytes, and a library
// memcpy for each would cost more than the bytes themselves.
inline void copy_short(uint8_t* to, const uint8_t* from, int n) {
    if (n >= 16) {
        int i = 0;
        for (; i + 16 <= n; i += 16) std::memcpy(to + i, from + i, 16);
        // The last 16 bytes are copied again from the end, overlapping the blocks before: n = 20
        // copies 0-15, then 4-19. This needs n >= 16.
        if (i < n) std::memcpy(to + n - 16, from + n - 16, 16);
    } else if (n >= 8) {
        std::memcpy(to, from, 8);
        std::memcpy(to + n - 8, from + n - 8, 8);
    } else {
        for (int i = 0; i < n; ++i) to[i] = from[i];
    }
}

}  // namespace

void draw_square_row(const uint8_t* const* squares, int count, int side, int x, int y) {
    if (!squares || count <= 0 || side <= 0) return;
    Context* c = detail::current();
    const detail::Clip clip = detail::clip_of(c);
    const int left = x + c->x_offset, top = y + c->y_offset;
    // Computed in long long because count * side may not fit an int; the clip limit brings it back
    // into range before the cast.
    const long long right = left + static_cast<long long>(count) * side - 1;
    const int fx1 = std::max(left, clip.x1), fx2 = static_cast<int>(std::min<long long>(right, clip.x2));
    const int fy1 = std::max(top, clip.y1), fy2 = std::min(top + side - 1, clip.y2);
    if (fx1 > fx2 || fy1 > fy2) return;
    detail::touch(c);
    Frame* f = c->frame;
    // The first and last visible squares. With side 10, left 0 and visible columns 25 to 47, k1 =
    // 2 and k2 = 4: a head of 5 pixels from column 5, one whole square, and a tail of 8.
    const int k1 = (fx1 - left) / side, k2 = (fx2 - left) / side;
    // The first and the last square may be cut by the clip box; those between are whole.
    const int head_from = fx1 - (left + k1 * side);
    // When one square holds the whole visible span, fx2 ends the head and the tail is 0.
    const int head_n = std::min(fx2, left + k1 * side + side - 1) - fx1 + 1;
    const int tail_n = k2 > k1 ? fx2 - (left + k2 * side) + 1 : 0;
    for (int fy = fy1; fy <= fy2; ++fy) {
        const size_t ty = static_cast<size_t>(fy - top) * side;
        uint8_t* to = f->pixels.data() + static_cast<size_t>(fy) * f->width + fx1;
        copy_short(to, squares[k1] + ty + head_from, head_n);
        to += head_n;
        for (int k = k1 + 1; k < k2; ++k, to += side) copy_short(to, squares[k] + ty, side);
        if (tail_n > 0) copy_short(to, squares[k2] + ty, tail_n);
    }
}

}  // namespace gfx
