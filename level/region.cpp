/*
 * Cuts rectangles out of a level's three planes, mirrors or turns them, and converts them to and
 * from text. Every rectangle passes through clip_to_map before it touches map cells, so the
 * copying code can index without further checks. The flips and the turn share one loop, moved, and
 * return new regions, leaving their input as it was. region_text and parse_region_text are a pair:
 * what the first writes, the second reads back, and it also accepts blank lines and carriage
 * returns.
 */
#include "level/region.h"

#include <algorithm>
#include <cstdio>

#include "level/text_words.h"

namespace {

// region_text passes data() to a %s, which needs a terminator; the view covers a whole literal, so
// one follows it.
constexpr std::string_view TEXT_NAME = "plandex-region";

// All three planes get the same size and start as zeros. Both sides must be non-negative, since
// they are converted to size_t.
Region sized(int width, int height) {
    Region r;
    r.width = width;
    r.height = height;
    for (auto& plane : r.cells) plane.assign(std::size_t(width) * std::size_t(height), 0);
    return r;
}

// Moves every cell of r to where `to` puts it, in a region of the given size.
template <class To>
Region moved(const Region& r, int width, int height, To to) {
    Region out = sized(width, height);
    for (int p = 0; p < PLANE_COUNT; ++p)
        for (int y = 0; y < r.height; ++y)
            for (int x = 0; x < r.width; ++x) {
                int nx = 0, ny = 0;
                to(x, y, &nx, &ny);
                // Indexed by the new width, not r.width: after a quarter turn they differ. `to`
                // must give each cell its own target inside the new size, or cells are lost or
                // written outside the vector.
                out.cells[p][std::size_t(ny) * width + nx] = r.at(p, x, y);
            }
    return out;
}

// A side of 1..128 in decimal, nothing else.
bool read_side(std::string_view word, int* side) {
    int v = 0;
    if (!read_decimal(word, 3, &v) || v < 1 || v > REGION_MAX_SIDE) return false;
    *side = v;
    return true;
}

// Four hexadecimal digits at most, so the value always fits the 16 bits of a cell.
bool read_code(std::string_view word, uint16_t* code) {
    uint32_t v = 0;
    if (!read_hex(word, 4, &v)) return false;
    *code = uint16_t(v);
    return true;
}

// Returns the code for damaged text so that the parser can report and leave in one statement.
int damaged(std::string* why, const std::string& text) {
    if (why) *why = text;
    return REGION_TEXT_DAMAGED;
}

}  // namespace

// Works with the edges, not the sizes: column -3 with width 5 covers -3 to 1, so c1 is 0, c2 is 2
// and the width becomes 2. After the cut both edges lie in 0..128, so the casts back to int lose
// nothing.
CellRect clip_to_map(CellRect r) {
    if (r.width <= 0 || r.height <= 0) return {};
    const int c1 = std::max(r.column, 0), r1 = std::max(r.row, 0);
    // In 64 bits: a far-off corner must not wrap round onto the map.
    const long long c2 = std::min<long long>((long long)r.column + r.width, MAP_SIDE);
    const long long r2 = std::min<long long>((long long)r.row + r.height, MAP_SIDE);
    if (c2 <= c1 || r2 <= r1) return {};
    return {c1, r1, int(c2 - c1), int(r2 - r1)};
}

// Both corners belong to the rectangle, hence the + 1: columns 5 and 2 give column 2 and width 4,
// and the same cell twice gives 1 x 1.
CellRect rect_between(int column_1, int row_1, int column_2, int row_2) {
    const int c1 = std::min(column_1, column_2), c2 = std::max(column_1, column_2);
    const int r1 = std::min(row_1, row_2), r2 = std::max(row_1, row_2);
    return clip_to_map({c1, r1, c2 - c1 + 1, r2 - r1 + 1});
}

bool rect_empty(const CellRect& r) { return r.width <= 0 || r.height <= 0; }

bool region_empty(const Region& r) { return r.width <= 0 || r.height <= 0; }

// The region has the size of the cut rectangle, which can be smaller than the one asked for.
// planes must point to PLANE_COUNT planes.
Region copy_region(const MapPlane* planes, CellRect rect) {
    rect = clip_to_map(rect);
    if (rect_empty(rect)) return {};
    Region r = sized(rect.width, rect.height);
    for (int p = 0; p < PLANE_COUNT; ++p)
        for (int y = 0; y < rect.height; ++y) {
            const uint16_t* from = planes[p].cells + std::size_t(rect.row + y) * MAP_SIDE + rect.column;
            std::copy(from, from + rect.width, r.cells[p].begin() + std::ptrdiff_t(y) * rect.width);
        }
    return r;
}

// With a negative column or row the result starts at 0, but the region's own first columns or rows
// are the ones cut off. A region 4 wide at column -1 covers map columns 0 to 2, which take its
// columns 1 to 3.
CellRect paste_rect(const Region& r, int column, int row) {
    if (region_empty(r)) return {};
    return clip_to_map({column, row, r.width, r.height});
}

Region flipped_left_right(const Region& r) {
    const int w = r.width;
    return moved(r, r.width, r.height, [w](int x, int y, int* nx, int* ny) {
        *nx = w - 1 - x;
        *ny = y;
    });
}

Region flipped_top_bottom(const Region& r) {
    const int h = r.height;
    return moved(r, r.width, r.height, [h](int x, int y, int* nx, int* ny) {
        *nx = x;
        *ny = h - 1 - y;
    });
}

// A region 3 wide and 2 high becomes 2 wide and 3 high: the bottom left cell (0, 1) goes to (0, 0)
// and the top left (0, 0) to (1, 0).
Region turned_quarter(const Region& r) {
    const int h = r.height;
    // Clockwise: the left column becomes the top row.
    return moved(r, r.height, r.width, [h](int x, int y, int* nx, int* ny) {
        *nx = h - 1 - y;
        *ny = x;
    });
}

std::string region_text(const Region& r) {
    if (region_empty(r)) return {};
    std::string out;
    // A code takes 4 digits and a space or line end, 5 characters, and each cell has three codes:
    // 15. The rest is room for the first line and the blank lines.
    out.reserve(32 + std::size_t(r.width) * r.height * 15 + 3 * r.height);
    char line[40];
    std::snprintf(line, sizeof line, "%s %d %d\n", TEXT_NAME.data(), r.width, r.height);
    out += line;
    for (int p = 0; p < PLANE_COUNT; ++p) {
        if (p > 0) out += '\n';
        for (int y = 0; y < r.height; ++y) {
            for (int x = 0; x < r.width; ++x) {
                std::snprintf(line, sizeof line, x ? " %04x" : "%04x", r.at(p, x, y));
                out += line;
            }
            out += '\n';
        }
    }
    return out;
}

int parse_region_text(std::string_view text, Region* out, std::string* why) {
    std::size_t pos = 0;
    // Gives the next line without its line end, false at the end of the text. A last line without
    // '\n' is still returned; a final '\n' adds no empty line after it.
    const auto next_line = [&](std::string_view* line) {
        if (pos >= text.size()) return false;
        std::size_t e = text.find('\n', pos);
        if (e == std::string_view::npos) e = text.size();
        *line = text.substr(pos, e - pos);
        if (!line->empty() && line->back() == '\r') line->remove_suffix(1);
        pos = e + 1;
        return true;
    };
    std::string_view line;
    if (!next_line(&line)) return REGION_TEXT_OTHER;
    std::size_t at = 0;
    if (next_word(line, &at) != TEXT_NAME) return REGION_TEXT_OTHER;
    // Checked after the name, so that a long text of another kind is reported as other and not as
    // a damaged region.
    if (text.size() > REGION_TEXT_LIMIT) return damaged(why, "the region text is too long");
    int width = 0, height = 0;
    if (!read_side(next_word(line, &at), &width) || !read_side(next_word(line, &at), &height) ||
        !next_word(line, &at).empty())
        return damaged(why, "the first line does not give a width and a height of 1 to 128");

    // Allocated only now that both sides are known to be at most 128, so the text cannot ask for
    // more than three full planes.
    Region r = sized(width, height);
    int row = 0, line_number = 1;
    while (next_line(&line)) {
        ++line_number;
        if (is_blank_line(line)) continue;
        // Must come before the division below: one row more would give plane 3, past the end of
        // cells.
        if (row >= PLANE_COUNT * height)
            return damaged(why, "line " + std::to_string(line_number) + " is past the last row");
        // row counts the filled lines through all planes; blank ones do not advance it. With
        // height 2, row 3 is the second row of plane 1.
        const int plane = row / height, y = row % height;
        at = 0;
        for (int x = 0; x < width; ++x) {
            uint16_t code = 0;
            if (!read_code(next_word(line, &at), &code))
                return damaged(why, "line " + std::to_string(line_number) + " does not hold " +
                                        std::to_string(width) + " hexadecimal codes");
            r.cells[plane][std::size_t(y) * width + x] = code;
        }
        if (!next_word(line, &at).empty())
            return damaged(why, "line " + std::to_string(line_number) + " holds more than " +
                                    std::to_string(width) + " codes");
        ++row;
    }
    if (row < PLANE_COUNT * height)
        return damaged(why, "the text ends after " + std::to_string(row) + " of " +
                                std::to_string(PLANE_COUNT * height) + " rows");
    *out = std::move(r);
    return REGION_TEXT_OK;
}
