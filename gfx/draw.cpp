/*
 * Turns context coordinates into byte writes on a frame, with the clip box worked out in frame
 * coordinates once per context used. The selected context is looked up anew in each call;
 * clear_screen goes straight to the screen frame instead, and copy_rect is handed its contexts.
 * The fill, put and span helpers honour the write mode carried in the colour, while put_row and
 * copy_rect store bytes as they are. Drawing on the screen frame also raises screen_serial,
 * sometimes even when clipping left nothing to change.
 */
#include "gfx/draw.h"

#include <vector>

#include "gfx/draw_internal.h"
#include "gfx/line_walk.h"

namespace gfx {

using detail::Clip;
using detail::clip_of;

void clear_context(int colour) {
    Context* c = detail::current();
    const Clip clip = clip_of(c);
    // The x test sits in the loop condition because span does not check for an empty range: with
    // x1 = 5 and x2 = 3 its end would lie before its start.
    for (int y = clip.y1; y <= clip.y2 && clip.x1 <= clip.x2; ++y)
        detail::span(c->frame, clip.x1, clip.x2, y, colour);
    detail::touch(c);
}

void clear_screen(int colour) {
    Frame& f = kit().screen_frame;
    for (int y = 0; y < f.height; ++y) detail::span(&f, 0, f.width - 1, y, colour);
    ++kit().screen_serial;
}

void plot(int x, int y, int colour) {
    Context* c = detail::current();
    detail::put(c, clip_of(c), x, y, colour);
    detail::touch(c);
}

int pixel(int x, int y) {
    const Context* c = detail::current();
    const Clip clip = clip_of(c);
    const int fx = x + c->x_offset, fy = y + c->y_offset;
    // Pixels are bytes, 0 to 255, so -1 cannot be mistaken for a colour. The test also keeps the
    // index inside the frame, since clip_of limits the box to it.
    if (fx < clip.x1 || fx > clip.x2 || fy < clip.y1 || fy > clip.y2) return -1;
    return c->frame->pixels[static_cast<size_t>(fy) * c->frame->width + fx];
}

void line(int x1, int y1, int x2, int y2, int colour) {
    Context* c = detail::current();
    const Clip clip = clip_of(c);
    if (y1 == y2 || x1 == x2) {
        detail::fill(c, clip, x1, y1, x2, y2, colour);
    } else if (std::max(x1, x2) + c->x_offset >= clip.x1 && std::min(x1, x2) + c->x_offset <= clip.x2 &&
               std::max(y1, y2) + c->y_offset >= clip.y1 && std::min(y1, y2) + c->y_offset <= clip.y2) {
        // Each point is clipped on its own, which keeps lines that leave the clip box
        // exact where they are visible. A line wholly outside is not walked.
        walk_line(x1, y1, x2, y2, [&](int x, int y) { detail::put(c, clip, x, y, colour); });
    }
    detail::touch(c);
}

void box(int x1, int y1, int x2, int y2, int colour) {
    if (x1 > x2) std::swap(x1, x2);
    if (y1 > y2) std::swap(y1, y2);
    Context* c = detail::current();
    const Clip clip = clip_of(c);
    detail::fill(c, clip, x1, y1, x2, y1, colour);
    if (y2 != y1) detail::fill(c, clip, x1, y2, x2, y2, colour);
    // In a box two rows high, y1 + 1 lies below y2 - 1; fill would swap them and draw the corners
    // again, which under XOR restores the old pixels. With rows 0 to 3 the sides take rows 1 and
    // 2.
    if (y2 - y1 > 1) {
        detail::fill(c, clip, x1, y1 + 1, x1, y2 - 1, colour);
        if (x2 != x1) detail::fill(c, clip, x2, y1 + 1, x2, y2 - 1, colour);
    }
    detail::touch(c);
}

void filled_box(int x1, int y1, int x2, int y2, int colour) {
    Context* c = detail::current();
    detail::fill(c, clip_of(c), x1, y1, x2, y2, colour);
    detail::touch(c);
}

void circle(int xc, int yc, int r, int colour) {
    Context* c = detail::current();
    const Clip clip = clip_of(c);
    // Done before the early returns, so it counts on every path.
    detail::touch(c);
    if (r <= 0) {
        detail::put(c, clip, xc, yc, colour);
        return;
    }
    // A circle wholly outside the clip box costs nothing.
    if (xc + r + c->x_offset < clip.x1 || xc - r + c->x_offset > clip.x2 || yc + r + c->y_offset < clip.y1 ||
        yc - r + c->y_offset > clip.y2)
        return;
    // Midpoint circle. The octants meet on shared points; writing such a point twice
    // matters only to XOR, so only XOR collects the points first.
    const bool once = (colour & WRITE_MODE_MASK) == WRITE_XOR;
    std::vector<std::pair<int, int>> points;
    // A negative err keeps x for the next row; otherwise x steps inwards as well. With r = 3, err
    // starts at -2 and the offsets visited are (3, 0), (3, 1) and (2, 2). The mirrored octants
    // cover the rest once y passes x.
    int x = r, y = 0, err = 1 - r;
    while (x >= y) {
        // The eight mirror images fall together in pairs when y = 0 or x = y, so r = 3 collects 24
        // points of which 16 differ.
        const int px[8] = {x, y, -y, -x, -x, -y, y, x};
        const int py[8] = {y, x, x, y, -y, -x, -x, -y};
        for (int i = 0; i < 8; ++i) {
            if (once) points.emplace_back(xc + px[i], yc + py[i]);
            else detail::put(c, clip, xc + px[i], yc + py[i], colour);
        }
        ++y;
        if (err < 0) {
            err += 2 * y + 1;
        } else {
            --x;
            err += 2 * (y - x) + 1;
        }
    }
    if (!once) return;
    // Sorted first because unique drops only equal neighbours.
    std::sort(points.begin(), points.end());
    points.erase(std::unique(points.begin(), points.end()), points.end());
    for (auto [px, py] : points) detail::put(c, clip, px, py, colour);
}

void put_row(int x, int y, const uint8_t* colours, int count) {
    Context* c = detail::current();
    const Clip clip = clip_of(c);
    detail::touch(c);
    const int fy = y + c->y_offset;
    if (!colours || count <= 0 || fy < clip.y1 || fy > clip.y2) return;
    const int fx1 = std::max(x + c->x_offset, clip.x1);
    const int fx2 = std::min(x + c->x_offset + count - 1, clip.x2);
    if (fx1 > fx2) return;
    // The source start skips what was clipped on the left: with no offset, x = -2, count = 5 and a
    // clip box from 0, entries 2 to 4 go to columns 0 to 2.
    std::copy(colours + (fx1 - x - c->x_offset), colours + (fx2 - x - c->x_offset) + 1,
              c->frame->pixels.begin() + static_cast<size_t>(fy) * c->frame->width + fx1);
}

void framed_box(int x1, int y1, int x2, int y2, int width, const FrameColours& colours) {
    // The rings grow outwards from these corners, so they must be in order here, although fill
    // would sort its own.
    if (x1 > x2) std::swap(x1, x2);
    if (y1 > y2) std::swap(y1, y2);
    Context* c = detail::current();
    const Clip clip = clip_of(c);
    detail::fill(c, clip, x1, y1, x2, y2, colours.inside);
    // Ring i lies i pixels outside the inner rectangle. Top and bottom take the full width
    // of their ring, the sides the rest, so every ring pixel is drawn exactly once.
    for (int i = 1; i <= width; ++i) {
        detail::fill(c, clip, x1 - i, y1 - i, x2 + i, y1 - i, colours.top);
        detail::fill(c, clip, x1 - i, y2 + i, x2 + i, y2 + i, colours.bottom);
        detail::fill(c, clip, x1 - i, y1 - i + 1, x1 - i, y2 + i - 1, colours.left);
        detail::fill(c, clip, x2 + i, y1 - i + 1, x2 + i, y2 + i - 1, colours.right);
    }
    detail::touch(c);
}

void pattern_filled_box(int x1, int y1, int x2, int y2, const Pattern& p) {
    if (x1 > x2) std::swap(x1, x2);
    if (y1 > y2) std::swap(y1, y2);
    Context* c = detail::current();
    const Clip clip = clip_of(c);
    const int fx1 = std::max(x1 + c->x_offset, clip.x1), fx2 = std::min(x2 + c->x_offset, clip.x2);
    const int fy1 = std::max(y1 + c->y_offset, clip.y1), fy2 = std::min(y2 + c->y_offset, clip.y2);
    detail::touch(c);
    if (fx1 > fx2 || fy1 > fy2) return;
    Frame* f = c->frame;
    // Bytes can be stored directly only if neither colour has a write mode; one such colour sends
    // the whole box through write.
    const bool plain = (p.fg & WRITE_MODE_MASK) == 0 && (p.bg & WRITE_MODE_MASK) == 0;
    for (int fy = fy1; fy <= fy2; ++fy) {
        // Rows and bits follow frame coordinates, not the box corner: column 10 tests 0x80 >> 2 in
        // any box.
        const uint8_t bits = p.rows[fy & 7];
        uint8_t* row = f->pixels.data() + static_cast<size_t>(fy) * f->width;
        if (!plain) {
            for (int fx = fx1; fx <= fx2; ++fx)
                detail::write(row[fx], (bits & (0x80 >> (fx & 7))) ? p.fg : p.bg);
            continue;
        }
        // The row's eight pixels once, then repeated along the row.
        uint8_t eight[8];
        for (int i = 0; i < 8; ++i) eight[i] = static_cast<uint8_t>((bits & (0x80 >> i)) ? p.fg : p.bg);
        for (int fx = fx1; fx <= fx2; ++fx) row[fx] = eight[fx & 7];
    }
}

void copy_rect(Context* dst, int x, int y, Context* src, int x1, int y1, int x2, int y2) {
    if (!dst) dst = screen();
    if (!src) src = screen();
    if (x1 > x2) std::swap(x1, x2);
    if (y1 > y2) std::swap(y1, y2);
    // Keep the source inside its own context and frame.
    const Clip sclip = clip_of(src);
    int sx1 = x1 + src->x_offset, sy1 = y1 + src->y_offset;
    int sx2 = x2 + src->x_offset, sy2 = y2 + src->y_offset;
    // Cutting the source on the left or top moves the destination equally, so the remaining pixels
    // land where they would have: a source starting 3 columns too early adds 3 to x. Cuts on the
    // right and bottom only shorten the area.
    if (sx1 < sclip.x1) {
        x += sclip.x1 - sx1;
        sx1 = sclip.x1;
    }
    if (sy1 < sclip.y1) {
        y += sclip.y1 - sy1;
        sy1 = sclip.y1;
    }
    sx2 = std::min(sx2, sclip.x2);
    sy2 = std::min(sy2, sclip.y2);
    if (sx1 > sx2 || sy1 > sy2) return;
    const int w = sx2 - sx1 + 1, h = sy2 - sy1 + 1;
    // The part of the destination inside its clip box.
    const Clip dclip = clip_of(dst);
    const int dx1 = std::max(x + dst->x_offset, dclip.x1),
              dx2 = std::min(x + w - 1 + dst->x_offset, dclip.x2);
    const int dy1 = std::max(y + dst->y_offset, dclip.y1),
              dy2 = std::min(y + h - 1 + dst->y_offset, dclip.y2);
    if (dx1 > dx2 || dy1 > dy2) return;
    // Rows are read from the source frame, or, within one frame where the two areas may
    // overlap, from a copy of the source area taken first.
    const uint8_t* rows = src->frame->pixels.data() + static_cast<size_t>(sy1) * src->frame->width + sx1;
    size_t pitch = static_cast<size_t>(src->frame->width);
    std::vector<uint8_t> buffer;
    // The copy is packed, so its pitch becomes w. In both cases rows points at the first pixel of
    // the clipped source area, which lets one loop serve both.
    if (src->frame == dst->frame) {
        buffer.resize(static_cast<size_t>(w) * h);
        for (int row = 0; row < h; ++row)
            std::copy(rows + row * pitch, rows + row * pitch + w,
                      buffer.begin() + static_cast<size_t>(row) * w);
        rows = buffer.data();
        pitch = static_cast<size_t>(w);
    }
    for (int fy = dy1; fy <= dy2; ++fy) {
        // Steps over what the destination clipping removed: with no offset and y = -2, frame row 0
        // reads source row 2.
        const uint8_t* from =
            rows + static_cast<size_t>(fy - y - dst->y_offset) * pitch + (dx1 - x - dst->x_offset);
        std::copy(from, from + (dx2 - dx1 + 1),
                  dst->frame->pixels.begin() + static_cast<size_t>(fy) * dst->frame->width + dx1);
    }
    detail::touch(dst);
}

}  // namespace gfx
