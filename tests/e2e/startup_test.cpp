// Start-up, the main loop's end and the fatal errors, on the real program.
#include <gtest/gtest.h>
#include <png.h>

#include <vector>

#include "harness.h"
#include "editor/main_screen.h"

namespace {

using e2e::start_keys;
using e2e::Workspace;

bool ends_with(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// The ways a file the program reads at start-up can be missing: gone, or a named pipe or
// a directory in its place, which must never make the program wait.
enum class Missing { Removed, Pipe, Directory };
constexpr Missing missing_ways[] = {Missing::Removed, Missing::Pipe, Missing::Directory};

const char* describe(Missing how) {
    return how == Missing::Removed ? "removed" : how == Missing::Pipe ? "a named pipe" : "a directory";
}

bool make_missing(const Workspace& ws, const std::string& name, Missing how) {
    if (how == Missing::Pipe) return ws.replace_with_pipe(name);
    if (how == Missing::Directory) return ws.replace_with_directory(name);
    ws.remove(name);
    return !ws.exists(name);
}

TEST(Startup, EachModeKeyGivesItsScreenSize) {
    const struct {
        char key;
        int w, h;
    } modes[] = {{'1', 640, 480}, {'2', 800, 600}, {'3', 1024, 768}};
    for (const auto& m : modes) {
        Workspace ws;
        const e2e::Run r = ws.run(start_keys(m.key) + "idle 3\nshot s.pgm\nclose\nkey 13\n");
        EXPECT_EQ(r.status, 0) << r.err;
        const e2e::Image img = ws.shot("s.pgm");
        EXPECT_EQ(img.width, m.w) << m.key;
        EXPECT_EQ(img.height, m.h) << m.key;
    }
}

TEST(Startup, CloseEndsInTextModeWithFourLineFeeds) {
    Workspace ws;
    const e2e::Run r = ws.run(start_keys('1') + "close\nkey 13\n");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(ends_with(r.out, "graphics mode \n\n\n\n\n")) << r.out;
    EXPECT_NE(r.out.find("Press: 1 - for  640x480x256"), std::string::npos);
}

TEST(Startup, ScriptRunningOutEndsWithStatusThree) {
    Workspace ws;
    const e2e::Run r = ws.run(start_keys('1') + "idle 50\n");
    EXPECT_EQ(r.status, 3);
    EXPECT_NE(r.err.find("event script ended"), std::string::npos);
}

TEST(Startup, UnreadableScriptLineStopsWithItsNumber) {
    Workspace ws;
    const e2e::Run r = ws.run("key 32\n\nkey one\n");
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("line 3"), std::string::npos) << r.err;
}

TEST(Startup, NoticeKeyNeverChoosesTheMode) {
    Workspace ws;
    // "1" answers the notice; "2" then chooses 800 x 600.
    const e2e::Run r = ws.run("key 49\nkey 50\nkey 32\nshot s.pgm\nclose\nkey 13\n");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(ws.shot("s.pgm").width, 800);
}

TEST(Startup, WithoutTitlePictureNoKeyIsAwaited) {
    for (Missing how : missing_ways) {
        SCOPED_TRACE(describe(how));
        Workspace ws;
        ASSERT_TRUE(make_missing(ws, "title.bmp", how));
        // Had the title been awaited, "close" could not end the run and the script would run out.
        const e2e::Run r = ws.run(start_keys('1', false) + "close\nkey 13\n");
        EXPECT_EQ(r.status, 0) << r.err;
    }
}

TEST(Startup, UnreadableEventScriptSaysSoAndNeverStarts) {
    Workspace ws;
    ASSERT_TRUE(ws.replace_with_pipe("pipe.events"));
    ASSERT_TRUE(ws.replace_with_directory("dir.events"));
    const struct {
        const char* name;
        const char* says;
    } cases[] = {
        {"pipe.events", "pipe.events: opening: it is a named pipe, not a regular file\n"},
        {"dir.events", "dir.events: opening: it is a directory, not a file\n"},
        {"none.events", "none.events: opening: No such file or directory\n"},
    };
    for (const auto& c : cases) {
        const e2e::Run r = ws.run("", {}, {std::string("PLANDEX_EVENTS=") + c.name});
        EXPECT_EQ(r.status, 2) << c.name;
        EXPECT_EQ(r.err, std::string("cannot read the event script ") + c.says);
        EXPECT_EQ(r.out, "") << "nothing was shown";
    }
}

// Red, green, blue of pixel (x, y) of a PNG shot; all -1 when it cannot be read.
std::vector<int> png_rgb(const std::string& path, int x, int y) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return {-1, -1, -1};
    image.format = PNG_FORMAT_RGB;
    std::vector<png_byte> pixels(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) return {-1, -1, -1};
    const size_t at = (static_cast<size_t>(y) * image.width + x) * 3;
    return {pixels[at], pixels[at + 1], pixels[at + 2]};
}

// With the fixed colours the frames of the start screen have their known colour numbers.
void expect_fixed_colours(const Workspace& ws) {
    // The fixed colours are allocated in their order: the status panel's back colour 69 is
    // yellow in slot 5; the statistics panel over the picture box has its interior 17 in
    // slot 8, light grey, and its sunken frame 24 in slot 9, dark grey.
    const MainScreenLayout l = main_screen_layout(640, 480, 6, 8);
    const ScreenRect& box = l.picture_box;
    const int y = (box.y1 + box.y2) / 2;
    const e2e::Image img = ws.shot("s.pgm");
    ASSERT_EQ(img.width, 640);
    const int sy = (l.status_panel.y1 + l.status_panel.y2) / 2;
    EXPECT_EQ(img.at(l.status_panel.x1 + 1, sy), 5);
    EXPECT_EQ(png_rgb(ws.path("s.png"), l.status_panel.x1 + 1, sy), (std::vector<int>{255, 255, 0}));
    EXPECT_EQ(img.at(box.x1 + 1, y), 8);
    EXPECT_EQ(png_rgb(ws.path("s.png"), box.x1 + 1, y), (std::vector<int>{200, 200, 200}));
    EXPECT_EQ(img.at(box.x1 + 4, y), 9);
    EXPECT_EQ(png_rgb(ws.path("s.png"), box.x1 + 4, y), (std::vector<int>{100, 100, 100}));
}

TEST(Startup, WithoutPaletteFileTheFixedColoursAreUsed) {
    for (Missing how : missing_ways) {
        SCOPED_TRACE(describe(how));
        Workspace ws;
        ASSERT_TRUE(make_missing(ws, "palette.def", how));
        const e2e::Run r = ws.run(start_keys('1') + "shot s.pgm\nshot s.png\nclose\nkey 13\n");
        ASSERT_EQ(r.status, 0) << r.err;
        expect_fixed_colours(ws);
    }
}

TEST(Startup, WithoutResourceFileTheScreenIsAsWithNone) {
    // The statistics panel covers the resource viewer at start: W^AD shows the viewer, or
    // says that the file was not found.
    const std::string script =
        start_keys('1') + "idle 3\ntype W\nidle 3\nshot s.pgm\nkey 13\nclose\nkey 13\n";
    Workspace gone;
    gone.remove("velkrin.wad");
    const e2e::Run r = gone.run(script);
    ASSERT_EQ(r.status, 0) << r.err;
    const e2e::Image expected = gone.shot("s.pgm");
    ASSERT_EQ(expected.width, 640);
    // The file makes a difference on this screen, so the same screen means "not found".
    Workspace present;
    ASSERT_EQ(present.run(script).status, 0);
    EXPECT_NE(present.shot("s.pgm").pixels, expected.pixels);
    for (Missing how : {Missing::Pipe, Missing::Directory}) {
        SCOPED_TRACE(describe(how));
        Workspace ws;
        ASSERT_TRUE(make_missing(ws, "velkrin.wad", how));
        const e2e::Run run = ws.run(script);
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(ws.shot("s.pgm").pixels, expected.pixels);
    }
}

const char* const setup_report_mode =
    "******** ERROR ********\n\n"
    "Error in program file -->> init\n"
    "Error on line number  -->> 134\n"
    "Error Message: Screen Mode incorrect or not selected.\n";

TEST(FatalErrors, WrongModeKeyGivesTheSetupReport) {
    for (int key : {int('4'), 27}) {
        Workspace ws;
        const e2e::Run r = ws.run("key 32\nkey " + std::to_string(key) + "\nkey 32\n");
        EXPECT_EQ(r.status, 1) << key;
        EXPECT_TRUE(ends_with(r.out, setup_report_mode)) << r.out;
        // The arrows of the report's first two lines stand in one column.
        const size_t report = r.out.find("******** ERROR");
        const size_t first = r.out.find("-->>", report), second = r.out.find("-->>", first + 1);
        ASSERT_NE(second, std::string::npos) << r.out;
        EXPECT_EQ(first - (r.out.rfind('\n', first) + 1), second - (r.out.rfind('\n', second) + 1));
    }
}

TEST(FatalErrors, MissingFontsAreNamed) {
    const struct {
        const char* file;
        char mode;
        const char* report;
    } fonts[] = {
        {"pc8x14.fnt", '3',
         "Error on line number  -->> 138\n"
         "Error Message: Can't Find FONT file -->>  pc8x14.fnt\n\n"},
        {"draw.fnt", '1',
         "Error on line number  -->> 149\n"
         "Error Message: Error Loading Draw Window FONT file -->>  draw.fnt\n"},
    };
    for (const auto& f : fonts)
        for (Missing how : missing_ways) {
            SCOPED_TRACE(std::string(f.file) + " " + describe(how));
            Workspace ws;
            ASSERT_TRUE(make_missing(ws, f.file, how));
            const e2e::Run r = ws.run(start_keys(f.mode));
            EXPECT_EQ(r.status, 1) << r.err;
            EXPECT_NE(r.out.find(f.report), std::string::npos) << r.out;
        }
    // The text mode's own font ends the report; the draw font's is followed by more.
    Workspace ws;
    ws.remove("pc8x14.fnt");
    EXPECT_TRUE(ends_with(ws.run(start_keys('3')).out, fonts[0].report));
}

TEST(FatalErrors, MissingDefinitionsGiveTheInternalReport) {
    const struct {
        const char* file;
        const char* line;
        const char* message;
    } files[] = {
        {"mapdata.kvr", "126", "failed open of mapdata file"},
        {"objdata.kvr", "197", "failed open of objdata file"},
        {"infodata.kvr", "268", "failed open of infodata file"},
    };
    for (const auto& f : files)
        for (Missing how : missing_ways) {
            SCOPED_TRACE(std::string(f.file) + " " + describe(how));
            Workspace ws;
            ASSERT_TRUE(make_missing(ws, f.file, how));
            const e2e::Run r = ws.run(start_keys('1'));
            EXPECT_EQ(r.status, 1) << r.err;
            EXPECT_TRUE(ends_with(r.out, std::string("******** ERROR ********\n\n"
                                                     "Major error in program file -->> def_file\n"
                                                     "Error on line number        -->> ") +
                                             f.line + "\nError Message: " + f.message +
                                             "\n\n\nReport this message to the authors of Plandex.\n"))
                << r.out;
        }
}

}  // namespace
