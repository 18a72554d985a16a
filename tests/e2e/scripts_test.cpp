// Scripts end to end: `plandex-levels run` on level files made here with the demo data's
// definitions, the example scripts of data/scripts on those and on the demo data, the
// refusals and budgets of the sandbox with the file left byte for byte, and F10 in the
// editor.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "defs/def_file.h"
#include "defs/definitions.h"
#include "editor/main_screen.h"
#include "harness.h"
#include "io/file_lock.h"
#include "level/paths.h"
#include "script/script_fixture.h"

namespace {

namespace fs = std::filesystem;
using e2e::level_planes;
using e2e::Planes;
using e2e::read_file;
using e2e::start_keys;
using e2e::Workspace;

// It ends in a slash, so a script's name can be appended as it is. The tool is started after a
// `cd` into the workspace, so a relative data folder would be looked up from there.
const std::string examples = std::string(PLANDEX_DATA_DIR) + "/scripts/";

// The result of one finished tool run. A status of -1 means the shell did not exit normally, so it
// cannot be mistaken for the 0, 1 and 2 the tests expect.
struct ToolRun {
    int status = -1;
    std::string out, err;
};

// Makes one shell word of any text. Inside single quotes just the quote itself is special, so it
// closes the string, adds an escaped quote and opens it again: a'b becomes 'a'\''b'. Arguments
// with blanks, such as "x y", reach the tool whole this way.
std::string quoted(const std::string& s) {
    std::string q = "'";
    for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

// Gives each test its own workspace, and the wall, door and floor codes taken from the definitions
// found there instead of fixed numbers. The three path globals point into the workspace while a
// test runs, and TearDown sets them back because they outlive the fixture object.
class ScriptRun : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(ws.dir().empty());
        // Must come before the loop, which reads the map_definitions table.
        const DefinitionsRead read = read_definitions("kvr", ws.dir() + "/");
        ASSERT_TRUE(read.ok) << read.why.what;
        for (int code = 0; code < MAP_DEFINITION_COUNT; ++code) {
            const uint16_t kind = map_definitions[code].kind;
            // The first code of the kind wins, since later ones find the variable already set. 0
            // means "none yet". The floors are all collected, in rising code order, so floors[0]
            // is the lowest floor code.
            if (kind == MAPWALL && !wall) wall = uint16_t(code);
            if (kind == MAPDOOR && !door) door = uint16_t(code);
            if (kind == MAPFLOOR) floors.push_back(uint16_t(code));
        }
        // The tests use floors by index, up to floors[5]; with too few of them they would read
        // past the end of the vector.
        ASSERT_TRUE(wall && door && floors.size() > 6);
        game_path = work_path = export_path = ws.dir() + "/";
    }
    void TearDown() override { game_path = work_path = export_path = "./"; }

    // Runs the tool through the shell, in the workspace, so the tests can name level files and
    // scripts without a path. Both output streams go to files there, which the next call
    // overwrites; the returned ToolRun holds its own copies, so results of several runs can be
    // compared.
    ToolRun tool(const std::vector<std::string>& args) const {
        std::string cmd =
            "cd " + quoted(ws.dir()) + " && ASAN_OPTIONS=detect_leaks=0 " + quoted(PLANDEX_LEVELS_TOOL);
        for (const std::string& a : args) cmd += " " + quoted(a);
        cmd += " >tool.out 2>tool.err";
        ToolRun r;
        // system() returns a wait status, not an exit code, so it has to be unpacked. A tool ended
        // by a signal is normally reported by the shell as 128 plus the signal number, which also
        // differs from the codes 0, 1 and 2 checked here.
        const int st = std::system(cmd.c_str());
        r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
        r.out = read_file(ws.path("tool.out"));
        r.err = read_file(ws.path("tool.err"));
        return r;
    }

    Workspace ws;
    // 0 stands for "not found" in both, which is what SetUp's check relies on.
    uint16_t wall = 0, door = 0;
    std::vector<uint16_t> floors;
};

// Planes are stored row by row: with 128 cells a side, cell (5, 2) is at index 2 * 128 + 5 = 261.
uint16_t at(const Planes& p, int plane, int x, int y) { return p[plane][y * MAP_SIDE + x]; }

// Both rooms start with the same floor, floors[5], so the expected floors[0] and floors[1] can
// come only from the script. Every other cell, the open area included, has to keep its code.
TEST_F(ScriptRun, RoomFloorsGivesEachEnclosedRoomAFloorOfItsOwn) {
    const uint16_t inside = floors[5];
    // Two rooms side by side, a door between them; below them an area open to the edge.
    ASSERT_TRUE(write_test_levels("rooms.rtl", {{0, "Rooms", [&](MapPlane* p) {
                                                     // The whole plane becomes wall first; the rooms, the
                                                     // door and the open area are then cut out of it, so
                                                     // this loop cannot come later.
                                                     for (uint16_t& c : p[0].cells) c = wall;
                                                     for (int y = 10; y <= 14; ++y)
                                                         for (int x = 10; x <= 20; ++x)
                                                             if (x != 15) set_cell(p, 0, x, y, inside);
                                                     // Column 15 was left out above and is still wall.
                                                     // With the door at (15, 12) the two halves touch
                                                     // through a door alone, and the script must count
                                                     // them as two rooms, not one.
                                                     set_cell(p, 0, 15, 12, door);
                                                     // This area runs to the right and bottom borders of
                                                     // the map, so it is not enclosed: the count stays at
                                                     // 2 and its floor stays floors[5].
                                                     for (int y = 30; y < MAP_SIDE; ++y)
                                                         for (int x = 30; x < MAP_SIDE; ++x)
                                                             set_cell(p, 0, x, y, inside);
                                                 }}}));
    const Planes before = level_planes(ws, "rooms.rtl");
    const ToolRun r = tool({"run", examples + "room_floors.lua", "rooms.rtl", "0"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("level 0: 2 enclosed rooms"), std::string::npos) << r.out;
    const Planes after = level_planes(ws, "rooms.rtl");
    for (int y = 0; y < MAP_SIDE; ++y)
        for (int x = 0; x < MAP_SIDE; ++x) {
            // The starting value is the old code, so a stray change anywhere on the plane fails
            // the test, not just a wrong floor in a room.
            uint16_t want = at(before, 0, x, y);
            if (y >= 10 && y <= 14 && x >= 10 && x <= 14) want = floors[0];
            if (y >= 10 && y <= 14 && x >= 16 && x <= 20) want = floors[1];
            ASSERT_EQ(at(after, 0, x, y), want) << x << "," << y;
        }
    EXPECT_EQ(after[1], before[1]);
    EXPECT_EQ(after[2], before[2]);
    // A run that changes the file leaves the earlier contents beside it, under the same name with
    // .bak as its extension.
    EXPECT_TRUE(ws.exists("rooms.bak"));
}

TEST_F(ScriptRun, ReplaceCodeChangesOneCodeOnOnePlaneOfEveryLevel) {
    // Builds the function that fills a level. The inner lambda captures the cell list by copy,
    // because the parameter is gone by the time write_test_levels calls it.
    const auto with_sevens = [](std::vector<std::pair<int, int>> cells) {
        return [cells](MapPlane* p) {
            for (auto [x, y] : cells) set_cell(p, 1, x, y, 7);
            set_cell(p, 0, 3, 3, 7);  // the same number on the wall plane stays
        };
    };
    ASSERT_TRUE(write_test_levels("codes.rtl", {{0, "A", with_sevens({{1, 1}, {127, 0}, {5, 127}})},
                                                {2, "B", with_sevens({{64, 64}, {0, 0}})}}));
    // The old code is given in decimal and the new one in hexadecimal, so both ways of writing a
    // number are tried. The last argument is the plane.
    const ToolRun r = tool({"run", examples + "replace_code.lua", "codes.rtl", "7", "0x9", "1"});
    ASSERT_EQ(r.status, 0) << r.err;
    // Level 1 is not used and so gets no line. The total is the sum over both levels: 3 + 2 = 5.
    EXPECT_EQ(r.out, "level 0 (A): 3 cells\nlevel 2 (B): 2 cells\n0x0007 replaced by 0x0009 in 5 cells\n");
    for (int level : {0, 2}) {
        const Planes p = level_planes(ws, "codes.rtl", level);
        int sevens = 0, nines = 0;
        // Counting both codes shows that the sevens turned into nines and did not merely vanish.
        for (uint16_t c : p[1]) sevens += c == 7, nines += c == 9;
        EXPECT_EQ(sevens, 0) << level;
        EXPECT_EQ(nines, level == 0 ? 3 : 2) << level;
        EXPECT_EQ(at(p, 0, 3, 3), 7) << level;
    }
    // Without codes it says how it is used and changes nothing.
    const std::string saved = read_file(ws.path("codes.rtl"));
    const ToolRun bad = tool({"run", examples + "replace_code.lua", "codes.rtl"});
    // Status 1, not 2: the command line was good enough for the tool to start the script, and it
    // is the script that gave up.
    EXPECT_EQ(bad.status, 1);
    EXPECT_NE(bad.err.find("replace_code.lua:"), std::string::npos) << bad.err;
    EXPECT_NE(bad.err.find("give the codes"), std::string::npos) << bad.err;
    EXPECT_EQ(read_file(ws.path("codes.rtl")), saved);
}

// The counts follow from the cells set here: 10 walls and 1 door replace 11 of the 16384 floor
// cells, which leaves 16373. The door at (5, 5) lies off the row of walls at y = 0, so no cell is
// counted twice.
TEST_F(ScriptRun, LevelTableCountsEveryKindOfEveryUsedLevel) {
    ASSERT_TRUE(write_test_levels("table.rtl", {{1, "One",
                                                 [&](MapPlane* p) {
                                                     for (uint16_t& c : p[0].cells) c = floors[0];
                                                     for (int x = 0; x < 10; ++x) set_cell(p, 0, x, 0, wall);
                                                     set_cell(p, 0, 5, 5, door);
                                                     // Code 599 on plane 1 matches no definition. It must
                                                     // turn up as the 1 in the last column instead of
                                                     // being dropped.
                                                     set_cell(p, 1, 6, 6, 600 - 1);  // no definition
                                                 }},
                                                {4, "Four", nullptr}}));
    const std::string saved = read_file(ws.path("table.rtl"));
    const ToolRun r = tool({"run", examples + "level_table.lua", "table.rtl"});
    ASSERT_EQ(r.status, 0) << r.err;
    std::vector<std::string> lines;
    for (std::size_t start = 0; start < r.out.size();) {
        const std::size_t end = r.out.find('\n', start);
        lines.push_back(r.out.substr(start, end - start));
        start = end + 1;
    }
    ASSERT_EQ(lines.size(), 3u) << r.out;
    // The 38 characters are the width of the first three columns: 5 for the number, 24 for the
    // name, 7 for the walls and two blanks between them.
    EXPECT_EQ(lines[0].substr(0, 38), "level name                       walls");
    char one[256], four[256];
    // The complete line is compared, so a count that slips into a neighbouring column fails too.
    // The columns are 7 wide, as in the heading.
    std::snprintf(one, sizeof one, "%5d %-24s %7d %7d %7d %7d%s %7d", 1, "One", 10, 1, 16384 - 11, 0,
                  "       0       0       0       0       0       0       0", 1);
    std::snprintf(four, sizeof four, "%5d %-24s", 4, "Four");
    EXPECT_EQ(lines[1], one);
    // 30 characters cover the number, a blank and the padded name (5 + 1 + 24). The counts of this
    // level are not checked.
    EXPECT_EQ(lines[2].substr(0, 30), four);
    EXPECT_EQ(read_file(ws.path("table.rtl")), saved) << "a script that changes nothing writes nothing";
    EXPECT_FALSE(ws.exists("table.bak"));
}

// The arguments after the file are level, x, y, width and height. A room of 7 x 5 at 10,20 covers
// x 10 to 16 and y 20 to 24, which puts the doors at x = 10 + 3 = 13 and y = 20 + 2 = 22.
TEST_F(ScriptRun, RoomGeneratorBuildsARoomWithADoorInEachSide) {
    ASSERT_TRUE(write_test_levels("gen.rtl", {{0, "Empty", nullptr}}));
    const ToolRun r = tool({"run", examples + "room_generator.lua", "gen.rtl", "0", "10", "20", "7", "5"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "level 0: a room of 7 x 5 at 10,20\n");
    const Planes p = level_planes(ws, "gen.rtl");
    for (int y = 0; y < MAP_SIDE; ++y)
        for (int x = 0; x < MAP_SIDE; ++x) {
            uint16_t want = 0;
            if (x >= 10 && x <= 16 && y >= 20 && y <= 24) {
                const bool edge = x == 10 || x == 16 || y == 20 || y == 24;
                // The order of the tests matters: cells inside are settled first, then the middle
                // of each side, and what is left of the edge, corners included, is wall.
                want = !edge                                                                    ? floors[0]
                       : (x == 13 && (y == 20 || y == 24)) || (y == 22 && (x == 10 || x == 16)) ? door
                                                                                                : wall;
            }
            ASSERT_EQ(at(p, 0, x, y), want) << x << "," << y;
        }
    // One side that is too short is enough for the refusal: the height of 5 would do, the width of
    // 2 does not.
    const ToolRun small =
        tool({"run", examples + "room_generator.lua", "gen.rtl", "0", "10", "20", "2", "5"});
    EXPECT_EQ(small.status, 1);
    EXPECT_NE(small.err.find("at least 3 x 3"), std::string::npos) << small.err;
}

// The cases run one after the other on the same velkrin.rtl, so each one starts from what the one
// before left. That is why the contents are read anew inside the loop.
TEST_F(ScriptRun, EveryExampleRunsOnTheDemoData) {
    // `args` holds the script's name and then its own arguments; `says` is a piece of the expected
    // output; `changes` tells whether the level file must differ afterwards.
    struct Case {
        std::vector<std::string> args;
        const char* says;
        bool changes;
    } cases[] = {
        {{"room_floors.lua", "0"}, "enclosed room", true},
        {{"replace_code.lua", "1", "2"}, "replaced by 0x0002", true},
        {{"level_table.lua"}, "The Gatehouse", false},
        {{"room_generator.lua", "1", "40", "40", "9", "9"}, "a room of 9 x 9 at 40,40", true},
    };
    for (const Case& c : cases) {
        const std::string before = read_file(ws.path("velkrin.rtl"));
        std::vector<std::string> args = {"run", examples + c.args[0], "velkrin.rtl"};
        // The level file goes between the script's name and the script's arguments, so the name is
        // taken off the front here.
        args.insert(args.end(), c.args.begin() + 1, c.args.end());
        const ToolRun r = tool(args);
        ASSERT_EQ(r.status, 0) << c.args[0] << ": " << r.err;
        EXPECT_NE(r.out.find(c.says), std::string::npos) << c.args[0] << ": " << r.out;
        EXPECT_EQ(read_file(ws.path("velkrin.rtl")) != before, c.changes) << c.args[0];
        if (c.changes) {
            // The backup is replaced by every run that changes the file: it holds the state just
            // before this run, not the demo data as first copied.
            EXPECT_EQ(read_file(ws.path("velkrin.bak")), before) << c.args[0];
        }
    }
}

// A script and the exact error it must end with, without the tool's name in front.
struct Refusal {
    const char* script;
    const char* message;
};

TEST_F(ScriptRun, RefusalsAndBudgetsEndWithTheirMessageAndTheFileUntouched) {
    // In the code-range case the bad argument is number 5 because set takes level, plane, x, y and
    // code, in that order.
    const Refusal cases[] = {
        {"plandex.set(0,0,1,1,2)\nos.execute('touch made')",
         "s.lua:2: attempt to index a nil value (global 'os')"},
        {"plandex.set(0,0,1,1,2)\nio.open('made', 'w')",
         "s.lua:2: attempt to index a nil value (global 'io')"},
        {"plandex.set(0,0,1,1,2)\nassert(load(string.char(27) .. 'LuaT'))",
         "s.lua:2: attempt to load a binary chunk (mode is 't')"},
        {"plandex.set(0,0,1,1,2)\nrequire('os')", "s.lua:2: attempt to call a nil value (global 'require')"},
        {"plandex.set(0,0,1,1,2)\nwhile true do end",
         "s.lua:2: stopped: the script used up its budget of 1000000 instructions"},
        {"plandex.set(0,0,1,1,2)\nlocal t = {} while true do t[#t + 1] = {} end",
         "s.lua:2: stopped: the script used up its memory budget of 8 MB"},
        {"plandex.set(0,0,1,1,2)\nplandex.set(0,0,1,1,70000)",
         "s.lua:2: bad argument #5 to 'set' (code 70000 is outside 0..65535)"},
        {"plandex.set(0,0,1,1,2)\nplandex.set(50,0,1,1,2)", "s.lua:2: level 50 is not used"},
        {"plandex.set(0,0,1,1,2)\nx = = 1", "s.lua:2: unexpected symbol near '='"},
    };
    const std::string before = read_file(ws.path("velkrin.rtl"));
    for (const Refusal& c : cases) {
        ws.write("s.lua", c.script);
        // All cases share both budgets. They are small so that the endless loops end soon, yet the
        // case with the growing table has to reach 8 MB before its 1000000 instructions are used
        // up, or the wrong message would come.
        const ToolRun r = tool({"run", "--instructions", "1000000", "--memory", "8", "s.lua", "velkrin.rtl"});
        EXPECT_EQ(r.status, 1) << c.script;
        // Compared whole, not searched: the reason comes first, then the line saying the file was
        // not changed, and nothing else may be printed.
        EXPECT_EQ(r.err, std::string("plandex-levels: ") + c.message +
                             "\nplandex-levels: velkrin.rtl: not changed\n")
            << c.script;
        EXPECT_EQ(read_file(ws.path("velkrin.rtl")), before) << c.script;
        EXPECT_FALSE(ws.exists("velkrin.bak")) << c.script;
        // Both the os.execute and the io.open case would create this file if they got through.
        EXPECT_FALSE(ws.exists("made")) << c.script;
    }
    // Temporary files must not stay behind either. rfind with position 0 matches only at the start
    // of the name, so this is a "begins with" test.
    for (const auto& entry : fs::directory_iterator(ws.dir()))
        EXPECT_EQ(entry.path().filename().string().rfind(".plandex-", 0), std::string::npos) << entry.path();
}

// Status 1 means the run itself was refused or failed, status 2 that the command line was wrong.
// The file is compared after both kinds.
TEST_F(ScriptRun, AFileAnEditorHoldsAndABadCommandLineAreRefused) {
    const std::string before = read_file(ws.path("velkrin.rtl"));
    ws.write("s.lua", "plandex.set(0,0,1,1,2)");
    {
        // This process plays the other editor. The block ends the lock's life before the runs
        // further down, the last of which needs the same file and must succeed.
        FileLock held;
        ASSERT_EQ(take_file_lock(ws.path("velkrin.rtl"), held), 1);
        const ToolRun r = tool({"run", "s.lua", "velkrin.rtl"});
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.err, "plandex-levels: velkrin.rtl: another editor has it open, nothing written\n");
        EXPECT_EQ(read_file(ws.path("velkrin.rtl")), before);
    }
    // In turn: no script, no file, a budget of zero, a budget that is no number, and an unknown
    // option.
    for (const std::vector<std::string>& args :
         std::vector<std::vector<std::string>>{{"run"},
                                               {"run", "s.lua"},
                                               {"run", "--memory", "0", "s.lua", "velkrin.rtl"},
                                               {"run", "--instructions", "x", "s.lua", "velkrin.rtl"},
                                               {"run", "--fast", "s.lua", "velkrin.rtl"}}) {
        const ToolRun r = tool(args);
        EXPECT_EQ(r.status, 2) << args.size();
        EXPECT_NE(r.err.find("usage:"), std::string::npos);
    }
    EXPECT_EQ(read_file(ws.path("velkrin.rtl")), before);
    // A file whose levels cannot be read, as the editor would refuse it, is not run on.
    const std::string cut = before.substr(0, 7000);
    // Just the first 7000 bytes, so the file ends in the middle of its data. The refusal must name
    // it, leave it at that length and make no backup.
    ws.write("cut.rtl", cut);
    const ToolRun damaged = tool({"run", "s.lua", "cut.rtl"});
    EXPECT_EQ(damaged.status, 1);
    EXPECT_NE(damaged.err.find("cut.rtl"), std::string::npos) << damaged.err;
    EXPECT_EQ(read_file(ws.path("cut.rtl")), cut);
    EXPECT_FALSE(ws.exists("cut.bak"));
    const ToolRun help = tool({"--help"});
    EXPECT_NE(
        help.out.find("plandex-levels run [--instructions N] [--memory MB] SCRIPT.lua FILE [ARGUMENTS...]\n"),
        std::string::npos)
        << help.out;
    // The arguments after the file are the script's, options or not.
    ws.write("a.lua", "print(#arg, arg[0], arg[1], arg[2])");
    // The tool stops looking for options at the file name, so --memory is passed on and not read
    // as a budget. #arg is 2 because arg[0], the script's name, is not counted, and print puts
    // tabs between the values.
    const ToolRun r = tool({"run", "a.lua", "velkrin.rtl", "--memory", "x y"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "2\ta.lua\t--memory\tx y\n");
    EXPECT_EQ(r.err, "");
}

// ---- the editor ----

const std::vector<std::string> trace = {"PLANDEX_TRACE_DIALOGS=1"};

// F10, the script's name typed into the prompt, Enter.
std::string run_script(const std::string& typed) { return "key 324\nidle 1\ntype " + typed + "\nkey 13\n"; }
// File menu, " file save As " under `name`, then the "File NAME Saved" box.
std::string save_as(const std::string& name) {
    // The first Enter accepts the name, the second closes the box. Without the second, the next
    // keys would go to the box and not to the editor.
    return "key 289\ntype a\nidle 1\nkey 8\ntype " + name + "\nkey 13\nkey 13\n";
}
// Undo by way of the menu. It works on the current level, and only when that level was changed
// since it was entered; otherwise Ctrl+Z is needed, as in the test below.
const std::string undo = "key 274\ntype u\nidle 2\n";
// Enter answers the question whether to quit. This ends the event list; a run without it finishes
// with status 3 instead of 0.
const std::string quit = "close\nkey 13\n";

// Three runs of the same script, differing in what is undone: nothing, the change of level 0, or
// the change of level 1. Together they show that each level has a step of its own.
TEST_F(ScriptRun, EditorRunsAScriptAsOneUndoStepOfEachLevelItChanged) {
    // Two changes on different planes of the current level, which one undo must take back
    // together, and one on level 1, which is not on screen.
    ws.write("two.lua",
             "local l = plandex.current()\n"
             "plandex.set(l, 0, 5, 5, 2) plandex.set(l, 1, 6, 6, 0) plandex.set(1, 2, 7, 7, 9)\n");
    const Planes level0 = level_planes(ws, "velkrin.rtl", 0), level1 = level_planes(ws, "velkrin.rtl", 1);
    // A save ends the undo steps, so the step is taken back in a run of its own.
    const e2e::Run r =
        ws.run(start_keys('1') + run_script("two.lua") + save_as("after.rtl") + quit, {}, trace);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find("File after.rtl Saved"), std::string::npos) << r.err;
    const e2e::Run u =
        ws.run(start_keys('1') + run_script("two.lua") + undo + save_as("undone.rtl") + quit, {}, trace);
    ASSERT_EQ(u.status, 0) << u.err;
    // The expected levels are the old ones with the script's three cells put in by hand: index 5 *
    // 128 + 5 = 645 on plane 0, 774 on plane 1 and 903 on plane 2 of level 1.
    Planes want0 = level0, want1 = level1;
    want0[0][5 * MAP_SIDE + 5] = 2;
    want0[1][6 * MAP_SIDE + 6] = 0;
    want1[2][7 * MAP_SIDE + 7] = 9;
    EXPECT_EQ(e2e::plane_differences(want0, level_planes(ws, "after.rtl", 0)), "");
    EXPECT_EQ(e2e::plane_differences(want1, level_planes(ws, "after.rtl", 1)), "");
    // One undo takes the script's change of the current level back whole.
    EXPECT_EQ(e2e::plane_differences(level0, level_planes(ws, "undone.rtl", 0)), "");
    // Undoing on level 0 must not reach level 1: its change is still in the saved file.
    EXPECT_EQ(e2e::plane_differences(want1, level_planes(ws, "undone.rtl", 1)), "");
    // The other level's step is its own: taken back there (by Ctrl+Z: a level entered
    // starts with " Undo " off), level 0 keeps its change.
    const std::string to_level_1 = "move 80 62\nkey 585\nidle 1\nmove 200 460\n";
    const e2e::Run o = ws.run(start_keys('1') + run_script("two.lua") + to_level_1 + "key 26\nidle 1\n" +
                                  save_as("other.rtl") + quit,
                              {}, trace);
    ASSERT_EQ(o.status, 0) << o.err;
    EXPECT_EQ(e2e::plane_differences(want0, level_planes(ws, "other.rtl", 0)), "");
    EXPECT_EQ(e2e::plane_differences(level1, level_planes(ws, "other.rtl", 1)), "");
}

// A run cut off after a script changed two levels: the journal brings both back.
TEST_F(ScriptRun, RecoveryJournalKeepsAScriptsChanges) {
    ws.write("two.lua", "plandex.set(0, 0, 5, 5, 2)\nplandex.set(1, 2, 7, 7, 9)\n");
    // The run works on a copy, so that velkrin.rtl stays as it was and can supply the expected
    // levels at the end.
    ws.write("test.rtl", read_file(ws.path("velkrin.rtl")));
    const std::string original = read_file(ws.path("test.rtl"));
    // The idle time writes the current level to its swap file; then the script of events ends.
    const e2e::Run cut = ws.run(start_keys('1') + run_script("two.lua") + "idle 2500\n", {"test.rtl"}, trace);
    // 3 is the status of a program whose events ran out before it was told to quit, which stands
    // in for a crash here.
    ASSERT_EQ(cut.status, 3) << cut.err;
    EXPECT_TRUE(ws.exists("plandex.jnl"));
    EXPECT_EQ(read_file(ws.path("test.rtl")), original) << "nothing was saved";
    // Yes, recover; Ctrl+S; the saved box.
    const e2e::Run r = ws.run(start_keys('1') + "key 13\nkey 19\nkey 13\n" + quit, {"test.rtl"}, trace);
    // Start with the same file finds the journal and asks. The recovered changes are then in
    // memory only, so the save is needed before the file can be compared.
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find("Recover Unsaved Changes?"), std::string::npos) << r.err;
    Planes want0 = level_planes(ws, "velkrin.rtl", 0), want1 = level_planes(ws, "velkrin.rtl", 1);
    want0[0][5 * MAP_SIDE + 5] = 2;
    want1[2][7 * MAP_SIDE + 7] = 9;
    EXPECT_EQ(e2e::plane_differences(want0, level_planes(ws, "test.rtl", 0)), "");
    EXPECT_EQ(e2e::plane_differences(want1, level_planes(ws, "test.rtl", 1)), "");
}

TEST_F(ScriptRun, EditorLeavesTheLevelAndItsUndoStepsAsTheyWereAfterAFailedScript) {
    ws.write("bad.lua", "plandex.set(0, 0, 5, 5, 2)\nplandex.set(0, 0, 6, 6, 2)\nerror('no good')\n");
    const Planes level0 = level_planes(ws, "velkrin.rtl", 0);
    // An edit first: the Edit tool's left code at cell (10, 10).
    const std::string edit = "key 101\nclick left 80 62\nmove 200 460\n";
    // Shared by both runs, so the second differs from the first by the undo alone. The last Enter
    // closes the error box.
    const std::string failed = start_keys('1') + edit + run_script("bad.lua") + "key 13\n";
    const e2e::Run r = ws.run(failed + save_as("after.rtl") + quit, {}, trace);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find("dialog **** ERROR **** | Error Running bad.lua | bad.lua:3: no good"),
              std::string::npos)
        << r.err;
    const Planes after = level_planes(ws, "after.rtl", 0);
    EXPECT_EQ(after[0][5 * MAP_SIDE + 5], level0[0][5 * MAP_SIDE + 5]);
    EXPECT_EQ(after[0][6 * MAP_SIDE + 6], level0[0][6 * MAP_SIDE + 6]);
    EXPECT_NE(e2e::plane_differences(level0, after), "") << "the edit before the script is kept";
    // The edit is still the last undo step.
    const e2e::Run u = ws.run(failed + undo + save_as("undone.rtl") + quit, {}, trace);
    ASSERT_EQ(u.status, 0) << u.err;
    // Had the failed script left an undo step, the undo would have used up that one and the edit
    // at (10, 10) would still be in the saved level.
    EXPECT_EQ(e2e::plane_differences(level0, level_planes(ws, "undone.rtl", 0)), "");
}

// The generator in the editor fills the Select tool's rectangle of the current level.
TEST_F(ScriptRun, RoomGeneratorFillsTheEditorsSelection) {
    const ScreenRect map = main_screen_layout(640, 480, 6, 8).map_area;
    // A cell is 3 pixels wide and high on the map, and the added 1 hits its middle pixel: column
    // 20 covers offsets 60 to 62, and 61 is used. Columns and rows match map cells here because
    // the view starts at cell (0, 0).
    const auto cell = [&](int column, int row) {
        return std::to_string(map.x1 + column * 3 + 1) + " " + std::to_string(map.y1 + row * 3 + 1);
    };
    // Dragged from cell (20, 30) to (26, 34), both included, which gives a rectangle of 7 x 5. The
    // script gets no arguments, so its size and place must come from this selection.
    const std::string select = "key 276\ntype s\nidle 1\nmove " + cell(20, 30) + "\npress left " +
                               cell(20, 30) + "\nmove " + cell(26, 34) + "\nrelease left " + cell(26, 34) +
                               "\n";
    const Planes before = level_planes(ws, "velkrin.rtl", 0);
    // Enter closes the window of its output line.
    const e2e::Run r = ws.run(start_keys('1') + select + run_script(examples + "room_generator.lua") +
                                  "key 13\n" + save_as("room.rtl") + quit,
                              {}, trace);
    ASSERT_EQ(r.status, 0) << r.err;
    const Planes after = level_planes(ws, "room.rtl", 0);
    for (int y = 0; y < MAP_SIDE; ++y)
        for (int x = 0; x < MAP_SIDE; ++x) {
            uint16_t want = at(before, 0, x, y);
            if (x >= 20 && x <= 26 && y >= 30 && y <= 34) {
                const bool edge = x == 20 || x == 26 || y == 30 || y == 34;
                // The middles of the sides are (20 + 26) / 2 = 23 and (30 + 34) / 2 = 32.
                const bool middle = (x == 23 && (y == 30 || y == 34)) || (y == 32 && (x == 20 || x == 26));
                want = !edge ? floors[0] : middle ? door : wall;
            }
            ASSERT_EQ(at(after, 0, x, y), want) << x << "," << y;
        }
    EXPECT_EQ(after[1], before[1]);
}

TEST_F(ScriptRun, EscapeStopsARunningScriptAndNothingChanges) {
    ws.write("loop.lua", "plandex.set(0, 0, 5, 5, 2)\nwhile true do end\n");
    // The shot is taken by a look at the queue while the script runs.
    const e2e::Run r = ws.run(start_keys('1') + "idle 2\nshot before.pgm\n" + run_script("loop.lua") +
                                  "idle 3\nshot running.pgm\nkey 27\nkey 13\nidle 2\nshot after.pgm\n" + quit,
                              {}, trace);
    ASSERT_EQ(r.status, 0) << r.err;
    // A box over the middle of the map says it runs, and goes with it.
    const e2e::Image before = ws.shot("before.pgm"), running = ws.shot("running.pgm"),
                     after = ws.shot("after.pgm");
    // The loop below reads fixed pixel positions, so the size of the picture is settled first.
    ASSERT_EQ(before.width, 640);
    int differ = 0;
    // Looks at 240 pixels of row 240, the middle of a picture 480 high. More than 100 must differ,
    // so a small change such as a moved pointer is not taken for the notice.
    for (int x = 200; x < 440; ++x) differ += before.at(x, 240) != running.at(x, 240);
    EXPECT_GT(differ, 100) << "no notice while the script runs";
    EXPECT_EQ(before.pixels, after.pixels);
    EXPECT_NE(r.err.find("dialog Script Stopped | Nothing was changed | loop.lua:2: stopped before its end"),
              std::string::npos)
        << r.err;
    EXPECT_EQ(r.err.find("Save Changes?"), std::string::npos) << "nothing to save";
}

// Unlike Escape, a close shows no box about the stopped script; the reason goes to the error
// output instead. The single Enter must therefore reach the question about quitting, or the
// program would not end with status 0.
TEST_F(ScriptRun, AWindowCloseStopsARunningScriptAndGoesOnToTheQuit) {
    ws.write("loop.lua", "plandex.set(0, 0, 5, 5, 2)\nwhile true do end\n");
    const e2e::Run r =
        ws.run(start_keys('1') + run_script("loop.lua") + "idle 2\nclose\nkey 13\n", {}, trace);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find("plandex: loop.lua:2: stopped before its end"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("Do you really want to Quit?"), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("Script Stopped"), std::string::npos) << r.err;
    // The script's first line had already set a cell. No question about saving shows that the
    // change was dropped before the quit went on.
    EXPECT_EQ(r.err.find("Save Changes?"), std::string::npos) << "nothing changed";
}

TEST_F(ScriptRun, PromptFindsTheInstalledExamplesByTheirBareName) {
    // The test's program is not installed: its examples are those of a user's own folder.
    fs::create_directories(ws.path("xdg/plandex/scripts"));
    // The stream is a temporary and closes at the end of this statement, so the script is complete
    // on disk before the editor starts.
    std::ofstream(ws.path("xdg/plandex/scripts/mine.lua")) << "plandex.set(plandex.current(), 0, 5, 5, 2)\n";
    // XDG_DATA_HOME makes the workspace's xdg folder the user's own data folder for this run. Only
    // "mi" is typed; the Tab (key 9) has to complete it to the script's name before Enter runs it.
    const e2e::Run r =
        ws.run(start_keys('1') + "key 324\nidle 1\ntype mi\nkey 9\nkey 13\n" + save_as("after.rtl") + quit,
               {}, {"PLANDEX_TRACE_DIALOGS=1", "XDG_DATA_HOME=" + ws.path("xdg")});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(level_planes(ws, "after.rtl", 0)[0][5 * MAP_SIDE + 5], 2);
}

}  // namespace
