#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "defs/def_file.h"
#include "io/io_hook.h"
#include "level/level_counts.h"
#include "level/level_file.h"
#include "level/level_workspace.h"
#include "level/open_file.h"
#include "level/paths.h"
#include "level/signature.h"
#include "level_fixture.h"
#include "table_kinds.h"

namespace {

// The run tag used by most of the test streams: the three words tag, count, value stand for count
// cells of that value, and other words are single cells.
const uint16_t T = 0x4344;

// Streams of three used levels, deliberately not the codec's own output (a run of four
// written as literals, a count-0 triple), so that copying them unchanged is visible.
std::vector<FixtureLevel> sample_levels() {
    // In each sample stream the cells add up to 16384 (128 x 128): here four literal 1s and a run
    // of 16380. In the second stream the count-0 triple adds nothing and the run of 0x4000
    // supplies the whole plane.
    FixtureLevel a{0, "Entry Hall", T, 0x11111111, 0x22222222, {}};
    a.streams[0] = {1, 1, 1, 1, T, 16380, 2};
    a.streams[1] = {T, 0, 9, T, 0x4000, 0};
    a.streams[2] = flat_stream(T, 3);
    FixtureLevel b{2, "Cellars", 0x0000abcd, 0x33333333, 0x44444444, {}};
    b.streams[0] = {0xabcd, 0x4000, 5};
    b.streams[1] = {7, 0xabcd, 0x3fff, 0};
    b.streams[2] = {0xabcd, 0x4000, 0};
    // The directory's tag field is 32 bits wide, yet the streams use just its low half, 0x1234.
    // The extra high bit shows whether a copy keeps the field whole.
    FixtureLevel c{5, "Tower", 0x00010000 | 0x1234, 0x55555555, 0x66666666, {}};
    // Two runs of 0x2000 = 8192 cells, which is 64 rows of 128: rows 0 to 63 hold 8 and rows 64 to
    // 127 hold 9. Later tests read cells (0, 0) and (0, 64) and depend on this split.
    c.streams[0] = {0x1234, 0x2000, 8, 0x1234, 0x2000, 9};
    c.streams[1] = flat_stream(0x1234, 0);
    c.streams[2] = flat_stream(0x1234, 31);
    return {a, b, c};
}

// Cuts the raw stream of plane p of level n out of a file image. The entry holds three offsets at
// bytes 16, 20 and 24 and three lengths at 28, 32 and 36; both count bytes, and offsets start at
// the beginning of the file. The range isn't checked, so the level must be used and its entry
// valid.
Bytes stream_bytes(const Bytes& file, int n, int p) {
    uint32_t off = get32(file, entry_at(n, 16 + 4 * p));
    uint32_t len = get32(file, entry_at(n, 28 + 4 * p));
    return Bytes(file.begin() + off, file.begin() + off + len);
}

using LevelFileTest = LevelDirTest;

TEST_F(LevelFileTest, OpenReadsHeaderAndDirectory) {
    write_bytes("velkrin.rtl", build_level_file(sample_levels(), {1, 2, 3, 4, 5, 6, 7, 8}));
    auto lf = open_level_file("velkrin.rtl");
    ASSERT_TRUE(lf);
    ASSERT_EQ(lf->is_open, 1u);
    EXPECT_EQ(lf->file_name, "velkrin.rtl");
    // The escapes are octal, so \10 is the single byte 8.
    EXPECT_EQ(std::memcmp(lf->file_header, "\1\2\3\4\5\6\7\10", 8), 0);
    EXPECT_EQ(lf->directory[2].used, 1u);
    EXPECT_EQ(lf->directory[2].crc, 0x33333333u);
    EXPECT_EQ(lf->directory[2].rlew_tag, 0xabcdu);
    EXPECT_EQ(lf->directory[2].map_specials, 0x44444444u);
    EXPECT_STREQ(level_name(*lf, 5), "Tower");
    EXPECT_EQ(lf->directory[1].used, 0u);
    // State of a freshly opened image: grid on, level 0 current, nothing modified.
    EXPECT_EQ(lf->grid, 1u);
    EXPECT_EQ(lf->current_level, 0u);
    EXPECT_EQ(any_modified(*lf), 0u);
    // Level numbers run from 0 to 99; a number outside that range gives a null name instead of a
    // read past the directory.
    EXPECT_EQ(level_name(*lf, 100), nullptr);
    EXPECT_EQ(level_name(*lf, -1), nullptr);
}

TEST_F(LevelFileTest, OpenFailsOnMissingOrShortFiles) {
    struct Case {
        const char* what;
        std::size_t size;  // 0: no file at all
    } cases[] = {{"missing", 0}, {"empty", 1}, {"header only", 8}, {"one byte short", 6407}};
    for (const Case& c : cases) {
        std::remove("x.rtl");
        // Size 0 already means that no file is written, so size 1 stands for a file of zero bytes.
        // 6407 is one byte less than header and directory need.
        if (c.size) write_bytes("x.rtl", Bytes(c.size == 1 ? 0 : c.size, 0));
        auto lf = open_level_file("x.rtl");
        // A failed open still returns an image; callers have to look at is_open, not at the
        // pointer.
        ASSERT_TRUE(lf) << c.what;
        EXPECT_EQ(lf->is_open, 0u) << c.what;
    }
    // Exactly 6408 zero bytes are enough: no slot is marked used, so there is no stream to check.
    write_bytes("x.rtl", Bytes(6408, 0));
    EXPECT_EQ(open_level_file("x.rtl")->is_open, 1u);
}

// A file that is not a level file is refused at open, with the reason, before anything
// is shown; a real file (empty slots with any offsets, a file the editor saved, one with
// no level at all) opens.
TEST_F(LevelFileTest, AFileThatIsNoLevelFileIsRefusedAtOpen) {
    FixtureLevel a{0, "one", T, 0, 0, {flat_stream(T, 10), flat_stream(T, 2), flat_stream(T, 3)}};
    FixtureLevel b{4, "two", T, 0, 0, {flat_stream(T, 4), {7, T, 16383, 0}, flat_stream(T, 6)}};
    const Bytes good = build_level_file({a, b});
    const auto text = [](std::size_t size) {
        std::string t;
        while (t.size() < size) t += "This is a plain text file, not a level file at all.\n";
        return Bytes(t.begin(), t.begin() + long(size));
    };
    const auto crlf = [](Bytes f) {
        Bytes out;
        for (uint8_t c : f) {
            if (c == '\n') out.push_back('\r');
            out.push_back(c);
        }
        return out;
    };
    Bytes png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    png.resize(9000, 0x41);
    struct Case {
        const char* what;
        Bytes bytes;
        const char* reason;  // null: opens
    };
    std::vector<Case> cases = {
        {"the fixture", good, nullptr},
        {"no level at all", Bytes(DIRECTORY_END, 0), nullptr},
        {"a text file", text(20000), "not a level file: level 0 plane 0: "},
        {"a picture", png, "not a level file: level 0 plane 0: "},
        {"a short picture", Bytes(png.begin(), png.begin() + 300), "reading the header and directory"},
    };
    // Line ends converted: every 0x0A of the streams (the wall code 10) gets a 0x0D before it.
    const Bytes converted = crlf(good);
    ASSERT_GT(converted.size(), good.size());
    cases.push_back({"line ends converted", converted, "not a level file: "});
    Bytes inside = good;
    set32(inside, entry_at(4, 16), 100);
    cases.push_back(
        {"a plane inside the directory", inside, "level 4 plane 0: data at 100 lies inside the header"});
    Bytes outside = good;
    set32(outside, entry_at(4, 20), uint32_t(good.size()) + 10);
    cases.push_back({"a plane outside the file", outside, "level 4 plane 1: data at "});
    Bytes odd = good;
    set32(odd, entry_at(4, 28), get32(good, entry_at(4, 28)) - 1);
    cases.push_back({"an odd length", odd, "level 4 plane 0: length "});
    Bytes too_long = good;
    too_long.resize(good.size() + 120000, 0);
    set32(too_long, entry_at(4, 32), 110000);
    cases.push_back({"a plane longer than any stream", too_long, "longer than a plane's data can be"});
    Bytes short_stream = build_level_file(
        {FixtureLevel{0, "s", T, 0, 0, {{T, 100, 1}, flat_stream(T, 0), flat_stream(T, 0)}}});
    cases.push_back(
        {"a stream that ends early", short_stream, "level 0 plane 0: the data describes 100 cells"});
    // An unused slot's offsets are never looked at, whatever they hold.
    Bytes unused = good;
    set32(unused, entry_at(9, 16), 0xfffffff0u);
    set32(unused, entry_at(9, 28), 7);
    cases.push_back({"garbage in an unused slot", unused, nullptr});
    // Bytes no level holds: up to LEVEL_FILE_TRAILER_LIMIT after the last plane (the
    // signature's room) opens; more is another file, as zero bytes with no level used.
    Bytes trailer = good;
    trailer.resize(good.size() + LEVEL_FILE_TRAILER_LIMIT - 104, 'x');
    cases.push_back({"a long signature", trailer, nullptr});
    trailer.resize(trailer.size() + 200, 'x');
    cases.push_back({"more after the planes than a signature", trailer,
                     "bytes after the last level's planes, which no level holds"});
    cases.push_back({"zero bytes", Bytes(DIRECTORY_END + (1u << 20), 0),
                     "not a level file: it holds 1048576 bytes after its directory, and no level is used"});
    for (const Case& c : cases) {
        write_bytes("x.rtl", c.bytes);
        Failure why;
        auto lf = open_level_file("x.rtl", &why);
        ASSERT_TRUE(lf) << c.what;
        EXPECT_EQ(lf->is_open, c.reason ? 0u : 1u) << c.what << ": " << why.what;
        if (c.reason) {
            EXPECT_EQ(why.what.rfind("x.rtl: ", 0), 0u) << c.what << ": " << why.what;
            EXPECT_NE(why.what.find(c.reason), std::string::npos) << c.what << ": " << why.what;
        }
    }
    // What the editor saves opens again.
    write_bytes("x.rtl", good);
    auto lf = open_level_file("x.rtl");
    ASSERT_EQ(lf->is_open, 1u);
    ASSERT_EQ(switch_level(*lf, 4, 0), 1);
    lf->planes[0].cells[5] = 9;
    ASSERT_EQ(mark_modified(*lf), 1);
    ASSERT_EQ(save_level_file(*lf, "saved.rtl"), 1);
    EXPECT_EQ(open_level_file("saved.rtl")->is_open, 1u);
}

// The one open file: opened and dropped only through its owner, which never replaces an
// open image and keeps none that could not be read.
TEST_F(LevelFileTest, TheOpenFileIsOpenedAndClosedByItsOwner) {
    write_bytes("velkrin.rtl", build_level_file(sample_levels()));
    // The open file is shared state, so the test first makes sure that nothing is open before it
    // relies on open_level succeeding.
    ASSERT_EQ(open_file(), nullptr);
    Failure why;
    EXPECT_EQ(open_level("missing.rtl", &why), nullptr);
    EXPECT_NE(why.what.find("missing.rtl"), std::string::npos) << why.what;
    EXPECT_EQ(level_file, nullptr) << "an image that could not be read is not kept";
    LevelFile* opened = open_level("velkrin.rtl");
    ASSERT_NE(opened, nullptr);
    EXPECT_EQ(open_file(), opened);
    EXPECT_EQ(opened->given_name, "velkrin.rtl");
    EXPECT_EQ(open_level("velkrin.rtl"), nullptr) << "refused while a file is open";
    EXPECT_EQ(open_file(), opened) << "the open image stays";
    close_level();
    EXPECT_EQ(open_file(), nullptr);
    EXPECT_EQ(level_file, nullptr);
    close_level();  // nothing open: nothing happens
    EXPECT_EQ(open_file(), nullptr);
}

TEST_F(LevelFileTest, GamePathHoldsTheFileAndItsBackup) {
    ASSERT_TRUE(std::filesystem::create_directory("game"));
    const Bytes original = build_level_file(sample_levels());
    write_bytes("game/velkrin.rtl", original);
    // From here on, the bare names given to open and save are looked up under game/, as the checks
    // on both directories show.
    game_path = "game/";
    auto lf = open_level_file("velkrin.rtl");
    ASSERT_EQ(lf->is_open, 1u);
    ASSERT_EQ(switch_level(*lf, 5, 0), 1);
    // The first run of the sample's level 5 puts 8 into this cell, so the right level was read
    // before it is changed to 77.
    EXPECT_EQ(get_cell(*lf, 0, 0).wall, 8);
    lf->planes[0].cells[0] = 77;
    ASSERT_EQ(mark_modified(*lf), 1);
    // Leaving a changed level writes its planes to a swap file named after the level number,
    // level005.sav here. The save below takes level 5 from there and then removes the file.
    ASSERT_EQ(switch_level(*lf, 0, 0), 1);
    // Swap files stay in the working directory, whatever the game path.
    EXPECT_TRUE(exists("level005.sav"));
    ASSERT_EQ(save_level_file(*lf, "velkrin.rtl"), 1);
    EXPECT_EQ(read_bytes("game/velkrin.bak"), original);
    EXPECT_FALSE(exists("velkrin.rtl"));
    EXPECT_FALSE(exists("velkrin.bak"));
    EXPECT_FALSE(exists("level005.sav"));
    // A second save from the same image, now under another name: level 5 no longer has a swap file
    // and must come from the file just written, with its 77.
    ASSERT_EQ(save_level_file(*lf, "other.rtl"), 1);
    EXPECT_TRUE(exists("game/other.rtl"));
    EXPECT_FALSE(exists("other.rtl"));
    auto back = open_level_file("other.rtl");
    ASSERT_EQ(switch_level(*back, 5, 0), 1);
    EXPECT_EQ(get_cell(*back, 0, 0).wall, 77);
}

TEST_F(LevelFileTest, LongNameStaysTerminated) {
    Bytes file = build_level_file(sample_levels());
    // The name field takes up bytes 40 to 63 of an entry. Filling all 24 leaves no room for a
    // terminating zero in the file, so the image has to supply one, and the save must write the 24
    // letters back without it.
    for (int i = 0; i < 24; ++i) file[entry_at(0, 40) + i] = 'A';
    write_bytes("v.rtl", file);
    auto lf = open_level_file("v.rtl");
    EXPECT_EQ(std::strlen(level_name(*lf, 0)), 24u);
    ASSERT_EQ(save_level_file(*lf, "w.rtl"), 1);
    Bytes saved = read_bytes("w.rtl");
    EXPECT_EQ(Bytes(saved.begin() + entry_at(0, 40), saved.begin() + entry_at(0, 64)), Bytes(24, 'A'));
}

TEST_F(LevelFileTest, EmptyFileSavesAsDirectoryAndSignature) {
    write_bytes("e.rtl", build_level_file({}, {9, 8, 7, 6, 5, 4, 3, 2}));
    auto lf = open_level_file("e.rtl");
    ASSERT_EQ(lf->is_open, 1u);
    ASSERT_EQ(save_level_file(*lf, "f.rtl"), 1);
    Bytes out = read_bytes("f.rtl");
    // With no used level there is no stream data, and the signature follows the directory
    // directly.
    ASSERT_EQ(out.size(), 6408u + 104u);
    EXPECT_EQ(Bytes(out.begin(), out.begin() + 6408), read_bytes("e.rtl"));
    EXPECT_EQ(std::string(out.begin() + 6408, out.end()), std::string(level_file_signature()));
    EXPECT_EQ(level_file_signature().size(), 104u);
}

TEST_F(LevelFileTest, UnchangedLevelsAreCopiedByteForByte) {
    // Streams out of level order with junk between them: the save puts them in order.
    std::vector<FixtureLevel> levels = sample_levels();
    std::reverse(levels.begin(), levels.end());
    // Reversed, the streams lie in the order of levels 5, 2, 0 with 50 junk bytes as filler, so a
    // save that simply copied the old offsets or the whole data area would fail the checks below.
    Bytes original = build_level_file(levels, {}, Bytes(50, 0xee));
    write_bytes("velkrin.rtl", original);
    auto lf = open_level_file("velkrin.rtl");
    ASSERT_EQ(save_level_file(*lf, "copy.rtl"), 1);
    Bytes saved = read_bytes("copy.rtl");

    // Where the next stream must start: 6408 at first, then moved on by each stream's length. This
    // shows the streams packed in level and plane order without gaps.
    uint32_t expect_offset = 6408;
    for (int n : {0, 2, 5}) {
        // Used flag, checksum, tag and specials are compared as stored, so an unchanged level
        // keeps even a checksum that was made up for the fixture and the high half of its tag.
        for (std::size_t field : {0u, 4u, 8u, 12u})
            EXPECT_EQ(get32(saved, entry_at(n, field)), get32(original, entry_at(n, field)))
                << "level " << n << " field " << field;
        EXPECT_EQ(Bytes(saved.begin() + entry_at(n, 40), saved.begin() + entry_at(n, 64)),
                  Bytes(original.begin() + entry_at(n, 40), original.begin() + entry_at(n, 64)));
        for (int p = 0; p < 3; ++p) {
            EXPECT_EQ(get32(saved, entry_at(n, 16 + 4 * p)), expect_offset) << n << "/" << p;
            EXPECT_EQ(stream_bytes(saved, n, p), stream_bytes(original, n, p)) << n << "/" << p;
            EXPECT_EQ(get32(saved, entry_at(n, 28 + 4 * p)), get32(original, entry_at(n, 28 + 4 * p)));
            expect_offset += get32(saved, entry_at(n, 28 + 4 * p));
        }
    }
    EXPECT_EQ(get32(saved, entry_at(0, 16)), 6408u);
    EXPECT_EQ(saved.size(), expect_offset + 104u);
    // The in-memory directory matches the new file.
    for (int n : {0, 2, 5})
        for (int p = 0; p < 3; ++p)
            EXPECT_EQ(lf->directory[n].plane_offset[p], get32(saved, entry_at(n, 16 + 4 * p)));
}

// Counts the writes of a save, failing the one numbered fail_at.
struct {
    int seen = 0, fail_at = 0;
} write_steps;
int count_writes(IoStep step, const char*) {
    // Returns an errno value to make the step fail, or 0 to let it pass. The test for Write comes
    // first, so other steps don't advance the counter. Since seen is at least 1 when compared, a
    // fail_at of 0 or -1 just counts.
    return step == IoStep::Write && ++write_steps.seen == write_steps.fail_at ? EIO : 0;
}

// A file of 100 levels of random codes (some 9.8 MB, which the codec hardly shrinks) goes
// to disk in several pieces: saved twice, once with levels copied from the old file, one
// changed in memory and one from its swap file, every level reads back as it was, and a
// failure in the last write (the directory, written over its room at the end) leaves the
// old file whole.
TEST_F(LevelFileTest, AFileOfManyLevelsIsSavedInPiecesAndReadsBackLevelForLevel) {
    // Plane p of level n is at index n * PLANE_COUNT + p; level 40's plane 1, for example, is at
    // 121. The vector is kept in step with each change below, so it always holds what a correct
    // file must contain.
    std::vector<MapPlane> want(size_t(LEVEL_COUNT) * PLANE_COUNT);
    uint32_t seed = 12345;
    for (MapPlane& plane : want)
        for (uint16_t& cell : plane.cells) {
            // A fixed seed makes a failing run repeatable. The cell takes the upper 16 bits
            // because the low bits of such a generator repeat after short periods.
            seed = seed * 1664525u + 1013904223u;
            cell = uint16_t(seed >> 16);
        }
    {
        auto lf = new_level_file("big.rtl");
        for (int n = 0; n < LEVEL_COUNT; ++n) {
            // The last argument 1 lets switch_level enter a slot that isn't used yet; for levels
            // already in the file the tests pass 0. Moving on also puts the previous changed level
            // into its swap file, so just level 99 is still in memory when the save starts.
            ASSERT_EQ(switch_level(*lf, n, 1), 1) << n;
            std::copy(want.begin() + n * PLANE_COUNT, want.begin() + (n + 1) * PLANE_COUNT, lf->planes);
            ASSERT_EQ(mark_modified(*lf), 1);
        }
        ASSERT_EQ(save_level_file(*lf, "big.rtl"), 1);
    }
    const Bytes first = read_bytes("big.rtl");
    // 300 planes of 32768 bytes are 9830400 bytes; 9 << 20 is 9437184, so the streams can hardly
    // have shrunk.
    ASSERT_GT(first.size(), 9u << 20);

    auto lf = open_level_file("big.rtl");
    ASSERT_EQ(lf->is_open, 1u);
    ASSERT_EQ(switch_level(*lf, 40, 0), 1);  // left changed: saved from its swap file
    lf->planes[1].cells[5] ^= 1;
    // The same bit is flipped in the expected data, so the comparison at the end finds the change
    // and not the old value.
    want[40 * PLANE_COUNT + 1].cells[5] ^= 1;
    ASSERT_EQ(mark_modified(*lf), 1);
    ASSERT_EQ(switch_level(*lf, 77, 0), 1);  // current and changed
    lf->planes[2].cells[9] ^= 1;
    want[77 * PLANE_COUNT + 2].cells[9] ^= 1;
    ASSERT_EQ(mark_modified(*lf), 1);
    ASSERT_EQ(save_level_file(*lf, "other.rtl"), 1);

    // The last write fails: the old file stays, and nothing is left beside it. How many
    // writes a save makes is learnt from a save of the same content under another name.
    const auto changed_copy = [] {
        // Made anew for each save, because a successful save ties the image to its new name and
        // clears its modified state. A lambda that returns a value can't use ASSERT, hence EXPECT
        // throughout.
        auto f = open_level_file("big.rtl");
        EXPECT_EQ(switch_level(*f, 3, 0), 1);
        f->planes[0].cells[0] ^= 1;
        EXPECT_EQ(mark_modified(*f), 1);
        return f;
    };
    write_steps.seen = 0;
    // The count is never -1, so this first save passes and just measures the number of writes.
    write_steps.fail_at = -1;
    set_io_hook(count_writes);
    // The copy is made while the hook is set, here and in the failing save, so both runs count the
    // same steps and the measured number points at the last write of the second.
    EXPECT_EQ(save_level_file(*changed_copy(), "probe.rtl"), 1);
    const int writes = write_steps.seen;
    write_steps.seen = 0;
    write_steps.fail_at = writes;
    Failure why;
    EXPECT_EQ(save_level_file(*changed_copy(), "big.rtl", &why), 0);
    // While the hook is set the test uses EXPECT alone; an ASSERT could return early and leave the
    // hook in place for later tests.
    set_io_hook(nullptr);
    EXPECT_GE(writes, 4) << "the levels were not written in pieces";
    EXPECT_NE(why.what.find("writing the temporary file"), std::string::npos) << why.what;
    // The failed save has to leave no trace: the old bytes are unchanged, no backup was made, and
    // no temporary file, whose name starts with .plandex-, remains.
    EXPECT_EQ(read_bytes("big.rtl"), first);
    EXPECT_FALSE(exists("big.bak"));
    for (auto& e : std::filesystem::directory_iterator("."))
        EXPECT_NE(e.path().filename().string().rfind(".plandex-", 0), 0u) << e.path();

    for (const char* name : {"other.rtl"}) {
        auto again = open_level_file(name);
        ASSERT_EQ(again->is_open, 1u) << name;
        MapPlane planes[PLANE_COUNT];
        for (int n = 0; n < LEVEL_COUNT; ++n) {
            // Reads a level into the caller's planes, so all 100 can be compared without making
            // each one the current level.
            ASSERT_EQ(load_level_planes(*again, n, planes), 1) << name << " level " << n;
            for (int p = 0; p < PLANE_COUNT; ++p)
                ASSERT_EQ(
                    std::memcmp(planes[p].cells, want[n * PLANE_COUNT + p].cells, sizeof planes[p].cells), 0)
                    << name << " level " << n << " plane " << p;
        }
    }
}

TEST_F(LevelFileTest, SaveUnderOwnNameKeepsBackup) {
    struct Case {
        const char* name;
        const char* backup;
    } cases[] = {{"velkrin.rtl", "velkrin.bak"}, {"velkrin", "velkrin.bak"}, {"a.b.c", "a.bak"}};
    for (const Case& c : cases) {
        Bytes original = build_level_file(sample_levels());
        write_bytes(c.name, original);
        // A backup from an earlier save is already there and must give way to the file as it was
        // just before this save.
        write_bytes(c.backup, Bytes{'o', 'l', 'd'});
        auto lf = open_level_file(c.name);
        ASSERT_EQ(switch_level(*lf, 2, 0), 1) << c.name;
        lf->planes[1].cells[77] = 123;
        ASSERT_EQ(mark_modified(*lf), 1);
        ASSERT_EQ(save_level_file(*lf, c.name), 1) << c.name;
        EXPECT_EQ(read_bytes(c.backup), original) << c.name;
        EXPECT_EQ(lf->file_name, c.name);
        EXPECT_EQ(any_modified(*lf), 0u);
        auto again = open_level_file(c.name);
        ASSERT_EQ(switch_level(*again, 2, 0), 1) << c.name;
        EXPECT_EQ(again->planes[1].cells[77], 123) << c.name;
        std::remove(c.name);
        std::remove(c.backup);
    }
    EXPECT_EQ(backup_name(".rtl"), ".bak");
    EXPECT_EQ(backup_name("x.bak"), "x.bak");
    // Dots in the directory part don't count: "./x.rtl" is cut at the dot after x, and "../a.b/x"
    // has none in its last part, so .bak is appended.
    EXPECT_EQ(backup_name("./x.rtl"), "./x.bak");
    EXPECT_EQ(backup_name("../a.b/x"), "../a.b/x.bak");
}

// Whether a save replaces the open file is decided by the file's identity (device and
// inode), not by its name: another spelling of the same file, a hard link or a symbolic
// link to it takes the same-name path with its ".bak" (as another case of the name does
// on a file system that ignores case).
TEST_F(LevelFileTest, AnotherSpellingOfTheOpenFileKeepsItsBackup) {
    std::filesystem::create_directory("sub");
    const struct Case {
        const char* alias;
        const char* backup;
    } cases[] = {{"./case.rtl", "./case.bak"},
                 {"sub/../case.rtl", "sub/../case.bak"},
                 {"hard.rtl", "hard.bak"},
                 {"sym.rtl", "sym.bak"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.alias);
        // The links must go before they are made again, since create_hard_link and create_symlink
        // throw when the name exists. A hard link left over would also still refer to the previous
        // round's file.
        for (const char* name : {"case.rtl", "case.bak", "hard.rtl", "hard.bak", "sym.rtl", "sym.bak"})
            std::remove(name);
        const Bytes original = build_level_file(sample_levels());
        write_bytes("case.rtl", original);
        std::filesystem::create_hard_link("case.rtl", "hard.rtl");
        std::filesystem::create_symlink("case.rtl", "sym.rtl");
        auto lf = open_level_file("case.rtl");
        ASSERT_EQ(lf->is_open, 1u);
        ASSERT_EQ(switch_level(*lf, 2, 0), 1);
        lf->planes[1].cells[77] = 123;
        ASSERT_EQ(mark_modified(*lf), 1);
        ASSERT_EQ(save_level_file(*lf, c.alias), 1);
        // The backup is named after the spelling given to the save, not after the name the file
        // was opened under.
        EXPECT_EQ(read_bytes(c.backup), original) << "the old file is kept as the .bak";
        auto again = open_level_file(c.alias);
        ASSERT_EQ(again->is_open, 1u);
        ASSERT_EQ(switch_level(*again, 2, 0), 1);
        EXPECT_EQ(again->planes[1].cells[77], 123);
        // The unchanged levels were read from the old file before it was replaced.
        ASSERT_EQ(switch_level(*again, 0, 0), 1);
    }
}

TEST_F(LevelFileTest, SaveUnderNewNameLeavesOldFileAlone) {
    Bytes original = build_level_file(sample_levels());
    write_bytes("velkrin.rtl", original);
    auto lf = open_level_file("velkrin.rtl");
    ASSERT_EQ(switch_level(*lf, 0, 0), 1);
    lf->planes[2].cells[0] = 17;
    mark_modified(*lf);
    ASSERT_EQ(save_level_file(*lf, "mine.rtl"), 1);
    EXPECT_EQ(read_bytes("velkrin.rtl"), original);
    EXPECT_FALSE(exists("velkrin.bak"));
    EXPECT_FALSE(exists("mine.bak"));
    EXPECT_EQ(lf->file_name, "mine.rtl");
    // Unchanged levels are now read from the new file.
    std::remove("velkrin.rtl");
    ASSERT_EQ(switch_level(*lf, 5, 0), 1);
    // Row 64 is the first row of the sample's second run, 64 * 128 = 8192 cells in, so the value
    // is 9 and not 8.
    EXPECT_EQ(get_cell(*lf, 0, 64).wall, 9);
    ASSERT_EQ(switch_level(*lf, 0, 0), 1);
    EXPECT_EQ(get_cell(*lf, 0, 0).info, 17);
}

// Whichever file was opened, a save that replaces an existing file keeps it as its
// ".bak": the first save of the game's own file over a velkrin1.rtl left by an earlier
// run keeps that run's work in velkrin1.bak.
TEST_F(LevelFileTest, ASaveOverAnotherExistingFileKeepsItAsItsBackup) {
    const Bytes original = build_level_file(sample_levels());
    const Bytes earlier = build_level_file({sample_levels()[0]});
    const struct {
        const char* target;
        const char* backup;
        Bytes before;
    } cases[] = {{"velkrin1.rtl", "velkrin1.bak", earlier},
                 {"notes.txt", "notes.bak", Bytes{'n', 'o', '\n'}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.target);
        write_bytes("velkrin.rtl", original);
        write_bytes(c.target, c.before);
        std::remove(c.backup);
        auto lf = open_level_file("velkrin.rtl");
        ASSERT_EQ(switch_level(*lf, 0, 0), 1);
        lf->planes[2].cells[0] = 17;
        ASSERT_EQ(mark_modified(*lf), 1);
        ASSERT_EQ(save_level_file(*lf, c.target), 1);
        EXPECT_EQ(read_bytes(c.backup), c.before);
        EXPECT_EQ(read_bytes("velkrin.rtl"), original);
        EXPECT_FALSE(exists("velkrin.bak"));
        auto again = open_level_file(c.target);
        ASSERT_EQ(again->is_open, 1u);
        ASSERT_EQ(switch_level(*again, 0, 0), 1);
        EXPECT_EQ(get_cell(*again, 0, 0).info, 17);
    }
}

TEST_F(LevelFileTest, NewImageBuildsAFileFromScratch) {
    auto lf = new_level_file("made.rtl");
    ASSERT_EQ(lf->is_open, 1u);
    ASSERT_EQ(switch_level(*lf, 3, 1), 1);
    lf->planes[0].cells[5] = 42;
    ASSERT_EQ(mark_modified(*lf), 1);
    // level_name points into the image itself, so writing through it renames the level; the text
    // must fit the name field.
    std::strcpy(level_name(*lf, 3), "First");
    ASSERT_EQ(switch_level(*lf, 7, 1), 1);
    lf->planes[1].cells[9] = 43;
    ASSERT_EQ(mark_modified(*lf), 1);
    ASSERT_EQ(save_level_file(*lf, "made.rtl"), 1);
    EXPECT_FALSE(exists("level003.sav"));

    Bytes out = read_bytes("made.rtl");
    EXPECT_EQ(get32(out, entry_at(3, 0)), 1u);
    EXPECT_EQ(get32(out, entry_at(3, 8)), 0x4344u);
    // Level 3 is the lowest used level, so its first stream comes right after the directory.
    EXPECT_EQ(get32(out, entry_at(3, 16)), 6408u);
    EXPECT_EQ(get32(out, entry_at(7, 0)), 1u);
    EXPECT_EQ(get32(out, entry_at(4, 0)), 0u);
    auto back = open_level_file("made.rtl");
    EXPECT_STREQ(level_name(*back, 3), "First");
    // Saving a level marks it used but leaves its name alone; level 7 keeps the name a new image
    // gave it.
    EXPECT_STREQ(level_name(*back, 7), "unused level   7");
    ASSERT_EQ(switch_level(*back, 3, 0), 1);
    EXPECT_EQ(back->planes[0].cells[5], 42);
    ASSERT_EQ(switch_level(*back, 7, 0), 1);
    EXPECT_EQ(back->planes[1].cells[9], 43);
}

TEST_F(LevelFileTest, CellsAndFlags) {
    auto lf = new_level_file("n.rtl");
    // Cells are stored row by row, so x = 2, y = 3 is at index 3 * 128 + 2 = 386.
    lf->planes[0].cells[3 * 128 + 2] = 10;
    lf->planes[1].cells[3 * 128 + 2] = 20;
    lf->planes[2].cells[3 * 128 + 2] = 30;
    CellCodes c = get_cell(*lf, 2, 3);
    EXPECT_EQ(c.wall, 10);
    EXPECT_EQ(c.object, 20);
    EXPECT_EQ(c.info, 30);
    // One step outside each of the four edges gives a cell of zeros, not a neighbour from the next
    // or previous row.
    for (auto [x, y] : {std::pair{-1, 0}, {128, 0}, {0, -1}, {0, 128}}) {
        CellCodes o = get_cell(*lf, x, y);
        EXPECT_EQ(o.wall + o.object + o.info, 0);
    }
    set_grid(*lf, 0);
    EXPECT_EQ(lf->grid, 0u);
    int m = 2, o = 1, i = 2, f = 1;
    // The image keeps the addresses and not the values, so the four variables must live as long as
    // the links are used.
    set_view_links(*lf, &m, &o, &i, &f);
    EXPECT_EQ(lf->show_map, &m);
    EXPECT_EQ(lf->show_objects, &o);
    EXPECT_EQ(lf->show_info, &i);
    EXPECT_EQ(lf->show_floor, &f);
    EXPECT_EQ(any_modified(*lf), 0u);
    // Sets the flag of the last level directly, which shows that any_modified looks beyond the
    // current level.
    lf->level_state[99].modified = 1;
    EXPECT_NE(any_modified(*lf), 0u);
    // A fresh image's planes belong to no level.
    EXPECT_EQ(mark_modified(*lf), 0);
}

// Wall kinds 0 to 5 have counters. Code 12 gives 6, one past the last, and codes such as 10 and
// 511 give -1, so both ends of the range are tried.
int test_wall_kind(int code) { return code < 10 ? code : (code == 11 ? 2 : (code == 12 ? 6 : -1)); }
// Object kinds are counted at kind - 100 in nine counters: 108 reaches the last one, 99 and 109
// fall just outside on either side, and the remaining codes land on the first.
int test_object_kind(int code) { return code == 1 ? 108 : (code == 2 ? 99 : (code == 3 ? 109 : 100)); }

TEST_F(LevelFileTest, RecountCountsOnlyInsideTheTables) {
    const TableKinds walls(DEF_PLANE_MAP, test_wall_kind), objects(DEF_PLANE_OBJECT, test_object_kind);
    auto lf = new_level_file("n.rtl");
    MapPlane* p = lf->planes;
    p[0].cells[0] = 2;    // kind 2
    p[0].cells[1] = 5;    // kind 5
    p[0].cells[2] = 12;   // kind 6: no kind counter
    p[0].cells[3] = 511;  // kind 65535
    p[0].cells[4] = 512;  // outside the table
    p[0].cells[5] = 0xffff;
    p[1].cells[0] = 1;  // kind 108
    p[1].cells[1] = 2;  // kind 99
    p[1].cells[2] = 3;  // kind 109
    p[1].cells[3] = 600;
    p[2].cells[0] = 31;
    p[2].cells[1] = 32;
    p[2].cells[2] = 49;
    p[2].cells[3] = 0xffff;
    lf->info_kind_counts[4] = 9;
    recount(*lf);

    std::span<const uint16_t> s;
    ASSERT_EQ(get_counts(*lf, 0, s), 1);
    ASSERT_EQ(s.size(), 512u);
    EXPECT_EQ(s[0], 16384 - 6);
    EXPECT_EQ(s[2], 1);
    EXPECT_EQ(s[511], 1);
    ASSERT_EQ(get_counts(*lf, 8, s), 1);
    ASSERT_EQ(s.size(), 6u);
    // Cells of code 0 (kind 0), 2, 5: 12 and 511 have kinds past the counters.
    EXPECT_EQ(s[0], 16384 - 6);
    EXPECT_EQ(s[2], 1);
    EXPECT_EQ(s[5], 1);
    ASSERT_EQ(get_counts(*lf, 1, s), 1);
    EXPECT_EQ(s[0], 16384 - 4);
    EXPECT_EQ(s[1] + s[2] + s[3], 3);
    ASSERT_EQ(get_counts(*lf, 9, s), 1);
    ASSERT_EQ(s.size(), 9u);
    EXPECT_EQ(s[8], 1);
    EXPECT_EQ(s[0], 16384 - 4);  // the code-0 cells; 2, 3 and 600 count nowhere
    ASSERT_EQ(get_counts(*lf, 2, s), 1);
    ASSERT_EQ(s.size(), 50u);
    EXPECT_EQ(s[31], 1);
    EXPECT_EQ(s[0], 16384 - 4);
    EXPECT_EQ(s[32] + s[49], 0);
    EXPECT_EQ(lf->info_kind_counts[4], 0);

    std::span<const uint16_t> before = s;
    for (int which : {-1, 3, 7, 10, 100}) {
        EXPECT_EQ(get_counts(*lf, which, s), 0);
        EXPECT_EQ(s.data(), before.data());
    }
}

// The statistics count the kinds the definition tables hold: each plane's unused kind
// before any file is read, then the kinds a file gives.
TEST_F(LevelFileTest, CountedKindsAreTheDefinitionTablesKinds) {
    for (uint16_t code : {0, 5, 511}) {
        EXPECT_EQ(counted_kind(1, code), MAPUNUSED) << code;
        EXPECT_EQ(counted_kind(2, code), OBJUNUSED) << code;
    }
    EXPECT_EQ(counted_kind(3, 31), LHVUNUSED);
    // Kept, and put back when the test ends.
    const TableKinds walls(DEF_PLANE_MAP, [](int) { return int(MAPUNUSED); });
    const TableKinds objects(DEF_PLANE_OBJECT, [](int) { return int(OBJUNUSED); });
    const std::string wall_lines = "3 1 10 0 10 0 0 0 DOOR# MAPDOOR MOD_UNUSED door\n";
    const std::string object_lines = "4 3 45 0 45 0 0 0 GUARD% OBJGUARD1 MOD_UNUSED guard\n";
    read_definition_text(reinterpret_cast<const uint8_t*>(wall_lines.data()), wall_lines.size(),
                         DEF_PLANE_MAP);
    read_definition_text(reinterpret_cast<const uint8_t*>(object_lines.data()), object_lines.size(),
                         DEF_PLANE_OBJECT);
    EXPECT_EQ(counted_kind(1, 3), MAPDOOR);
    EXPECT_EQ(counted_kind(1, 511), MAPUNUSED);
    EXPECT_EQ(counted_kind(2, 4), OBJGUARD1);
    EXPECT_EQ(counted_kind(2, 5), OBJUNUSED);
    auto lf = new_level_file("n.rtl");
    lf->planes[0].cells[9] = 3;
    lf->planes[1].cells[9] = 4;
    recount(*lf);
    EXPECT_EQ(lf->map_kind_counts[MAPDOOR - FIRST_MAP_KIND], 1);
    EXPECT_EQ(lf->object_kind_counts[OBJGUARD1 - FIRST_OBJECT_KIND], 1);
    EXPECT_EQ(lf->object_kind_counts[OBJUNUSED - FIRST_OBJECT_KIND], 16384 - 1);
}

// Info kinds are counted at kind - 200 in 13 counters: 212 reaches the last one and 213 is one
// past it.
int test_info_kind(int value) { return value == 3 ? 212 : (value == 4 ? 213 : 205); }

// Every statistics counter of the image, in one row.
std::vector<uint16_t> all_counters(const LevelFile& lf) {
    // The order of the add calls has to match the AT_ constants below: 512 + 512 + 50 = 1074, then
    // 6 more make 1080 and 9 more make 1089. A table added or moved here shifts the constants
    // after it.
    std::vector<uint16_t> all;
    auto add = [&](std::span<const uint16_t> t) { all.insert(all.end(), t.begin(), t.end()); };
    add(lf.map_counts);
    add(lf.object_counts);
    add(lf.info_counts);
    add(lf.map_kind_counts);
    add(lf.object_kind_counts);
    add(lf.info_kind_counts);
    return all;
}

// Where each table starts in all_counters' row.
constexpr int AT_MAP = 0, AT_OBJECT = 512, AT_INFO = 1024, AT_MAP_KIND = 1074, AT_OBJECT_KIND = 1080,
              AT_INFO_KIND = 1089, NO_COUNTER = -1;

TEST_F(LevelFileTest, CountingACodeInAndOut) {
    const TableKinds walls(DEF_PLANE_MAP, test_wall_kind), objects(DEF_PLANE_OBJECT, test_object_kind),
        info(DEF_PLANE_INFO, test_info_kind);
    auto lf = new_level_file("n.rtl");
    ASSERT_EQ(all_counters(*lf).size(), std::size_t(AT_INFO_KIND + 13));
    struct Case {
        int plane;
        uint16_t code;
        int kind;          // counted_kind's answer
        int code_counter;  // places in all_counters' row
        int kind_counter;
    } cases[] = {
        {1, 5, 5, AT_MAP + 5, AT_MAP_KIND + 5},
        {1, 12, 6, AT_MAP + 12, NO_COUNTER},
        {1, 512, UNCOUNTED_KIND, NO_COUNTER, NO_COUNTER},
        {2, 1, 108, AT_OBJECT + 1, AT_OBJECT_KIND + 8},
        {2, 2, 99, AT_OBJECT + 2, NO_COUNTER},
        {2, 0xffff, UNCOUNTED_KIND, NO_COUNTER, NO_COUNTER},
        {3, 3, 212, AT_INFO + 3, AT_INFO_KIND + 12},
        {3, 4, 213, AT_INFO + 4, NO_COUNTER},
        {3, 32, UNCOUNTED_KIND, NO_COUNTER, NO_COUNTER},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "plane " << c.plane << " code " << c.code);
        EXPECT_EQ(counted_kind(c.plane, c.code), c.kind);
        std::vector<uint16_t> zero = all_counters(*lf);
        std::vector<uint16_t> one = zero;
        for (int at : {c.code_counter, c.kind_counter})
            if (at != NO_COUNTER) ++one[std::size_t(at)];
        // In twice, out three times: a counter at 0 stays there.
        for (int delta : {1, 1, -1, -1, -1}) count_code(*lf, c.plane, c.code, c.kind, delta);
        EXPECT_EQ(all_counters(*lf), zero);
        count_code(*lf, c.plane, c.code, c.kind, 1);
        EXPECT_EQ(all_counters(*lf), one);
    }
}

}  // namespace
