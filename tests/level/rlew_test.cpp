/*
 * Checks the run-length coder for map planes in both directions. Small hand-written streams fix
 * the exact words that compressing must give and what expanding must do with short, surplus or
 * cut-off input. Random planes are then compressed and expanded back, and random words are
 * expanded and compared with a plain decoder written here, so that a fault which cancels out in a
 * round trip can still show. Planes are filled with another value before expanding, so that a cell
 * left unwritten is noticed.
 */
#include <algorithm>
#include <cstring>
#include <memory>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "level/rlew.h"
#include "level_fixture.h"

namespace {

std::unique_ptr<MapPlane> plane_of(uint16_t fill) {
    auto p = std::make_unique<MapPlane>();
    std::fill(p->cells, p->cells + PLANE_CELLS, fill);
    return p;
}

// rlew_compress writes into a buffer with room for the worst case and returns the number of words
// used; only those are kept.
Words compress(const MapPlane& p, uint16_t tag) {
    auto buf = std::make_unique<RlewBuffer>();
    std::size_t n = rlew_compress(p, tag, *buf);
    return Words(buf->begin(), buf->begin() + std::ptrdiff_t(n));
}

TEST(RlewCompress, AllZeroPlaneIsOneTriple) {
    auto p = plane_of(0);
    // 0x4000 is 16384, the whole plane as one run.
    EXPECT_EQ(compress(*p, 0x4344), (Words{0x4344, 0x4000, 0x0000}));
}

// The start of the plane is set to `head`, the rest to 7; the expected stream begins
// with `start` and ends with the triple for the rest.
struct HeadCase {
    const char* what;
    Words head;
    Words start;
};

// A triple is tag, count, value. A run of 3 costs three words either way and stays literal; from 4
// on the triple is shorter. A tag word in the data needs a triple even when alone, because as a
// literal it would be read as the start of one.
TEST(RlewCompress, RunsAndTags) {
    const uint16_t T = 0x4344;
    const HeadCase cases[] = {
        {"single literal", {5}, {5}},
        {"run of 2 stays literal", {5, 5}, {5, 5}},
        {"run of 3 stays literal", {5, 5, 5}, {5, 5, 5}},
        {"run of 4 becomes a triple", {5, 5, 5, 5}, {T, 4, 5}},
        {"run of 5 becomes a triple", {5, 5, 5, 5, 5}, {T, 5, 5}},
        {"lone tag word is a triple", {T}, {T, 1, T}},
        {"two tag words are one triple", {T, T}, {T, 2, T}},
        {"tag between literals", {1, T, 2}, {1, T, 1, T, 2}},
    };
    for (const HeadCase& c : cases) {
        auto p = plane_of(7);
        std::copy(c.head.begin(), c.head.end(), p->cells);
        Words got = compress(*p, T);
        Words want = c.start;
        // No head contains 7, or its last cells would join the run of the rest and the count would
        // differ. After a head of 4 cells the rest is 16380.
        want.insert(want.end(), {T, uint16_t(PLANE_CELLS - c.head.size()), 7});
        EXPECT_EQ(got, want) << c.what;
        auto back = plane_of(99);
        EXPECT_EQ(rlew_expand(got, T, *back), PLANE_CELLS) << c.what;
        EXPECT_EQ(std::memcmp(back->cells, p->cells, sizeof p->cells), 0) << c.what;
    }
}

TEST(RlewCompress, TrailingShortRunIsLiteral) {
    auto p = plane_of(0);
    p->cells[PLANE_CELLS - 1] = 9;
    EXPECT_EQ(compress(*p, 0x4344), (Words{0x4344, 16383, 0, 9}));
}

TEST(RlewCompress, WorstCaseFillsTheBuffer) {
    const uint16_t T = 0x4344;
    auto p = plane_of(1);
    // Each pair of cells, a lone tag and a literal, takes 3 + 1 = 4 words; 8192 pairs give 32768,
    // two words per cell.
    for (std::size_t i = 0; i < PLANE_CELLS; i += 2) p->cells[i] = T;
    EXPECT_EQ(compress(*p, T).size(), RLEW_MAX_WORDS);
}

struct ExpandCase {
    const char* what;
    Words stream;
    // The cells the whole stream asks for, which can be more than a plane holds.
    std::size_t described;
    Words start;  // the first cells of the plane; the rest must be `rest`
    uint16_t rest;
};

// Runs are counted in full even where they are cut: two of 0xffff describe 131070 cells although
// the plane takes 16384. A tag without both its count and its value ends the stream, and cells
// that no word reaches become zero.
TEST(RlewExpand, BoundedStreams) {
    const uint16_t T = 0xabcd;
    const ExpandCase cases[] = {
        {"count 0 gives nothing", {T, 0, 5, 3}, 1, {3}, 0},
        {"empty stream gives a zero plane", {}, 0, {}, 0},
        {"literals only, rest zero", {1, 2, 3}, 3, {1, 2, 3}, 0},
        {"tag as the last word is ignored", {4, T}, 1, {4}, 0},
        {"tag and count as the last words are ignored", {4, T, 9}, 1, {4}, 0},
        {"surplus run is cut at the plane's end", {T, 0xffff, 6, T, 0xffff, 8}, 2 * 0xffff, {6, 6}, 6},
        {"surplus literals are dropped", {T, 0x4000, 2, 5, 5, 5}, PLANE_CELLS + 3, {2}, 2},
    };
    for (const ExpandCase& c : cases) {
        auto p = plane_of(0x5555);
        // Copied so that ASan sees exactly the stream's words and nothing after them.
        auto heap = std::make_unique<uint16_t[]>(c.stream.size() + 1);
        std::copy(c.stream.begin(), c.stream.end(), heap.get());
        std::size_t n = rlew_expand(std::span<const uint16_t>(heap.get(), c.stream.size()), T, *p);
        EXPECT_EQ(n, c.described) << c.what;
        for (std::size_t i = 0; i < c.start.size(); ++i)
            EXPECT_EQ(p->cells[i], c.start[i]) << c.what << " cell " << i;
        EXPECT_TRUE(std::all_of(p->cells + c.start.size(), p->cells + PLANE_CELLS, [&](uint16_t v) {
            return v == c.rest;
        })) << c.what;
    }
}

TEST(RlewRoundTrip, RandomPlanes) {
    // A fixed seed, so that a failing round can be reached again.
    std::mt19937 rng(20240611);
    auto p = std::make_unique<MapPlane>();
    auto back = std::make_unique<MapPlane>();
    auto buf = std::make_unique<RlewBuffer>();
    for (int round = 0; round < 600; ++round) {
        uint16_t tag = round % 5 == 0 ? 0x4344 : uint16_t(rng());
        // Vary the texture: noise, long runs, few values, tag-heavy, all tag.
        int style = round % 6;
        // The tag is one of the values, so that tags turn up as runs among the others.
        uint16_t palette[4] = {tag, uint16_t(rng()), uint16_t(rng()), uint16_t(rng() % 3)};
        std::size_t i = 0;
        while (i < PLANE_CELLS) {
            uint16_t v;
            std::size_t run;
            switch (style) {
                case 0:
                    v = uint16_t(rng());
                    run = 1;
                    break;
                case 1:
                    v = palette[rng() % 4];
                    run = 1 + rng() % 200;
                    break;
                case 2:
                    v = palette[rng() % 4];
                    // Lengths 1 to 5 lie on both sides of the limit of 4 from which a run becomes
                    // a triple.
                    run = 1 + rng() % 5;
                    break;
                case 3:
                    v = rng() % 2 ? tag : palette[1];
                    run = 1;
                    break;
                case 4:
                    v = tag;
                    run = PLANE_CELLS;
                    break;
                default:
                    v = palette[rng() % 4];
                    run = 1 + rng() % 20000;
                    break;
            }
            // The last run is cut where the plane ends.
            for (std::size_t k = 0; k < run && i < PLANE_CELLS; ++k) p->cells[i++] = v;
        }
        std::size_t n = rlew_compress(*p, tag, *buf);
        ASSERT_LE(n, RLEW_MAX_WORDS) << "round " << round;
        std::fill(back->cells, back->cells + PLANE_CELLS, uint16_t(0x1234));
        ASSERT_EQ(rlew_expand(std::span<const uint16_t>(buf->data(), n), tag, *back), PLANE_CELLS)
            << "round " << round;
        ASSERT_EQ(std::memcmp(p->cells, back->cells, sizeof p->cells), 0) << "round " << round;
    }
}

// The stream read the plain way, cell by cell: the cells a plane can hold and how many
// the stream describes.
struct Expanded {
    std::vector<uint16_t> cells;
    std::size_t described = 0;
};

Expanded expand_plainly(const uint16_t* words, std::size_t n, uint16_t tag) {
    Expanded e;
    auto put = [&](uint16_t v, std::size_t count) {
        // Cells past the plane's end are dropped while described still counts them, as the value
        // returned by rlew_expand does.
        for (std::size_t k = 0; k < count && e.cells.size() < PLANE_CELLS; ++k) e.cells.push_back(v);
        e.described += count;
    };
    for (std::size_t i = 0; i < n;) {
        uint16_t w = words[i++];
        if (w != tag) {
            put(w, 1);
        } else if (n - i >= 2) {
            // Here i stands just past the tag, on the count; the value follows it.
            put(words[i + 1], words[i]);
            i += 2;
        } else {
            break;
        }
    }
    e.cells.resize(PLANE_CELLS, 0);
    return e;
}

TEST(RlewExpand, RandomGarbageStaysInBounds) {
    std::mt19937 rng(77);
    auto p = std::make_unique<MapPlane>();
    for (int round = 0; round < 300; ++round) {
        std::size_t len = rng() % 40000;
        auto words = std::make_unique<uint16_t[]>(len + 1);
        // Tags 0 to 3 lie within the small words 0 to 5 below, so triples come up often.
        uint16_t tag = uint16_t(rng() % 4);
        // Mostly small words, so tags and short runs abound; now and then a long run.
        for (std::size_t i = 0; i < len; ++i) words[i] = uint16_t(rng() % 50 ? rng() % 6 : rng());
        Expanded want = expand_plainly(words.get(), len, tag);
        std::fill(p->cells, p->cells + PLANE_CELLS, uint16_t(0x5555));
        ASSERT_EQ(rlew_expand(std::span<const uint16_t>(words.get(), len), tag, *p), want.described)
            << "round " << round;
        ASSERT_TRUE(std::equal(p->cells, p->cells + PLANE_CELLS, want.cells.begin())) << "round " << round;
    }
}

}  // namespace
