// plandex-levels on the demo data set: pictures of levels against the editor's own map in
// a headless screen shot, its options and refusals, and the content check of the demo file.
#include <gtest/gtest.h>
#include <png.h>


#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "harness.h"
#include "editor/main_screen.h"

namespace {

using e2e::start_keys;
using e2e::Workspace;

const std::string tool = std::string(PLANDEX_TOOLS_DIR) + "/plandex-levels";

using e2e::read_file;

// Runs plandex-levels with `args` in the workspace folder, with the harness's time limit.
e2e::Run run_tool(const Workspace& ws, const std::vector<std::string>& args) {
    // Output and errors come back apart in the result, which lets tests demand that one of them is
    // empty.
    return e2e::run_in(tool, ws.dir(), "", args);
}

// Pixels lie row after row with three bytes each and no padding. An image that could not be read
// keeps width and height 0, so callers check the size before they ask for pixels.
struct RgbImage {
    int width = 0, height = 0;
    std::vector<uint8_t> rgb;
    uint32_t at(int x, int y) const {
        // In a picture 385 wide, (2, 1) is pixel 387 and starts at byte 1161. The row is widened
        // before the multiplication so that large pictures do not overflow an int.
        const size_t i = (static_cast<size_t>(y) * width + x) * 3;
        return uint32_t(rgb[i]) << 16 | uint32_t(rgb[i + 1]) << 8 | rgb[i + 2];
    }
};

// Any PNG as red, green and blue; empty when it cannot be read.
RgbImage read_png(const std::string& path) {
    png_image image{};
    // libpng wants the structure zeroed and its version set before the first call, and refuses the
    // read otherwise.
    image.version = PNG_IMAGE_VERSION;
    RgbImage out;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return out;
    // Opening the file fills in the format it is stored in. Replacing that afterwards makes libpng
    // convert to plain RGB, and it has to happen before the buffer size is worked out from the
    // format.
    image.format = PNG_FORMAT_RGB;
    std::vector<uint8_t> rgb(PNG_IMAGE_SIZE(image));
    // A row stride of 0 stands for rows packed without gaps, which is the layout `at` counts on.
    if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) return out;
    // The size is set after the decoding has succeeded, so a file damaged further on is returned
    // as empty too.
    out.width = int(image.width);
    out.height = int(image.height);
    out.rgb = std::move(rgb);
    return out;
}

// Width and height from a PNG's header, without decoding it.
std::pair<uint32_t, uint32_t> png_size(const std::string& path) {
    const std::string b = read_file(path);
    // The size ends at byte 24: 8 bytes of signature, 8 for the first chunk's length and type,
    // then 4 each for width and height. The letters PNG start at byte 1 of the signature. A file
    // that fails this gives 0 by 0.
    if (b.size() < 24 || b.compare(1, 3, "PNG") != 0) return {0, 0};
    // PNG numbers have their highest byte first, so 0, 0, 2, 1 is 513. Each byte is made unsigned
    // before it is widened, or values from 0x80 up would spread their sign into the higher bits.
    auto be32 = [&](size_t at) {
        return uint32_t(uint8_t(b[at])) << 24 | uint32_t(uint8_t(b[at + 1])) << 16 |
               uint32_t(uint8_t(b[at + 2])) << 8 | uint8_t(b[at + 3]);
    };
    return {be32(16), be32(20)};
}

// The first pixel where the picture and the shot's area from (x0, y0) differ, or "".
std::string difference(const RgbImage& picture, const RgbImage& shot, int x0, int y0) {
    // The loops follow the picture's size, so the shot must reach at least that far from (x0, y0),
    // and an empty picture counts as equal. Callers assert the sizes first for both reasons.
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x)
            if (picture.at(x, y) != shot.at(x0 + x, y0 + y)) {
                char text[96];
                std::snprintf(text, sizeof text, "%d,%d: picture %06x, screen %06x", x, y, picture.at(x, y),
                              shot.at(x0 + x, y0 + y));
                return text;
            }
    return "";
}

// Renders level 0 once and looks for the same pixels in the editor's map area in each screen mode.
TEST(LevelsTool, RenderedLevelZeroIsTheEditorsMapAtStartUp) {
    // The editor opens velkrin.rtl at level 0, cell size 3, with the grid, walls and
    // objects shown; at cell size 3 the fill patterns come out alike wherever the view is.
    const auto& modes = e2e::screen_modes;
    Workspace ws;
    const e2e::Run r = run_tool(ws, {"render", "velkrin.rtl", "0", "level0.png", "--cell", "3", "--grid"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out + r.err, "");
    const RgbImage picture = read_png(ws.path("level0.png"));
    // 128 cells of 3 pixels and one closing line make 385.
    ASSERT_EQ(picture.width, 385);
    ASSERT_EQ(picture.height, 385);
    std::set<uint32_t> colours;
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x) colours.insert(picture.at(x, y));
    // Keeps a blank picture from passing by being compared with an equally blank map.
    EXPECT_GT(colours.size(), 10u) << "walls, doors and objects in their colours";
    for (const e2e::ScreenMode& m : modes) {
        const e2e::Run e = ws.run(start_keys(m.key) + "shot screen.png\nclose\nkey 13\n");
        ASSERT_EQ(e.status, 0) << e.err;
        const RgbImage shot = read_png(ws.path("screen.png"));
        ASSERT_EQ(shot.width, m.width);
        // The position comes from the editor's own layout function, as the map area moves with the
        // screen mode.
        const ScreenRect a = main_screen_layout(m.width, m.height, m.cw, m.ch).map_area;
        // The corners belong to the area, hence the added 1. These are ASSERTs because the
        // comparison would otherwise read outside the shot.
        ASSERT_GE(a.x2 - a.x1 + 1, picture.width);
        ASSERT_GE(a.y2 - a.y1 + 1, picture.height);
        EXPECT_EQ(difference(picture, shot, a.x1, a.y1), "") << m.width << " x " << m.height;
    }
}

TEST(LevelsTool, RenderOptionsChooseWhatIsDrawn) {
    Workspace ws;
    // Each call overwrites p.png and reads it back at once, so the returned images stay
    // independent of later calls.
    auto render = [&](const std::vector<std::string>& options) {
        std::vector<std::string> args{"render", "velkrin.rtl", "0", "p.png"};
        args.insert(args.end(), options.begin(), options.end());
        const e2e::Run r = run_tool(ws, args);
        EXPECT_EQ(r.status, 0) << r.err;
        return read_png(ws.path("p.png"));
    };
    const RgbImage plain = render({});
    const RgbImage grid = render({"--grid"});
    const RgbImage everything = render({"--planes", "map,floor,obj,lhv", "--grid"});
    const RgbImage info = render({"--planes", "lhv"});
    const RgbImage large = render({"--cell", "7", "--grid"});
    ASSERT_EQ(plain.width, 385);
    // 128 * 7 + 1 = 897, against 385 at the default cell size of 3.
    EXPECT_EQ(large.width, 128 * 7 + 1);
    EXPECT_EQ(large.height, 128 * 7 + 1);
    // Without --grid the lines between cells are background, with it colour 12's.
    const uint32_t black = 0, grid_colour = grid.at(0, 1);
    // Pixel (0, 1) lies on the line left of the first column and between the horizontal lines at 0
    // and 3, so it shows a grid line and no cell content.
    EXPECT_EQ(plain.at(0, 1), black);
    EXPECT_NE(grid_colour, black);
    EXPECT_EQ(grid.at(384, 1), grid.at(384, 2)) << "the closing line";
    // Floors and info values add to the default walls and objects; the info plane alone
    // leaves out the walls.
    int floors_and_info = 0, walls_only = 0;
    for (int y = 0; y < 385; ++y)
        for (int x = 0; x < 385; ++x) {
            // Both pictures of each pair have the same grid setting, so what is counted here comes
            // from the planes and not from the lines.
            floors_and_info += everything.at(x, y) != grid.at(x, y);
            walls_only += info.at(x, y) != plain.at(x, y);
        }
    // The picture has 148225 pixels, so 5000 is a little over three percent: far more than a few
    // stray pixels, yet loose enough to let the demo levels change somewhat.
    EXPECT_GT(floors_and_info, 5000);
    EXPECT_GT(walls_only, 5000);
}

TEST(LevelsTool, RenderAllWritesEveryUsedLevel) {
    Workspace ws;
    ASSERT_TRUE(ws.replace_with_directory("pictures"));
    const e2e::Run r = run_tool(ws, {"render", "velkrin.rtl", "--all", "pictures", "--cell", "4"});
    ASSERT_EQ(r.status, 0) << r.err;
    std::set<std::string> written;
    for (const auto& entry : std::filesystem::directory_iterator(ws.path("pictures"))) {
        written.insert(entry.path().filename().string());
        // 128 * 4 + 1 = 513. Reading the header is enough for the size.
        EXPECT_EQ(png_size(entry.path().string()), std::make_pair(513u, 513u)) << entry.path();
    }
    // File names carry the slot number in three digits. Comparing whole sets catches missing
    // pictures as well as additional files, and the gap from 005 to 010 shows that unused slots
    // are left out.
    EXPECT_EQ(written, (std::set<std::string>{"level000.png", "level001.png", "level002.png", "level003.png",
                                              "level004.png", "level005.png", "level010.png"}));
    EXPECT_NE(r.out.find("level   0 (The Gatehouse): pictures/level000.png\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("level  10 (Bonus: Roof Garden): pictures/level010.png\n"), std::string::npos)
        << r.out;
    // Level 1's picture is level 1, not another.
    ASSERT_EQ(run_tool(ws, {"render", "velkrin.rtl", "1", "one.png", "--cell", "4"}).status, 0);
    EXPECT_EQ(read_file(ws.path("one.png")), read_file(ws.path("pictures/level001.png")));
    // Without this, the comparison above would also pass if all pictures were alike.
    EXPECT_NE(read_file(ws.path("one.png")), read_file(ws.path("pictures/level000.png")));
}

// At 200 pixels a cell each side is 128 * 200 + 1 = 25601. Decoded to RGB that would take nearly 2
// GB, so the test reads just the size from the header.
TEST(LevelsTool, RenderAtTheLargestCellSize) {
    Workspace ws;
    const e2e::Run r = run_tool(ws, {"render", "velkrin.rtl", "10", "big.png", "--cell", "200"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(png_size(ws.path("big.png")), std::make_pair(25601u, 25601u));
}

TEST(LevelsTool, RenderWithoutThePaletteUsesTheFixedColours) {
    Workspace ws;
    ws.remove("palette.def");
    const e2e::Run r = run_tool(ws, {"render", "velkrin.rtl", "0", "p.png", "--grid"});
    ASSERT_EQ(r.status, 0) << r.err;
    const RgbImage p = read_png(ws.path("p.png"));
    ASSERT_EQ(p.width, 385);
    // The colours that may appear when palette.def is absent; a single pixel outside this set
    // fails the test.
    const std::set<uint32_t> fixed = {0x000000, 0xff0000, 0x0000ff, 0xff00ff, 0x00ff00, 0xffff00,
                                      0x00ffff, 0xffffff, 0xc8c8c8, 0x646464, 0xc86400};
    int off = 0;
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x) off += !fixed.count(p.at(x, y));
    EXPECT_EQ(off, 0);
    // With cells of 3 pixels, x 384 is the closing line on the right.
    EXPECT_EQ(p.at(384, 10), 0x646464u) << "the map's border in colour 24";
}

TEST(LevelsTool, RenderRefusesBadArgumentsWithItsUsage) {
    Workspace ws;
    // Covers missing and surplus arguments, level numbers outside 0 to 99, cell sizes just outside
    // 3 to 200, a number with a letter after it, plane lists with an unknown or empty name, and
    // options that are unknown or lack their value.
    const std::vector<std::vector<std::string>> bad = {
        {"render"},
        {"render", "velkrin.rtl"},
        {"render", "velkrin.rtl", "0"},
        {"render", "velkrin.rtl", "0", ""},
        {"render", "velkrin.rtl", "100", "p.png"},
        {"render", "velkrin.rtl", "-1", "p.png"},
        {"render", "velkrin.rtl", "x", "p.png"},
        {"render", "velkrin.rtl", "0", "p.png", "extra"},
        {"render", "velkrin.rtl", "0", "p.png", "--cell", "2"},
        {"render", "velkrin.rtl", "0", "p.png", "--cell", "201"},
        {"render", "velkrin.rtl", "0", "p.png", "--cell", "3x"},
        {"render", "velkrin.rtl", "0", "p.png", "--cell"},
        {"render", "velkrin.rtl", "0", "p.png", "--planes", "map,wall"},
        {"render", "velkrin.rtl", "0", "p.png", "--planes", ""},
        {"render", "velkrin.rtl", "0", "p.png", "--planes", "map,"},
        {"render", "velkrin.rtl", "0", "p.png", "--planes"},
        {"render", "velkrin.rtl", "0", "p.png", "--colour"},
        {"render", "velkrin.rtl", "--all"},
        {"render", "velkrin.rtl", "--all", "d", "0", "p.png"},
        {"render", "velkrin.rtl", "--all", "d", "--all", "e"},
        {"draw", "velkrin.rtl", "0", "p.png"},
    };
    for (const auto& args : bad) {
        std::string line;
        // The quotes make an empty argument visible in the failure message.
        for (const std::string& a : args) line += " '" + a + "'";
        const e2e::Run r = run_tool(ws, args);
        EXPECT_EQ(r.status, 2) << line;
        EXPECT_EQ(r.err.rfind("usage: plandex-levels list FILE\n", 0), 0u) << line << "\n" << r.err;
        // Some of these lines name a good level and output before the bad argument, so the whole
        // line has to be judged before anything is drawn.
        EXPECT_FALSE(ws.exists("p.png")) << line;
    }
}

// The commands here are well formed but cannot be carried out, so they end with status 1 and a
// reason, and a picture that was there before keeps its content.
TEST(LevelsTool, RenderFailuresSayWhy) {
    Workspace ws;
    ws.write("old.png", "kept");
    // `says` is the start of the message. For the path in a missing folder it stops before the
    // reason. The level file is spelled with ./ in front, so comparing the two names as text would
    // not recognise it.
    struct Case {
        std::vector<std::string> args;
        std::string says;
    } cases[] = {
        {{"render", "velkrin.rtl", "50", "old.png"}, "plandex-levels: velkrin.rtl: level 50 is not used\n"},
        {{"render", "missing.rtl", "0", "old.png"},
         "plandex-levels: missing.rtl: opening: No such file or directory\n"},
        {{"render", "velkrin.rtl", "0", "no/such/dir/p.png"}, "plandex-levels: no/such/dir/p.png: "},
        {{"render", "velkrin.rtl", "--all", "old.png"}, "plandex-levels: old.png: not a directory\n"},
        {{"render", "velkrin.rtl", "0", "./velkrin.rtl"},
         "plandex-levels: ./velkrin.rtl: is the level file itself, not written\n"},
        {{"render", "velkrin.rtl", "--all", "nowhere/deeper"},
         "plandex-levels: nowhere/deeper: making the folder: No such file or directory\n"},
    };
    for (const Case& c : cases) {
        const e2e::Run r = run_tool(ws, c.args);
        EXPECT_EQ(r.status, 1) << c.says;
        EXPECT_EQ(r.err.rfind(c.says, 0), 0u) << r.err;
        // Checked after each case, also those that write elsewhere, so the first one to touch the
        // old picture is the one reported.
        EXPECT_EQ(read_file(ws.path("old.png")), "kept");
    }
    // One case above aimed the picture at the level file itself.
    EXPECT_EQ(run_tool(ws, {"check", "velkrin.rtl"}).status, 0) << "the level file is whole";
    // The definitions are the editor's: without one of them there is no picture.
    ws.remove("objdata.kvr");
    const e2e::Run r = run_tool(ws, {"render", "velkrin.rtl", "0", "old.png"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "plandex-levels: objdata.kvr: opening: No such file or directory\n");
    EXPECT_EQ(read_file(ws.path("old.png")), "kept");
}

// render --all into a folder that is not there failed; it is made now.
TEST(LevelsTool, RenderAllMakesItsFolder) {
    // The folder's parent exists here. In the failures above, "nowhere/deeper" lacks its parent
    // and is refused, so a single missing folder is made and not a chain of them.
    Workspace ws;
    const e2e::Run r = run_tool(ws, {"render", "velkrin.rtl", "--all", "new", "--cell", "3"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(std::filesystem::is_directory(ws.path("new")));
    EXPECT_TRUE(ws.exists("new/level000.png"));
    EXPECT_TRUE(ws.exists("new/level010.png"));
}

// A palette.def that is there but cannot be read gave status 0 and pictures in the fixed
// colours; without the file the fixed colours are what is documented.
TEST(LevelsTool, APaletteThatCannotBeReadDrawsNothingAndSaysWhy) {
    // Both commands draw with the palette and must agree. Each gets a fresh workspace because the
    // palette is replaced and removed on the way.
    for (const char* command : {"render", "export-tmx"}) {
        SCOPED_TRACE(command);
        Workspace ws;
        // A directory under the palette's name is there but cannot be read as a file, whatever
        // rights the test runs with.
        ASSERT_TRUE(ws.replace_with_directory("palette.def"));
        const std::string out = std::string(command) == "render" ? "p.png" : "p.tmx";
        const e2e::Run r = run_tool(ws, {command, "velkrin.rtl", "0", out});
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.err.rfind("plandex-levels: palette.def: ", 0), 0u) << r.err;
        EXPECT_FALSE(ws.exists(out));
        ws.remove("palette.def");
        // The same command now succeeds, which ties the refusal to the unreadable palette and
        // shows that an absent one is no error.
        const e2e::Run without = run_tool(ws, {command, "velkrin.rtl", "0", out});
        EXPECT_EQ(without.status, 0) << without.err;
        EXPECT_TRUE(ws.exists(out));
    }
}

TEST(LevelsTool, RenderWithoutTheDrawingFontLeavesTheMarksOut) {
    Workspace ws;
    // Drawn while the font is still there, as the picture to compare with. The cell size of 9 is
    // large enough for marks that need the font.
    ASSERT_EQ(run_tool(ws, {"render", "velkrin.rtl", "0", "marks.png", "--cell", "9"}).status, 0);
    ws.remove("draw.fnt");
    const e2e::Run r = run_tool(ws, {"render", "velkrin.rtl", "0", "plain.png", "--cell", "9"});
    // A missing font is worth a warning but no failure, unlike the missing definitions or the
    // unreadable palette.
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "plandex-levels: draw.fnt cannot be read: marks are left out\n");
    EXPECT_NE(read_file(ws.path("marks.png")), read_file(ws.path("plain.png")));
    // At cell size 3 a mark is a dot and needs no font.
    const e2e::Run small = run_tool(ws, {"render", "velkrin.rtl", "0", "small.png"});
    EXPECT_EQ(small.status, 0);
    EXPECT_EQ(small.err, "");
}

TEST(LevelsTool, CheckFindsNothingWrongInTheDemoFile) {
    Workspace ws;
    const e2e::Run r = run_tool(ws, {"check", "velkrin.rtl"});
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    // The complete output is compared, so an additional note about a level would fail the test
    // too.
    EXPECT_EQ(r.out, "7 used levels, 0 cannot be read, 0 findings\n");
    EXPECT_EQ(r.err, "");
}

}  // namespace

namespace {

TEST(LevelsTool, HelpGoesToStandardOutputWithStatusZero) {
    Workspace ws;
    for (const char* arg : {"--help", "-h"}) {
        // Help that was asked for goes to standard output, while the usage shown for a wrong
        // command line goes to standard error with status 2.
        const e2e::Run r = run_tool(ws, {arg});
        EXPECT_EQ(r.status, 0) << arg;
        EXPECT_EQ(r.out.rfind("usage: plandex-levels list FILE\n", 0), 0u) << r.out;
        EXPECT_EQ(r.err, "");
    }
}

// The commands of the exchange formats come from their list, after the tool's own and
// before its help line; their help lines come after the general ones.
TEST(LevelsTool, HelpNamesTheExchangeFormatsCommandsBeforeItsOwnHelpLine) {
    Workspace ws;
    const std::string out = run_tool(ws, {"--help"}).out;
    // Searching for the three lines as one string also requires that they follow each other
    // directly in this order.
    const std::size_t own = out.find(
        "       plandex-levels render FILE --all DIR [--cell N] [--planes LIST] [--grid]\n"
        "       plandex-levels export-tmx FILE LEVEL OUT.tmx [--cell N] [--floor]\n"
        "       plandex-levels import-tmx FILE LEVEL IN.tmx\n");
    const std::size_t help = out.find("       plandex-levels --help\n");
    // Both positions must be found first: npos is the largest value, so a missing help line would
    // pass the comparison below.
    ASSERT_NE(own, std::string::npos) << out;
    ASSERT_NE(help, std::string::npos) << out;
    EXPECT_LT(own, help);
    const std::size_t general = out.find("  else from the installed data set.\n");
    const std::size_t tmx = out.find(
        "  export-tmx: a Tiled map with OUT.tsx and OUT.png beside it, cells of 3..64\n"
        "  pixels (16 without --cell), floors with their symbols with --floor.\n"
        "  import-tmx: the map's layers \"walls\", \"objects\" and \"info\" into LEVEL,\n"
        "  FILE saved with its old content as its .bak.\n");
    ASSERT_NE(general, std::string::npos) << out;
    ASSERT_NE(tmx, std::string::npos) << out;
    EXPECT_LT(general, tmx);
    EXPECT_EQ(out.find("export-lvl"), std::string::npos) << "the single-level file has no command";
    // A name near a real command must not be taken for it: a format without a command, a prefix
    // without a format, and a format in capitals.
    for (const char* unknown : {"export-lvl", "import-", "export-TMX"})
        EXPECT_EQ(run_tool(ws, {unknown, "velkrin.rtl", "0", "x"}).status, 2) << unknown;
}

TEST(LevelsTool, FromAnEmptyFolderTheFilesBesideTheLevelFileAreRead) {
    Workspace ws;
    const std::string empty = ws.path("elsewhere");
    std::filesystem::create_directory(empty);
    // The working folder is empty and the level file is given by its path, so the definitions must
    // be found without help from the current folder.
    const e2e::Run check = e2e::run_in(tool, empty, "", {"check", ws.path("velkrin.rtl")});
    EXPECT_EQ(check.status, 0) << check.err;
    const e2e::Run render = e2e::run_in(
        tool, empty, "", {"render", ws.path("velkrin.rtl"), "0", "p.png", "--cell", "5", "--grid"});
    EXPECT_EQ(render.status, 0) << render.err;
    EXPECT_EQ(render.err, "") << "palette and drawing font found too";
    // The same picture as drawn in the data set's own folder.
    ASSERT_EQ(run_tool(ws, {"render", "velkrin.rtl", "0", "here.png", "--cell", "5", "--grid"}).status, 0);
    // Equal bytes show that palette, font and definitions were the same ones as in the run inside
    // the data set's folder.
    EXPECT_EQ(read_file(empty + "/p.png"), read_file(ws.path("here.png")));
}

// The sheet of all levels drawn by the tool is the sheet the editor shows on F11 over its
// map area, pixel for pixel, in every screen mode (with that mode's font for the labels).
TEST(LevelsTool, TheSheetPictureIsTheEditorsSheetOfLevels) {
    Workspace ws;
    for (const e2e::ScreenMode& m : e2e::screen_modes) {
        SCOPED_TRACE(m.width);
        const ScreenRect a = main_screen_layout(m.width, m.height, m.cw, m.ch).map_area;
        // The corners are inclusive, so 1 is added to each difference. The size is written as
        // width, x, height.
        const std::string size = std::to_string(a.x2 - a.x1 + 1) + "x" + std::to_string(a.y2 - a.y1 + 1);
        // Level 0 is marked as the current one because that is where the editor starts.
        const e2e::Run r = run_tool(
            ws, {"render", "velkrin.rtl", "--sheet", "sheet.png", "--size", size, "--font", m.font, "--current", "0"});
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.out + r.err, "");
        const RgbImage picture = read_png(ws.path("sheet.png"));
        ASSERT_EQ(picture.width, a.x2 - a.x1 + 1);
        ASSERT_EQ(picture.height, a.y2 - a.y1 + 1);
        // The shot has to be taken while the sheet is open, so it comes before key 27, which is
        // Escape.
        const e2e::Run e = ws.run(start_keys(m.key) + "key 389\nidle 2\nshot screen.png\nkey 27\nclose\nkey 13\n");
        ASSERT_EQ(e.status, 0) << e.err;
        const RgbImage shot = read_png(ws.path("screen.png"));
        ASSERT_EQ(shot.width, m.width);
        EXPECT_EQ(difference(picture, shot, a.x1, a.y1), "");
    }
    // Sizes and levels it does not take, and a sheet with a level number.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"render", "velkrin.rtl", "--sheet", "s.png", "--size", "9x100"},
          {"render", "velkrin.rtl", "--sheet", "s.png", "--size", "100"},
          {"render", "velkrin.rtl", "--sheet", "s.png", "--size", "100x20000"},
          {"render", "velkrin.rtl", "--sheet", "s.png", "--current", "100"},
          {"render", "velkrin.rtl", "0", "--sheet", "s.png"},
          {"render", "velkrin.rtl", "--sheet", "s.png", "--all", "dir"}}) {
        // The size and level values are out of range or incomplete, and the last two lines mix the
        // sheet with another form of render, so all of them end with the usage status.
        EXPECT_EQ(run_tool(ws, args).status, 2) << args[3] << " " << args.back();
        EXPECT_FALSE(std::filesystem::exists(ws.path("s.png")));
    }
    // Never over the level file itself.
    const std::string before = read_file(ws.path("velkrin.rtl"));
    // The command line is well formed and its target is what is refused, hence status 1 and not 2.
    EXPECT_EQ(run_tool(ws, {"render", "velkrin.rtl", "--sheet", "velkrin.rtl"}).status, 1);
    EXPECT_EQ(read_file(ws.path("velkrin.rtl")), before);
}

}  // namespace
