// The editor's whole round trip on a copy of the demo data, through menus and keys only:
// open, edit several levels, copy one level onto another, export and import, rename,
// save the game's own file (as "velkrin1.rtl"), save as, close, open again and export
// what it finds. The level store then reads every file the run wrote.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "designed_texts.h"
#include "harness.h"
#include "ui_support.h"
#include "level/level_file.h"
#include "level/level_workspace.h"
#include "level/paths.h"
#include "level/single_level.h"
#include "editor/main_screen.h"

namespace {

// The lines PLANDEX_TRACE_DIALOGS wrote on standard error, each as written ("dialog ...").
std::string dialog_lines(const std::string& err) {
    std::string seen;
    std::istringstream lines(err);
    for (std::string line; std::getline(lines, line);)
        if (line.rfind("dialog ", 0) == 0) seen += line + "\n";
    return seen;
}

using e2e::start_keys;
using e2e::Workspace;

constexpr int ALT_E = 274, ALT_F = 289, ENTER = 13;
constexpr int CTRL_E = 5, CTRL_K = 11, CTRL_N = 14;

using e2e::read_file;

// One slot of a level file as the level store reads it: its directory entry, the bytes
// of its three planes as stored, and the planes expanded.
struct Slot {
    LevelHeader header;
    std::string stored[PLANE_COUNT];
    MapPlane planes[PLANE_COUNT] = {};
};

// All 100 slots of game_path + name; empty when the store cannot read the file or a
// used level in it.
std::vector<Slot> read_slots(const std::string& name) {
    std::vector<Slot> slots;
    std::unique_ptr<LevelFile> lf = open_level_file(name);
    if (!lf || !lf->is_open) return slots;
    const std::string bytes = read_file(game_path + name);
    slots.resize(LEVEL_COUNT);
    for (int n = 0; n < LEVEL_COUNT; ++n) {
        Slot& s = slots[n];
        s.header = lf->directory[n];
        if (!s.header.used) continue;
        for (int p = 0; p < PLANE_COUNT; ++p) {
            if (s.header.plane_offset[p] + uint64_t(s.header.plane_length[p]) > bytes.size()) return {};
            s.stored[p] = bytes.substr(s.header.plane_offset[p], s.header.plane_length[p]);
        }
        if (!load_level_planes(*lf, n, s.planes)) return {};
    }
    return slots;
}

bool same_planes(const MapPlane* a, const MapPlane* b) {
    for (int p = 0; p < PLANE_COUNT; ++p)
        if (std::memcmp(a[p].cells, b[p].cells, sizeof a[p].cells) != 0) return false;
    return true;
}

// The slot exactly as it was: the directory entry but for where its planes lie, and
// the planes' stored bytes.
bool untouched(const Slot& now, const Slot& before) {
    const LevelHeader &a = now.header, &b = before.header;
    if (a.used != b.used || a.crc != b.crc || a.rlew_tag != b.rlew_tag || a.map_specials != b.map_specials ||
        std::memcmp(a.name, b.name, sizeof a.name) != 0)
        return false;
    for (int p = 0; p < PLANE_COUNT; ++p)
        if (a.plane_length[p] != b.plane_length[p] || now.stored[p] != before.stored[p]) return false;
    return true;
}

// What a level of the run should hold.
struct Expected {
    const MapPlane* planes;  // null: as before
    std::string name;        // empty: as before
};

class RoundTrip : public ::testing::Test {
protected:
    void SetUp() override {
        kept_game_path_ = game_path;
        game_path = ws_.dir() + "/";
    }
    void TearDown() override { game_path = kept_game_path_; }

    // Script pieces, each with the dialogs it opens (one "title | message" a line).
    void keys(std::initializer_list<int> codes) {
        for (int k : codes) script_ += "key " + std::to_string(k) + "\n";
    }
    void type(const std::string& text) { script_ += "type " + text + "\n"; }
    void dialog(const std::string& title, const std::string& message) {
        dialogs_ += "dialog " + title + " | " + message + "\n";
    }
    void menu(int title_key, char item) {
        keys({title_key});
        type(std::string(1, item));
        script_ += "idle 2\n";
    }
    // A prompt whose first key replaces its text, confirmed with Enter.
    void answer(const std::string& text) {
        type(text);
        keys({ENTER});
    }
    void go_to(int level) {
        keys({'g'});
        dialog("****  Decimal Range Input  ****", "Enter level number you want to goto (0 to 99).");
        answer(std::to_string(level));
    }
    void export_as(const std::string& name) {
        keys({CTRL_E});
        dialog(TITLE_TEXT_INPUT, TEXT_EXPORT_NAME);
        answer(name);
    }
    // The centre of map cell (column, row) at the start's cell size of 3, 640 x 480.
    static std::string cell_xy(int column, int row) {
        const MainScreenLayout l = main_screen_layout(640, 480, 6, 8);
        return std::to_string(l.map_area.x1 + 3 * column + 1) + " " +
               std::to_string(l.map_area.y1 + 3 * row + 1);
    }

    Workspace ws_;
    std::string script_, dialogs_;
    std::string kept_game_path_;
};

TEST_F(RoundTrip, EveryChangeSurvivesSaveSaveAsCloseAndOpenAndNothingElseChanges) {
    const std::vector<Slot> before = read_slots("velkrin.rtl");
    ASSERT_EQ(before.size(), size_t(LEVEL_COUNT)) << "the demo level file cannot be read";
    for (int n : {0, 1, 2, 3, 4, 5, 10}) ASSERT_TRUE(before[n].header.used) << n;
    ASSERT_FALSE(before[7].header.used);
    const std::string game_file = read_file(ws_.path("velkrin.rtl"));
    struct stat game_stat {};
    ASSERT_EQ(stat(ws_.path("velkrin.rtl").c_str(), &game_stat), 0);

    // Level 0: a cell's wall code is picked up and painted onto a cell holding another.
    const MapPlane& walls0 = before[0].planes[0];
    int from = -1, to = -1;
    for (int i = 0; i < 40 * MAP_SIDE && (from < 0 || to < 0); ++i) {
        if (i % MAP_SIDE >= 40) continue;
        if (from < 0 && walls0.cells[i] != 0) from = i;
        else if (from >= 0 && to < 0 && walls0.cells[i] != walls0.cells[from]) to = i;
    }
    ASSERT_GE(from, 0);
    ASSERT_GE(to, 0);
    const uint16_t painted = walls0.cells[from];
    MapPlane level0[PLANE_COUNT];
    std::memcpy(level0, before[0].planes, sizeof level0);
    level0[0].cells[to] = painted;

    script_ = start_keys('1') + "idle 2\n";
    keys({'e'});  // the Edit tool
    script_ += "shift 0x02\nclick left " + cell_xy(from % MAP_SIDE, from / MAP_SIDE) + "\nshift 0\n";
    script_ += "click left " + cell_xy(to % MAP_SIDE, to / MAP_SIDE) + "\nmove 600 20\n";
    // Level 1 onto level 4 through the level clipboard of the Edit menu.
    go_to(1);
    menu(ALT_E, 'o');
    go_to(4);
    menu(ALT_E, 'a');
    // Level 2 made a new level (Ctrl+N).
    go_to(2);
    keys({CTRL_N});
    // Level 3 exported (its default name), then imported into level 5 from the File menu.
    go_to(3);
    keys({CTRL_E});
    dialog(TITLE_TEXT_INPUT, TEXT_EXPORT_NAME);
    keys({ENTER});
    go_to(5);
    menu(ALT_F, 'i');
    dialog(TITLE_TEXT_INPUT, TEXT_IMPORT_NAME);
    answer("level003.lvl");
    // Level 10 renamed (Ctrl+K).
    go_to(10);
    keys({CTRL_K});
    dialog("****  Input  ****", "Enter New Level Name");
    answer("Renamed ten");
    // " file Save ": the game's own file goes to velkrin1.rtl without a prompt.
    menu(ALT_F, 's');
    dialog(TITLE_MESSAGE, "File velkrin1.rtl Saved");
    keys({ENTER});
    // One more change, level 1 made new, kept only by " file save As ".
    go_to(1);
    keys({CTRL_N});
    menu(ALT_F, 'a');
    dialog(TITLE_TEXT_INPUT, TEXT_SAVE_AS_NAME);
    answer("final.rtl");
    dialog(TITLE_MESSAGE, "File final.rtl Saved");
    keys({ENTER});
    // Nothing is unsaved: " file Close " asks nothing.
    menu(ALT_F, 'c');
    menu(ALT_F, 'o');
    dialog(TITLE_TEXT_INPUT, TEXT_OPEN_NAME);
    answer("final.rtl");
    // What the reopened file holds, written out by the editor itself.
    for (int n : {0, 1, 2, 4, 5, 10}) {
        go_to(n);
        char name[16];
        std::snprintf(name, sizeof name, "seen%03d.lvl", n);
        export_as(name);
    }
    menu(ALT_F, 'x');
    dialog(TITLE_QUESTION, TEXT_REALLY_QUIT);
    keys({ENTER});

    const e2e::Run r = ws_.run(script_, {}, {"PLANDEX_TRACE_DIALOGS=1"});
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string seen = dialog_lines(r.err);
    EXPECT_EQ(seen, dialogs_);

    // The game's own file was never written, nor backed up.
    EXPECT_EQ(read_file(ws_.path("velkrin.rtl")), game_file);
    struct stat after_stat {};
    ASSERT_EQ(stat(ws_.path("velkrin.rtl").c_str(), &after_stat), 0);
    EXPECT_EQ(after_stat.st_mtim.tv_sec, game_stat.st_mtim.tv_sec);
    EXPECT_EQ(after_stat.st_mtim.tv_nsec, game_stat.st_mtim.tv_nsec);
    EXPECT_FALSE(ws_.exists("velkrin.bak"));

    // Level 2 made new: the first four cells of row 0 kept on the wall and object planes,
    // every other wall cell one wall code, nothing else.
    const std::vector<Slot> first = read_slots("velkrin1.rtl");
    ASSERT_EQ(first.size(), size_t(LEVEL_COUNT));
    const auto expect_new_level = [](const MapPlane* planes, const Slot& old, const char* file) {
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(planes[0].cells[i], old.planes[0].cells[i]) << file << " cell " << i;
            EXPECT_EQ(planes[1].cells[i], old.planes[1].cells[i]) << file << " cell " << i;
        }
        const uint16_t wall = planes[0].cells[4];
        EXPECT_NE(wall, 0) << file;
        int others = 0;
        for (int i = 4; i < MAP_SIDE * MAP_SIDE; ++i)
            others += planes[0].cells[i] != wall || planes[1].cells[i] != 0;
        for (int i = 0; i < MAP_SIDE * MAP_SIDE; ++i) others += planes[2].cells[i] != 0;
        EXPECT_EQ(others, 0) << file;
    };
    expect_new_level(first[2].planes, before[2], "velkrin1.rtl");

    // Exactly the changed levels changed, each as it should; every other slot is as it was.
    const auto check_file = [&](const std::vector<Slot>& now, const std::vector<Expected>& changes,
                                const std::set<int>& changed, const char* file) {
        for (int n = 0; n < LEVEL_COUNT; ++n) {
            if (!changed.count(n)) {
                EXPECT_TRUE(untouched(now[n], before[n])) << file << ": level " << n << " changed";
                continue;
            }
            const Expected& e = changes[n];
            EXPECT_TRUE(now[n].header.used) << file << ": level " << n;
            EXPECT_STREQ(now[n].header.name, e.name.empty() ? before[n].header.name : e.name.c_str())
                << file << ": level " << n;
            if (e.planes) EXPECT_TRUE(same_planes(now[n].planes, e.planes)) << file << ": level " << n;
            else EXPECT_TRUE(same_planes(now[n].planes, before[n].planes)) << file << ": level " << n;
            EXPECT_FALSE(untouched(now[n], before[n])) << file << ": level " << n << " did not change";
        }
    };
    std::vector<Expected> changes(LEVEL_COUNT, Expected{nullptr, ""});
    changes[0].planes = level0;
    changes[2].planes = first[2].planes;  // checked above
    changes[4].planes = before[1].planes;
    changes[5].planes = before[3].planes;
    changes[10].name = "Renamed ten";
    check_file(first, changes, {0, 2, 4, 5, 10}, "velkrin1.rtl");

    // final.rtl holds all of it and level 1 made new as well.
    const std::vector<Slot> last = read_slots("final.rtl");
    ASSERT_EQ(last.size(), size_t(LEVEL_COUNT));
    expect_new_level(last[1].planes, before[1], "final.rtl");
    EXPECT_TRUE(same_planes(last[2].planes, first[2].planes));
    changes[1].planes = last[1].planes;
    check_file(last, changes, {0, 1, 2, 4, 5, 10}, "final.rtl");
    // Saving final.rtl left velkrin1.rtl as it was, with no backup of either.
    EXPECT_TRUE(untouched(read_slots("velkrin1.rtl")[0], first[0]));
    EXPECT_FALSE(ws_.exists("velkrin1.bak"));
    EXPECT_FALSE(ws_.exists("final.bak"));

    // The reopened file showed the editor every change: its exports of the changed levels.
    for (int n : {0, 1, 2, 4, 5, 10}) {
        char name[16];
        std::snprintf(name, sizeof name, "seen%03d.lvl", n);
        LevelHeader h;
        MapPlane planes[PLANE_COUNT];
        ASSERT_EQ(read_single_level(ws_.path(name), h, planes), 1) << name;
        EXPECT_TRUE(same_planes(planes, last[n].planes)) << name;
        EXPECT_STREQ(h.name, last[n].header.name) << name;
    }
}

// A save that fails says why: the box keeps "ERROR Saving File %s" and shows the reason
// under it; standard error has it too; the changes stay and the question at quit still
// comes.
TEST_F(RoundTrip, AFailedSaveShowsItsReasonUnderTheMessageAndKeepsTheChanges) {
    std::filesystem::create_directory(ws_.path("taken"));
    const std::string game_file = read_file(ws_.path("velkrin.rtl"));
    script_ = start_keys('1') + "idle 2\n";
    keys({'e'});
    script_ += "click left " + cell_xy(5, 5) + "\nclick left " + cell_xy(6, 5) + "\nmove 600 20\n";
    menu(ALT_F, 'a');
    dialog(TITLE_TEXT_INPUT, TEXT_SAVE_AS_NAME);
    answer("taken");
    const std::string reason = "taken: putting the new file in place: Is a directory";
    dialogs_ += "dialog " TITLE_ERROR " | " TEXT_ERROR_SAVING " taken | " + reason + "\n";
    script_ += "shot failed.pgm\n";
    keys({ENTER});
    menu(ALT_F, 'x');
    dialog(TITLE_QUESTION, TEXT_SAVE_CHANGES);
    keys({305});  // N^o
    dialog(TITLE_QUESTION, TEXT_REALLY_QUIT);
    keys({ENTER});

    const e2e::Run r = ws_.run(script_, {}, {"PLANDEX_TRACE_DIALOGS=1"});
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string seen = dialog_lines(r.err);
    EXPECT_EQ(seen, dialogs_);
    EXPECT_NE(r.err.find(TEXT_ERROR_SAVING " taken: " + reason + "\n"), std::string::npos) << r.err;
    EXPECT_TRUE(std::filesystem::is_directory(ws_.path("taken")));
    EXPECT_TRUE(std::filesystem::is_empty(ws_.path("taken")));
    EXPECT_EQ(read_file(ws_.path("velkrin.rtl")), game_file);

    // The box as wide as the reason needs, the reason on the row under the message.
    const std::unique_ptr<gfx::Font> font = e2e::workspace_font(ws_, "pc6x8.fnt");
    ASSERT_TRUE(font);
    const e2e::Colours ct = e2e::colour_table(ws_);
    const e2e::Box b = e2e::dialog_box(TITLE_ERROR, reason, false, 640, 480, 6, 8);
    const e2e::Image img = ws_.shot("failed.pgm");
    ASSERT_EQ(img.width, 640);
    const int cx = b.x1 + b.centre_x;
    EXPECT_TRUE(e2e::text_centred(img, *font, cx, b.y1 + 8 + 3, TITLE_ERROR, ct[0], ct[17]));
    EXPECT_TRUE(
        e2e::text_centred(img, *font, cx, b.y1 + 3 * 8 + 3, TEXT_ERROR_SAVING " taken", ct[0], ct[17]));
    EXPECT_TRUE(e2e::text_centred(img, *font, cx, b.y1 + 4 * 8 + 3, reason, ct[0], ct[17]));
    EXPECT_EQ(img.at(b.x1, b.y1 + 10), ct[0]) << "outline on the left";
    EXPECT_EQ(img.at(b.x2, b.y1 + 10), ct[0]) << "outline on the right";
}

// An export named after the open level file, as given or by another spelling, is refused
// with a box saying why; the file stays byte for byte, and a save afterwards keeps every
// level (they are read from that very file).
TEST_F(RoundTrip, AnExportOverTheOpenLevelFileIsRefusedAndTheSaveKeepsEveryLevel) {
    const std::vector<Slot> before = read_slots("velkrin.rtl");
    ASSERT_EQ(before.size(), size_t(LEVEL_COUNT));
    const std::string game_file = read_file(ws_.path("velkrin.rtl"));
    for (const char* spelling : {"velkrin.rtl", "./velkrin.rtl"}) {
        SCOPED_TRACE(spelling);
        script_ = start_keys('1') + "idle 2\n";
        dialogs_.clear();
        keys({'e'});
        script_ += "click left " + cell_xy(5, 5) + "\nmove 600 20\n";
        export_as(spelling);
        dialogs_ += std::string("dialog " TITLE_ERROR " | " TEXT_ERROR_EXPORTING " ") + spelling + " | \n";
        keys({ENTER});
        menu(ALT_F, 'a');
        dialog(TITLE_TEXT_INPUT, TEXT_SAVE_AS_NAME);
        answer("mine.rtl");
        dialog(TITLE_MESSAGE, "File mine.rtl Saved");
        keys({ENTER});
        // The file last saved is as safe as the one opened.
        export_as("mine.rtl");
        dialogs_ += "dialog " TITLE_ERROR " | " TEXT_ERROR_EXPORTING " mine.rtl | \n";
        keys({ENTER});
        menu(ALT_F, 'x');
        dialog(TITLE_QUESTION, TEXT_REALLY_QUIT);
        keys({ENTER});
        const e2e::Run r = ws_.run(script_, {}, {"PLANDEX_TRACE_DIALOGS=1"});
        ASSERT_EQ(r.status, 0) << r.err;
        const std::string seen = dialog_lines(r.err);
        // Every expected line, in order: the error lines by their start (their reason lines
        // name the workspace).
        size_t from = 0;
        std::istringstream lines(dialogs_);
        for (std::string line; std::getline(lines, line);) {
            if (line.size() < 3 || line.compare(line.size() - 3, 3, " | ") != 0) line += "\n";
            const size_t found = seen.find(line, from);
            EXPECT_NE(found, std::string::npos) << line << "\nin\n" << seen;
            if (found != std::string::npos) from = found + line.size();
        }
        EXPECT_NE(r.err.find("whose other levels would be lost"), std::string::npos) << r.err;
        EXPECT_EQ(read_file(ws_.path("velkrin.rtl")), game_file) << "the open file stays byte for byte";
        const std::vector<Slot> saved = read_slots("mine.rtl");
        ASSERT_EQ(saved.size(), size_t(LEVEL_COUNT)) << "the save after the refusal works";
        int used = 0;
        for (int n = 0; n < LEVEL_COUNT; ++n) {
            EXPECT_EQ(saved[n].header.used, before[n].header.used) << n;
            if (n != 0 && before[n].header.used) {
                EXPECT_TRUE(untouched(saved[n], before[n])) << n;
            }
            used += before[n].header.used != 0;
        }
        EXPECT_GT(used, 1);
        std::filesystem::remove(ws_.path("mine.rtl"));
    }
}

// No control character reaches a file name through any name prompt: Open, Save As,
// export, import and the pick file's, each typed with Tab, Ctrl+D and Ctrl+K among the
// letters.
TEST_F(RoundTrip, NoControlCharacterReachesAFileNameThroughAPrompt) {
    script_ = start_keys('1') + "idle 2\n";
    // Tab is no character either: it completes the name (a test of its own below).
    const auto with_controls = [&](const std::string& a, const std::string& b) {
        type(a);
        keys({4, 11, 0x1c, 127});
        type(b);
        keys({ENTER});
    };
    keys({'e'});
    script_ += "click left " + cell_xy(5, 5) + "\nmove 600 20\n";
    keys({CTRL_E});
    with_controls("ex", ".lvl");
    keys({9});  // Tab: import
    with_controls("ex", ".lvl");
    menu(ALT_F, 'a');
    with_controls("sa", ".rtl");
    keys({ENTER});
    menu(ALT_F, 'k');
    with_controls("pk", ".pic");
    keys({ENTER});
    menu(ALT_F, 'c');
    menu(ALT_F, 'o');
    with_controls("sa", ".rtl");
    menu(ALT_F, 'x');
    keys({ENTER});
    const e2e::Run r = ws_.run(script_, {}, {"PLANDEX_TRACE_DIALOGS=1"});
    EXPECT_EQ(r.status, 0) << r.err;
    for (const auto& e : std::filesystem::directory_iterator(ws_.dir())) {
        const std::string name = e.path().filename().string();
        bool control = false;
        for (unsigned char c : name) control = control || c < 32 || c == 127;
        EXPECT_FALSE(control) << "a file named with a control character was made";
    }
    EXPECT_TRUE(ws_.exists("ex.lvl")) << r.err;
    EXPECT_TRUE(ws_.exists("sa.rtl")) << r.err;
    EXPECT_TRUE(ws_.exists("pk.pic")) << r.err;
    EXPECT_NE(r.err.find("dialog " TITLE_MESSAGE " | File sa.rtl Saved"), std::string::npos) << r.err;
}

}  // namespace
