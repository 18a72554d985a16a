/*
 * Writes small WAD files and checks what open_wad, find_lump and read_wad make of them, whether
 * whole, damaged, cut short or absent. make_wad lays out a 12-byte header, lump data and a
 * directory of 16-byte entries, and some tests then patch or cut the bytes. open_wad fills the
 * shared wad_ variables and the directory that lookups search, so it has to run before them. The
 * fixture closes the file after each test, so that no open file is carried into the next one.
 */
#include "resources/wad.h"

#include <climits>
#include <cstring>

#include "not_a_file.h"
#include "temp_dir.h"

namespace {

struct Lump {
    const char* name;  // up to 8 bytes, as stored
    // Given separately because a stored name may have a NUL inside it, as "DOOR\0X" does, or fill
    // all 8 bytes with no terminator.
    size_t name_length;
    int32_t offset, size;
};

// A header, `data_size` bytes of lump data, then the directory.
std::vector<uint8_t> make_wad(const std::vector<Lump>& lumps, size_t data_size = 32) {
    std::vector<uint8_t> v(12 + data_size);
    std::memcpy(v.data(), "IWAD", 4);
    put_le32(v, 4, int64_t(lumps.size()));
    // The vector ends where the directory will begin, so this must be read before the entries are
    // added: 12 + 32 = 44 by default.
    put_le32(v, 8, int64_t(v.size()));
    // Each data byte holds its own file offset, modulo 256, so a read shows where it came from.
    for (size_t i = 12; i < v.size(); ++i) v[i] = uint8_t(i);
    for (const Lump& l : lumps) {
        size_t at = v.size();
        put_le32(v, at, l.offset);
        put_le32(v, at + 4, l.size);
        // Growing the entry to 16 bytes with zeros pads short names with NULs; it must come before
        // the name is copied in.
        v.resize(at + 16, 0);
        std::memcpy(v.data() + at + 8, l.name, l.name_length);
    }
    return v;
}

class Wad : public TempDirTest {
protected:
    void TearDown() override {
        // Some tests end with the file already closed or never opened, so close_wad has to accept
        // that.
        close_wad();
        TempDirTest::TearDown();
    }
};

// The name asked for is upper-cased and cut to 8 bytes, then compared with the 8 stored ones:
// "abcdefghijkl" becomes ABCDEFGH and gives 300.
TEST_F(Wad, FindLump) {
    write_file("velkrin.wad", make_wad({
                                  {"WALL1", 5, 100, 10},
                                  {"WALL1", 5, 200, 10},
                                  {"ABCDEFGH", 8, 300, 10},
                                  {"DOOR\0X", 6, 400, 10},
                                  {"lower", 5, 500, 10},
                                  {"ZERO", 4, 0, 10},
                                  {"A-1_", 4, 600, 10},
                                  {"\xe9T\xe9", 3, 700, 10},
                              }));
    ASSERT_EQ(open_wad("velkrin.wad"), 1);
    EXPECT_EQ(wad_available, 1);
    ASSERT_EQ(wad_directory.size(), 8u);
    struct Case {
        const char* name;
        int32_t offset;
    } cases[] = {
        {"WALL1", 100},                                         // the earlier of two equal names
        {"wall1", 100},        {"Wall1", 100},    {"WALL", 0},  // a prefix is not the name
        {"WALL12", 0},         {"ABCDEFGH", 300}, {"abcdefgh", 300},
        {"ABCDEFGHI", 300},                                     // a 9-character name by its first 8
        {"abcdefghijkl", 300}, {"ABCDEFG", 0},    {"DOOR", 0},  // bytes after the stored name are not all NUL
        {"lower", 0},                                           // the directory is compared as stored
        {"LOWER", 0},          {"ZERO", 0},                     // a lump at offset 0 looks missing
        {"a-1_", 600},                                          // only a..z change
        {"\xe9t\xe9", 700},                                     // 't' is upper-cased, the other bytes stay
        {"\xc9t\xc9", 0},      {"", 0},           {nullptr, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name ? c.name : "(null)");
        EXPECT_EQ(find_lump(c.name), c.offset);
    }
    EXPECT_EQ(find_lump_entry("wall1"), &wad_directory[0]);
    // find_lump gives 0 here, the same as for an absent name; the entry pointer tells the two
    // apart.
    EXPECT_EQ(find_lump_entry("ZERO"), &wad_directory[5]);
}

TEST_F(Wad, HeaderAndDirectoryAsStored) {
    write_file("velkrin.wad", make_wad({{"ONE", 3, 12, 4}, {"TWO", 3, 16, 8}}));
    ASSERT_EQ(open_wad("velkrin.wad"), 1);
    EXPECT_EQ(std::memcmp(wad_identification, "IWAD", 4), 0);
    EXPECT_EQ(wad_lump_count, 2);
    EXPECT_EQ(wad_directory_offset, 12 + 32);
    ASSERT_EQ(wad_directory.size(), 2u);
    EXPECT_EQ(std::memcmp(wad_directory[1].name, "TWO\0\0\0\0\0", 8), 0);
    EXPECT_EQ(wad_directory[1].offset, 16);
    EXPECT_EQ(wad_directory[1].size, 8);
    uint8_t buf[8];
    ASSERT_EQ(read_wad(find_lump("two"), buf, 8), 8u);
    // TWO starts at offset 16, so its 8 bytes count from 16 to 23.
    for (int i = 0; i < 8; ++i) EXPECT_EQ(buf[i], 16 + i);
}

TEST_F(Wad, DamagedDirectoriesReadOnlyWhatTheFileHolds) {
    std::vector<uint8_t> good = make_wad({{"A", 1, 12, 1}, {"B", 1, 13, 1}, {"C", 1, 14, 1}});
    // The directory follows 12 header and 32 data bytes; its three entries bring the file to 92
    // bytes.
    const int64_t dir = 44;
    struct Case {
        const char* label;
        int64_t count, offset;
        size_t cut;  // bytes to drop from the end
        size_t entries;
    } cases[] = {
        {"as written", 3, dir, 0, 3},
        {"count beyond the file", 1000, dir, 0, 3},
        {"count INT32_MAX", INT32_MAX, dir, 0, 3},
        {"count 0", 0, dir, 0, 0},
        {"negative count", -5, dir, 0, 0},
        {"offset beyond the file", 3, 1 << 30, 0, 0},
        {"offset at the end", 3, 44 + 48, 0, 0},
        {"negative offset", 3, -16, 0, 0},
        {"offset INT32_MIN", 3, INT32_MIN, 0, 0},
        {"last entry cut short", 3, dir, 5, 2},
        {"directory overlapping the header", 3, 0, 0, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        std::vector<uint8_t> v = good;
        put_le32(v, 4, c.count);
        put_le32(v, 8, c.offset);
        // Dropping 5 bytes leaves 43 after offset 44, which is room for two whole entries; the
        // partial third is not read.
        v.resize(v.size() - c.cut);
        write_file("velkrin.wad", v);
        ASSERT_EQ(open_wad("velkrin.wad"), 1);
        // The count is kept as the header states it, even when fewer entries are read: 1000 stays
        // 1000 beside a directory of 3.
        EXPECT_EQ(wad_lump_count, int32_t(c.count));
        EXPECT_EQ(wad_directory.size(), c.entries);
        // At offset 0 three entries are still read, but they are made of header, lump data and the
        // first bytes of the real directory, so A is not found.
        EXPECT_EQ(find_lump("A"), c.entries && c.offset == dir ? 12 : 0);
        EXPECT_EQ(find_lump("MISSING"), 0);
    }
}

TEST_F(Wad, ADirectoryIsReadToItsFirst65536Entries) {
    // The file holds more entries than any resource file has; the rest are passed over.
    std::vector<Lump> lumps(65536 + 10, Lump{"X", 1, 12, 1});
    lumps.back() = Lump{"LAST", 4, 13, 1};
    // Index 65535 is the last entry read, so KEPT is found, while LAST at index 65545 lies past
    // the limit.
    lumps[65535] = Lump{"KEPT", 4, 14, 1};
    write_file("velkrin.wad", make_wad(lumps));
    ASSERT_EQ(open_wad("velkrin.wad"), 1);
    EXPECT_EQ(wad_lump_count, 65546);
    EXPECT_EQ(wad_directory.size(), 65536u);
    EXPECT_EQ(find_lump("KEPT"), 14);
    EXPECT_EQ(find_lump("LAST"), 0);
}

TEST_F(Wad, ShortAndMissingFiles) {
    struct Case {
        const char* label;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"empty", {}},
        {"5 bytes", {'I', 'W', 'A', 'D', 9}},
        {"header only, count 2",
         [] {
             std::vector<uint8_t> v = make_wad({}, 0);
             // The header promises two entries, but its directory offset of 12 is the end of the
             // file.
             put_le32(v, 4, 2);
             return v;
         }()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        write_file("velkrin.wad", c.bytes);
        // A file too short for its header or directory still opens; it just has no entries.
        ASSERT_EQ(open_wad("velkrin.wad"), 1);
        EXPECT_TRUE(wad_directory.empty());
        EXPECT_EQ(find_lump(""), 0);
    }
    EXPECT_EQ(open_wad("absent.wad"), 0);
    EXPECT_EQ(wad_available, 0);
    EXPECT_TRUE(wad_directory.empty());
    // One kind is a named pipe, and a plain open of a pipe for reading waits for a writer, so the
    // guard is in place before the loop.
    HangGuard guard;
    for (NotAFile kind : not_files) {
        SCOPED_TRACE(describe(kind));
        // Opened before, so a refusal must also leave nothing open.
        std::filesystem::remove_all("velkrin.wad");
        write_file("velkrin.wad", make_wad({{"A", 1, 12, 1}}, 20));
        ASSERT_EQ(open_wad("velkrin.wad"), 1);
        ASSERT_TRUE(make_not_a_file("velkrin.wad", kind));
        Failure why;
        EXPECT_EQ(open_wad("velkrin.wad", &why), 0);
        // The reason names the file, the step and the kind of thing found, so a pipe and a
        // directory give different texts.
        EXPECT_EQ(why.what, kind == NotAFile::Pipe
                                ? "velkrin.wad: opening: it is a named pipe, not a regular file"
                                : "velkrin.wad: opening: it is a directory, not a file");
        EXPECT_EQ(wad_available, 0);
        EXPECT_TRUE(wad_directory.empty());
        EXPECT_EQ(find_lump("A"), 0);
    }
    EXPECT_EQ(open_wad(nullptr), 0);
    EXPECT_EQ(wad_file_size(), 0);
}

TEST_F(Wad, ReadsStayInsideTheFile) {
    // 12 + 20 + 16 makes a file of 48 bytes.
    std::vector<uint8_t> v = make_wad({{"A", 1, 12, 1}}, 20);
    write_file("velkrin.wad", v);
    ASSERT_EQ(open_wad("velkrin.wad"), 1);
    const int64_t size = int64_t(v.size());
    EXPECT_EQ(wad_file_size(), size);
    uint8_t buf[64];
    struct Case {
        // A read that starts inside the file is cut at its end: 64 bytes asked for at size - 4
        // give 4. Starting at or past the end, or below 0, gives none. At INT64_MAX, offset +
        // length would not fit in an int64_t.
        int64_t offset;
        size_t length, got;
    } cases[] = {
        {0, 12, 12}, {size - 4, 64, 4}, {size, 1, 0}, {size + 100, 4, 0},
        {-1, 4, 0},  {INT64_MAX, 4, 0}, {10, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.offset);
        EXPECT_EQ(read_wad(c.offset, buf, c.length), c.got);
    }
    EXPECT_EQ(read_wad(0, nullptr, 4), 0u);
    close_wad();
    // After closing, a read that worked before returns 0 bytes.
    EXPECT_EQ(read_wad(0, buf, 4), 0u);
    EXPECT_EQ(wad_available, 0);
}

TEST_F(Wad, OpeningAgainReplacesTheDirectory) {
    write_file("one.wad", make_wad({{"ONE", 3, 12, 1}}));
    write_file("two.wad", make_wad({{"TWO", 3, 13, 1}}));
    ASSERT_EQ(open_wad("one.wad"), 1);
    ASSERT_EQ(open_wad("two.wad"), 1);
    // The second open drops the first file's entries instead of adding to them.
    EXPECT_EQ(find_lump("ONE"), 0);
    EXPECT_EQ(find_lump("TWO"), 13);
}

}  // namespace
