// The demo data set in data/: what the definitions name exists and decodes, the palette
// keeps the editor's colours, the level file reads back, and the tools remake every
// binary file byte for byte.
#include <sys/wait.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <span>
#include <string>
#include <tuple>

#include "defs/def_file.h"
#include "defs/definitions.h"
#include "gfx/colour.h"
#include "gfx/mode.h"
#include "level/level_file.h"
#include "level/paths.h"
#include "resources/colour_table.h"
#include "resources/palette.h"
#include "resources/title_bitmap.h"
#include "resources/wad.h"
#include "resources/wad_viewer.h"
#include "temp_dir.h"

namespace {

const std::string data_dir = PLANDEX_DATA_DIR;

// A file that cannot be opened gives an empty vector, not an error, so callers check the size or
// emptiness before they trust or compare the bytes.
std::vector<uint8_t> read_all(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// The reset clears what an earlier test left in the shared tables. A failed ASSERT here returns
// from this helper only; the calling test is marked as failed but runs on.
void read_demo_definitions() {
    reset_definitions();
    ASSERT_EQ(read_definition_file((data_dir + "/mapdata.kvr").c_str(), DEF_PLANE_MAP), 1);
    ASSERT_EQ(read_definition_file((data_dir + "/objdata.kvr").c_str(), DEF_PLANE_OBJECT), 1);
    ASSERT_EQ(read_definition_file((data_dir + "/infodata.kvr").c_str(), DEF_PLANE_INFO), 1);
}

// Pointer to entry 0 of a plane, indexed like an array by the callers, which must keep the code
// below definition_count(plane).
const DefinitionEntry* table(int plane) { return find_definition(plane, 0); }

// Patch posts walked as the graphic viewer walks them (three counted per post header);
// false when a post would leave the picture or the lump.
bool patch_decodes(std::span<const uint8_t> lump, int header_words, std::string* why) {
    // Reads a 16-bit value, low byte first: bytes 80 00 hex give 128. The result is -1 when either
    // byte lies outside the lump, which the size check below turns away.
    auto word = [&](size_t at) { return at + 1 < lump.size() ? lump[at] | lump[at + 1] << 8 : -1; };
    int width = word(2), height = word(4);
    // The column offsets follow the header, one word per column: with 5 header words they start at
    // byte 10, with 6 at byte 12.
    size_t table_at = size_t(2 * header_words);
    if (width <= 0 || width > 320 || height <= 0 || height > 255) return *why = "size", false;
    // Once the whole table is known to fit, word() cannot return -1 in the loop below, so its
    // result can be cast to size_t. A picture 64 wide with a 5-word header needs at least 10 + 128
    // = 138 bytes here.
    if (table_at + 2 * size_t(width) > lump.size()) return *why = "offset table", false;
    int pixels = 0;
    for (int x = 0; x < width; ++x) {
        size_t start = size_t(word(table_at + 2 * x));
        // A column ends where the next one starts, and the last one at the end of the lump. This
        // takes the columns to be stored in order; an end at or before the start makes the column
        // empty.
        size_t end = x + 1 < width ? size_t(word(table_at + 2 * x + 2)) : lump.size();
        size_t pos = start, p = start;
        // Two positions run side by side: pos is where bytes are really read and moves 2 + length
        // per post, while p moves 3 + length and decides when the column is over. In a 7-byte
        // column with one post of 4 pixels, p goes from 0 to 7 and stops the loop, while pos has
        // reached 6.
        while (p < end) {
            if (pos + 2 > lump.size()) return *why = "post header past the lump", false;
            int row = lump[pos], length = lump[pos + 1];
            pos += 2;
            p += 3;
            // row + length may equal the height, as the last pixel is then on the bottom row: 60 +
            // 4 fits a picture 64 high.
            if (row + length > height) return *why = "post below the picture", false;
            if (pos + size_t(length) > lump.size()) return *why = "post past the lump", false;
            pos += size_t(length);
            p += size_t(length);
            pixels += length;
        }
    }
    // Columns without posts pass the loop, so a picture made only of such columns has to be
    // refused here.
    if (pixels == 0) return *why = "no pixels", false;
    return true;
}

class DemoData : public ::testing::Test {
protected:
    // Runs even when an ASSERT has left the test early, so an open wad is not carried over into
    // the next test.
    void TearDown() override { close_wad(); }
};

TEST_F(DemoData, DefinitionFilesAreWhole) {
    for (const char* name : {"mapdata.kvr", "objdata.kvr", "infodata.kvr"}) {
        SCOPED_TRACE(name);
        std::vector<uint8_t> bytes = read_all(data_dir + "/" + name);
        ASSERT_FALSE(bytes.empty());
        // An unterminated last line would be lost; a long one read as two.
        EXPECT_EQ(bytes.back(), '\n');
        size_t line = 0;
        for (uint8_t b : bytes) {
            // Counts the characters since the last line break. The limit leaves at most 118 in a
            // line, within the 119 that the definition reader takes as one piece.
            line = b == '\n' ? 0 : line + 1;
            EXPECT_LT(line, 119u);
        }
    }
}

TEST_F(DemoData, DefinitionsUseEverySymbolClassAndModifier) {
    read_demo_definitions();
    std::set<int> symbols, kinds, modifiers;
    bool door = false, floor_with_mark = false, plain_floor = false;
    for (int plane = 0; plane < 3; ++plane)
        for (int code = 0; code < definition_count(plane); ++code) {
            const DefinitionEntry& e = table(plane)[code];
            // Both symbols count, so one that is used only as a second symbol still satisfies the
            // check. Entries no line has filled are gathered too, with the default values of their
            // plane.
            symbols.insert(e.symbol);
            symbols.insert(e.symbol2);
            kinds.insert(e.kind);
            modifiers.insert(e.modifier);
            if (plane == DEF_PLANE_MAP && e.kind == MAPDOOR) door = true;
            // The conditional expression chooses which flag is set: a nonzero mark sets
            // floor_with_mark, a zero mark plain_floor.
            if (plane == DEF_PLANE_MAP && e.kind == MAPFLOOR) (e.mark ? floor_with_mark : plain_floor) = true;
        }
    for (int s = 1; s <= 52; ++s) EXPECT_TRUE(symbols.count(s)) << "symbol " << s;
    EXPECT_TRUE(symbols.count(64));
    EXPECT_TRUE(symbols.count(65));
    // The planes use separate ranges of kind numbers, 0 to 5 for the map, 100 to 108 for objects
    // and 200 to 212 for info, so a single set can hold them all without mixing them up.
    for (int k = 0; k <= 5; ++k) EXPECT_TRUE(kinds.count(k)) << kind_keyword(uint16_t(k));
    for (int k = 100; k <= 108; ++k) EXPECT_TRUE(kinds.count(k)) << kind_keyword(uint16_t(k));
    for (int k = 200; k <= 212; ++k) EXPECT_TRUE(kinds.count(k)) << kind_keyword(uint16_t(k));
    for (int m = 500; m <= 504; ++m) EXPECT_TRUE(modifiers.count(m)) << modifier_keyword(uint16_t(m));
    EXPECT_TRUE(door);
    EXPECT_TRUE(floor_with_mark);
    EXPECT_TRUE(plain_floor);
    // Every kind of info entry is among the values the map draws (1..17).
    std::set<int> drawn_info;
    for (int code = 1; code <= 17; ++code) drawn_info.insert(info_definitions[code].kind);
    // Starts at 201 because 200 is LHVUNUSED, the kind of an entry that is not filled.
    for (int k = 201; k <= 212; ++k) EXPECT_TRUE(drawn_info.count(k)) << kind_keyword(uint16_t(k));
}

TEST_F(DemoData, EveryPictureNamedExistsAndDecodes) {
    read_demo_definitions();
    ASSERT_EQ(open_wad((data_dir + "/velkrin.wad").c_str()), 1);
    ASSERT_EQ(int(wad_directory.size()), wad_lump_count);
    std::set<char> kinds_seen;
    auto picture = std::make_unique<WadPicture>();
    for (int plane = 0; plane < 3; ++plane)
        for (int code = 0; code < definition_count(plane); ++code) {
            const DefinitionEntry& e = table(plane)[code];
            // An entry counts as unfilled only when it has both the default kind and the name
            // NONE. One with the default kind but a real name is still checked.
            if (e.kind == default_definition(plane).kind && std::string(e.name) == "NONE") continue;
            std::string name = e.name;
            SCOPED_TRACE(name + " of plane " + std::to_string(plane) + " code " + std::to_string(code));
            ASSERT_GE(name.size(), 2u);
            // The last character of a name says how the picture is stored, and the rest is the
            // lump to look up: BRICKA# would be lump BRICKA of kind #.
            char kind = name.back();
            std::string lump = name.substr(0, name.size() - 1);
            ASSERT_LE(lump.size(), 8u);
            ASSERT_NE(std::string("#$@%&*?").find(kind), std::string::npos);
            kinds_seen.insert(kind);
            // A name ending in ? has no lump to look for. It is skipped after the insert above,
            // because the final comparison expects ? among the kinds seen.
            if (kind == '?') continue;
            const WadDirectoryEntry* entry = find_lump_entry(lump.c_str());
            ASSERT_NE(entry, nullptr);
            ASSERT_NE(entry->offset, 0);
            // Must come before the buffer is made: a negative size cast to size_t would ask for an
            // enormous vector.
            ASSERT_GT(entry->size, 0);
            std::vector<uint8_t> bytes(size_t(entry->size));
            ASSERT_EQ(read_wad(entry->offset, bytes.data(), bytes.size()), bytes.size());
            std::string why;
            switch (kind) {
                case '#': EXPECT_EQ(bytes.size(), 4096u); break;
                case '$':
                case '@':
                    // Nine bytes of header, then one byte for each pixel: 128 x 128 = 16384. The
                    // two checks below read the sides from the first two words.
                    EXPECT_EQ(bytes.size(), 9u + 16384u);
                    EXPECT_EQ(bytes[0] | bytes[1] << 8, 128);
                    EXPECT_EQ(bytes[2] | bytes[3] << 8, 128);
                    break;
                case '*': EXPECT_EQ(bytes.size(), 2u * 256 * 200); break;
                // The two patch kinds differ in the length of their header, 5 words against 6,
                // which moves the offset table; a wrong count would read header words as column
                // offsets.
                case '%': EXPECT_TRUE(patch_decodes(bytes, 5, &why)) << why; break;
                case '&': EXPECT_TRUE(patch_decodes(bytes, 6, &why)) << why; break;
            }
            // And the viewer makes a picture of it.
            ASSERT_EQ(decode_wad_picture(kind, bytes, *picture), 1);
            EXPECT_GT(picture->width, 0);
            EXPECT_GT(picture->height, 0);
            int drawn = 0;
            for (int y = 0; y < picture->height; ++y)
                for (int x = 0; x < picture->width; ++x)
                    drawn += picture->pixels[y * WAD_PICTURE_SIDE + x] != WAD_BACKGROUND;
            // Rows in the pixel buffer are WAD_PICTURE_SIDE apart, whatever the picture's own
            // width. More than a fifth of the pixels must differ from the background: for 128 x
            // 128 that is over 3276. A decoder that returns 1 but draws next to nothing fails
            // here.
            EXPECT_GT(drawn, picture->width * picture->height / 5);
        }
    // Equality of the sets asks for each of the seven kinds at least once in the definitions.
    EXPECT_EQ(kinds_seen, (std::set<char>{'#', '$', '@', '%', '&', '*', '?'}));
}

TEST_F(DemoData, PaletteKeepsTheEditorsColours) {
    std::vector<uint8_t> bytes = read_all(data_dir + "/palette.def");
    ASSERT_EQ(bytes.size(), 768u);
    std::set<std::tuple<int, int, int>> distinct;
    for (int i = 0; i < 256; ++i) distinct.insert({bytes[3 * i], bytes[3 * i + 1], bytes[3 * i + 2]});
    EXPECT_EQ(distinct.size(), 256u);  // so ColourTable[i] is slot i in a fresh kit

    // Needed before loading: colours already taken by an earlier test could put an entry in a slot
    // other than its own index.
    gfx::reset_colours();
    load_palette_from((data_dir + "/palette.def").c_str());
    for (int i = 0; i < 256; ++i) EXPECT_EQ(ColourTable[i], i);
    auto rgb = [&](int i) { return gfx::palette_entry(ColourTable[i]); };
    // Rough brightness, from 0 for black to 765 for white.
    auto sum = [&](int i) { return rgb(i).r + rgb(i).g + rgb(i).b; };
    EXPECT_EQ(sum(0), 0);
    EXPECT_EQ(sum(1), 3 * 255);
    for (int grey : {17, 24, 28}) {
        EXPECT_EQ(rgb(grey).r, rgb(grey).g);
        EXPECT_EQ(rgb(grey).g, rgb(grey).b);
    }
    EXPECT_GT(sum(17), sum(24) + 150);  // light and dark grey bevels
    EXPECT_GT(sum(12), 60);             // grid lines show on black...
    EXPECT_LT(sum(12), 240);            // ...without shouting
    EXPECT_GT(rgb(48).r, 200);          // red
    EXPECT_LT(rgb(48).g + rgb(48).b, 100);
    EXPECT_GT(rgb(69).r + rgb(69).g, 440);  // yellow
    EXPECT_LT(rgb(69).b, 80);
    EXPECT_GT(rgb(87).r, 200);   // the boxed cross stands out on black
    EXPECT_GT(sum(155), 250);    // picked lines on black
    EXPECT_GT(rgb(159).b, 150);  // blue
    EXPECT_LT(rgb(159).r, 100);
}

TEST_F(DemoData, TitleIsA640By480PictureInThePalette) {
    std::vector<uint8_t> bytes = read_all(data_dir + "/title.bmp");
    // The headers take 54 bytes and the 256 colours 4 bytes each, which makes 1078. One byte per
    // pixel follows, and rows of 640 need no padding because BMP rows are padded to multiples of
    // 4.
    ASSERT_EQ(bytes.size(), 1078u + 640 * 480);
    EXPECT_EQ(bytes[0], 'B');
    EXPECT_EQ(bytes[1], 'M');
    std::vector<uint8_t> palette = read_all(data_dir + "/palette.def");
    ASSERT_EQ(palette.size(), 768u);
    for (int i = 0; i < 256; ++i) {
        // A BMP colour is stored as blue, green, red and a spare byte, palette.def as red, green,
        // blue. So the red of colour 1 is byte 54 + 4 + 2 = 60 here and byte 3 there.
        EXPECT_EQ(bytes[54 + 4 * i + 2], palette[3 * i]) << i;
        EXPECT_EQ(bytes[54 + 4 * i + 1], palette[3 * i + 1]) << i;
        EXPECT_EQ(bytes[54 + 4 * i], palette[3 * i + 2]) << i;
    }
    ASSERT_EQ(gfx::set_mode(gfx::MODE_GRAPHICS, 640, 480), 1);
    EXPECT_EQ(show_title_bitmap_from((data_dir + "/title.bmp").c_str()), 1);
}

// Ctrl+C asks to save unsaved changes before it closes (editor/map_editor.cpp); the keys
// page must not promise a close without a question.
TEST_F(DemoData, KeysPageSaysCtrlCAsksFirst) {
    const std::vector<uint8_t> bytes = read_all(data_dir + "/keys.hhh");
    const std::string page(bytes.begin(), bytes.end());
    const size_t at = page.find("  Ctrl+C ");
    ASSERT_NE(at, std::string::npos);
    // If no line break follows, find gives npos and substr cuts the overlong count to the end of
    // the page.
    const std::string line = page.substr(at, page.find('\n', at) - at);
    EXPECT_EQ(line.find("without asking"), std::string::npos) << line;
    EXPECT_NE(line.find("asks"), std::string::npos) << line;
}

TEST_F(DemoData, LevelFileHoldsAHandfulOfRealLevels) {
    read_demo_definitions();
    // Saves the global game_path when built and puts it back when destroyed, so that a failing
    // ASSERT, which returns from the test, restores it as well. It has to be built before
    // game_path is changed.
    struct GamePath {
        std::string saved = game_path;
        ~GamePath() { game_path = saved; }
    } restore;
    game_path = data_dir + "/";
    std::unique_ptr<LevelFile> lf = open_level_file("velkrin.rtl");
    ASSERT_TRUE(lf && lf->is_open);
    int used = 0;
    for (int n = 0; n < LEVEL_COUNT; ++n) {
        // Unused directory slots are passed over; the planes are loaded only for levels in use.
        if (!lf->directory[n].used) continue;
        ++used;
        SCOPED_TRACE("level " + std::to_string(n) + " " + lf->directory[n].name);
        EXPECT_GT(std::strlen(lf->directory[n].name), 3u);
        MapPlane planes[PLANE_COUNT];
        LevelReadReport report;
        ASSERT_EQ(load_level_planes(*lf, n, planes, &report), 1) << report.error;
        int doors = 0, guards = 0, objects = 0, info_values = 0, floors = 0;
        for (int y = 0; y < MAP_SIDE; ++y)
            for (int x = 0; x < MAP_SIDE; ++x) {
                int c = y * MAP_SIDE + x;
                uint16_t w = planes[0].cells[c], o = planes[1].cells[c], i = planes[2].cells[c];
                // These are ASSERTs because the codes index the definition tables below, which
                // have 512, 512 and 50 entries. A larger code must end the test before it is used.
                ASSERT_LT(w, 512);
                ASSERT_LT(o, 512);
                ASSERT_LT(i, 50);
                // Every code in a level has a definition of its own.
                EXPECT_TRUE(w == 0 || map_definitions[w].kind != MAPUNUSED) << w;
                EXPECT_TRUE(o == 0 || object_definitions[o].kind != OBJUNUSED) << o;
                EXPECT_TRUE(i == 0 || info_definitions[i].kind != LHVUNUSED) << i;
                floors += map_definitions[w].kind == MAPFLOOR;
                objects += o != 0;
                info_values += i != 0;
                uint16_t ok = object_definitions[o].kind;
                // All three guard kinds count towards the minimum of five.
                guards += ok == OBJGUARD1 || ok == OBJGUARD4 || ok == OBJGUARDB;
                if (map_definitions[w].kind == MAPDOOR) {
                    ++doors;
                    // A door joins two floors, across or along.
                    ASSERT_TRUE(x > 0 && y > 0 && x < 127 && y < 127);
                    // Relies on the edge check above. For a door at x = 0 the index of x - 1 would
                    // fall on the last cell of the row above, and at y = 0 the row above would lie
                    // before the array.
                    auto floor_at = [&](int cx, int cy) {
                        return map_definitions[planes[0].cells[cy * MAP_SIDE + cx]].kind == MAPFLOOR;
                    };
                    EXPECT_TRUE((floor_at(x - 1, y) && floor_at(x + 1, y)) ||
                                (floor_at(x, y - 1) && floor_at(x, y + 1)))
                        << x << "," << y;
                }
            }
        // The minimums hold for each level in use, not for the file as a whole; as EXPECTs they
        // let the remaining levels be looked at too.
        EXPECT_GE(doors, 5);
        EXPECT_GE(guards, 5);
        EXPECT_GE(objects, 30);
        EXPECT_GE(info_values, 10);
        EXPECT_GE(floors, 400);
    }
    EXPECT_GE(used, 5);
    EXPECT_LE(used, 8);
}

// The committed binary files are exactly what the tools make.
TEST_F(DemoData, ToolsRemakeTheBinaryFiles) {
    const TempDir scratch("demo");
    const std::string dir = scratch.str();
    // With an empty name the tools would be told to write to the root directory, as in
    // /palette.def.
    ASSERT_FALSE(dir.empty());
    struct Tool {
        const char* program;
        const char* file;
    } tools[] = {{"make_demo_palette", "palette.def"},
                 {"make_demo_title", "title.bmp"},
                 {"make_demo_wad", "velkrin.wad"},
                 {"make_demo_levels", "velkrin.rtl"}};
    for (const Tool& t : tools) {
        SCOPED_TRACE(t.file);
        std::string command =
            std::string(PLANDEX_DEMO_TOOLS) + "/" + t.program + " " + dir + "/" + t.file + " > /dev/null";
        // system returns a wait status, not the exit code. WEXITSTATUS means something only after
        // WIFEXITED has shown that the shell ended normally.
        int status = std::system(command.c_str());
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << command;
        std::vector<uint8_t> made = read_all(dir + "/" + t.file);
        // Two files that cannot be read would both come back empty and compare equal, so this
        // check is what makes the next one count.
        EXPECT_FALSE(made.empty());
        EXPECT_TRUE(made == read_all(data_dir + "/" + t.file)) << "data/" << t.file << " is stale";
    }
}

}  // namespace
