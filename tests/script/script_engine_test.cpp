// The script engine on level files made in the test: the plandex.* interface against
// tables of expected cells and lines, the refusals of the sandbox, the budgets, a stop,
// and the changes taken into the file only on request.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "level/level_fixture.h"
#include "level/paths.h"
#include "script/script_engine.h"
#include "script_fixture.h"

namespace {

// Runs short Lua scripts against a small level file built for the test at hand and compares what
// they print, report, fail with or change against expected values. SetUp writes and opens
// test.rtl, then ties the file and the two callbacks into `run`. output_of passes `run` to the
// engine, which leaves its verdict in `outcome` and printed lines in `lines`. Scripts write to
// level copies held in outcome.levels, and the file takes them over through save_script_changes,
// so `original` stays the yardstick until then. Settings made in `run` last for the rest of a
// test.
class ScriptEngineTest : public LevelDirTest {
protected:
    void SetUp() override {
        LevelDirTest::SetUp();
        // The definitions are global tables, so they are reset and refilled here; the kinds,
        // modifiers and names expected below come from them.
        set_test_definitions();
        // Just slots 0 and 3 are written. Slot 1 thus serves as an unused level, where a read
        // gives 0 and a write is refused.
        ASSERT_TRUE(write_test_levels("test.rtl", {{0, "First",
                                                    [](MapPlane* p) {
                                                        for (int i = 0; i < MAP_SIDE; ++i)
                                                            for (int j = 0; j < MAP_SIDE; ++j)
                                                                set_cell(p, 0, i, j, 10);
                                                        // Overwrites the row y = 0 and the column x = 0 with
                                                        // wall 1, after the fill with floor 10: cell 0,0
                                                        // reads 1 and cell 5,5 reads 10.
                                                        for (int i = 0; i < MAP_SIDE; ++i) {
                                                            set_cell(p, 0, i, 0, 1);
                                                            set_cell(p, 0, 0, i, 1);
                                                        }
                                                        // One marked cell in plane 1 and one in plane 2,
                                                        // with codes that have definitions there; the rest
                                                        // of these planes stays 0.
                                                        set_cell(p, 1, 5, 5, 5);
                                                        set_cell(p, 2, 6, 6, 7);
                                                    }},
                                                   {3, "Third", [](MapPlane* p) {
                                                        for (uint16_t& c : p[0].cells) c = 2;
                                                    }}}));
        Failure why;
        lf = open_level_file("test.rtl", &why);
        ASSERT_TRUE(lf && lf->is_open) << why.what;
        // Read before a script has run, for the byte comparisons with test.rtl and later with
        // test.bak.
        original = read_bytes("test.rtl");
        run.name = "test.lua";
        // A borrowed pointer: lf owns the file and has to outlive the runs.
        run.file = lf.get();
        run.file_name = "test.rtl";
        run.output = [this](const std::string& line) { lines.push_back(line); };
        run.report = [this](int level, int x, int y, const std::string& text) {
            reports.push_back(std::to_string(level) + " " + std::to_string(x) + "," + std::to_string(y) +
                              " " + text);
        };
    }

    // Runs `text`; the output lines joined by "|".
    std::string output_of(const std::string& text) {
        // `reports` is not emptied here, so it gathers over the runs of a test.
        lines.clear();
        // The same outcome is filled again by the next run, so callers check it before they call
        // output_of once more.
        run_script_text(text, run, outcome);
        std::string out;
        for (const std::string& l : lines) out += (out.empty() ? "" : "|") + l;
        return out;
    }

    std::unique_ptr<LevelFile> lf;
    Bytes original;
    ScriptRun run;
    ScriptOutcome outcome;
    std::vector<std::string> lines, reports;
};

struct OutputCase {
    const char* script;
    const char* output;
};

TEST_F(ScriptEngineTest, InterfaceReadsTheFileTheDefinitionsAndTheArguments) {
    // The second argument holds a space and must still arrive as one string. #arg is 2 because
    // Lua's length does not count arg[0], the script's name.
    run.args = {"7", "x y"};
    // Tabs part the values of one print and "|" parts lines: print('a\nb', 1) reaches the callback
    // as two lines, hence a|b and then the tab and 1. A code without a definition gives nil, but a
    // coordinate out of range raises an error. In the pcall row that error has no position and
    // names '?', since the direct caller is pcall and not a line of Lua.
    const OutputCase cases[] = {
        {"print(plandex.get(0,0,0,0), plandex.get(0,0,5,5), plandex.get(0,1,5,5), plandex.get(0,2,6,6))",
         "1\t10\t5\t7"},
        {"print(plandex.get(3,0,127,127), plandex.get(1,0,9,9), plandex.get(99,2,0,0))", "2\t0\t0"},
        {"print(plandex.get('3', 0, 2.0, 0))", "2"},  // numbers as Lua converts them
        {"print(plandex.used(0), plandex.used(1), plandex.used(3), plandex.name(0), plandex.name(3))",
         "true\tfalse\ttrue\tFirst\tThird"},
        {"print(plandex.kind(0,3), plandex.kind(0,512), plandex.kind(1,5), plandex.kind(2,7), "
         "plandex.kind(2,50))",
         "3\tnil\t103\t203\tnil"},
        {"print(plandex.modifier(1,5), plandex.modifier(2,7), plandex.modifier(0,1))", "501\t503\t0"},
        {"local d = plandex.definition(0,3) print(d.kind, d.modifier, d.name, d.description, "
         "plandex.definition(0,9999))",
         "3\t0\tDOOR$\tWooden door\tnil"},
        {"print(table.concat(plandex.codes(0,4), ','), #plandex.codes(0,2), #plandex.codes(1,108))",
         "10,11,12\t2\t0"},
        {"print(#arg, arg[0], arg[1], arg[2], arg[3])", "2\ttest.lua\t7\tx y\tnil"},
        {"print(plandex.file(), plandex.current(), plandex.selection(), plandex.clipboard())",
         "test.rtl\tnil\tnil\tnil"},
        {"print('a\\nb', 1)", "a|b\t1"},
        {"plandex.set(0,0,5,5,11) print(plandex.get(0,0,5,5))", "11"},
        {"print(pcall(plandex.get, 0, 0, 0, -1))", "false\tbad argument #4 to '?' (y -1 is outside 0..127)"},
    };
    for (const OutputCase& c : cases) {
        EXPECT_EQ(output_of(c.script), c.output) << c.script << "\n" << outcome.error;
        EXPECT_TRUE(outcome.ok) << c.script << ": " << outcome.error;
    }
}

TEST_F(ScriptEngineTest, EditorStateReachesTheScript) {
    // The inputs left unset in the test before, where the same calls gave nil.
    run.current_level = 3;
    run.has_selection = true;
    run.selection = {2, 3, 4, 5};
    Region clip;
    // The width sets the range of x that clipboard_get takes: with 2, x may be 0 or 1, and the
    // last script here is refused for x = 2.
    clip.width = 2;
    clip.height = 1;
    clip.cells[0] = {1, 2};
    // The outer index is the plane and the inner one the cell: clipboard_get(1,1,0) reads
    // cells[1][1], which is 5, and clipboard_get(2,0,0) reads cells[2][0], which is 7.
    clip.cells[1] = {0, 5};
    clip.cells[2] = {7, 0};
    // `run` keeps the address of a local, so clip must live until the last run of this test.
    run.clipboard = &clip;
    EXPECT_EQ(output_of("print(plandex.current(), plandex.selection())"), "3\t2\t3\t4\t5");
    EXPECT_EQ(output_of("local w, h = plandex.clipboard() print(w, h, plandex.clipboard_get(0,1,0), "
                        "plandex.clipboard_get(1,1,0), plandex.clipboard_get(2,0,0))"),
              "2\t1\t2\t5\t7");
    output_of("plandex.clipboard_get(0,2,0)");
    EXPECT_EQ(outcome.error, "test.lua:1: bad argument #2 to 'clipboard_get' (x 2 is outside 0..1)");
}

// A row may list no cells, and then just the list of changed levels is checked.
struct CellCase {
    const char* script;
    std::vector<std::array<int, 5>> cells;  // level, plane, x, y, code after the run
    std::vector<int> changed;
};

TEST_F(ScriptEngineTest, WritesChangeTheScriptsCopiesOnly) {
    // Some rows list a neighbour as well, to show a write that reaches too far. The loop over x
    // turns the 2 at y = 9 of level 3 into 3 from x = 0 to x = 127, while y = 10 keeps its 2.
    const CellCase cases[] = {
        {"plandex.set(0,0,5,5,11)", {{0, 0, 5, 5, 11}, {0, 0, 5, 6, 10}}, {0}},
        {"plandex.set(3,1,0,127,65535) plandex.set(0,2,127,0,1)",
         {{3, 1, 0, 127, 65535}, {0, 2, 127, 0, 1}},
         {0, 3}},
        {"for x = 0, 127 do plandex.set(3, 0, x, 9, plandex.get(3, 0, x, 9) + 1) end",
         {{3, 0, 0, 9, 3}, {3, 0, 127, 9, 3}, {3, 0, 0, 10, 2}},
         {3}},
        // Written back to what it held: no change.
        {"plandex.set(0,0,5,5,12) plandex.set(0,0,5,5,10)", {{0, 0, 5, 5, 10}}, {}},
        {"local x = plandex.get(3,0,1,1)", {}, {}},
    };
    for (const CellCase& c : cases) {
        output_of(c.script);
        ASSERT_TRUE(outcome.ok) << c.script << ": " << outcome.error;
        for (const auto& [level, plane, x, y, code] : c.cells) {
            // Asserted, not just expected, because the next line dereferences the copy.
            ASSERT_TRUE(outcome.levels.copies[level]) << c.script;
            EXPECT_EQ(script_cell(*outcome.levels.copies[level], plane, x, y), code) << c.script;
        }
        // The list follows the level numbers, not the order of writing: a write to level 3 and
        // then to level 0 gives 0, 3. Having a copy is not enough to be listed, as the row that
        // puts 10 back shows.
        EXPECT_EQ(changed_levels(outcome.levels), c.changed) << c.script;
    }
    // The image the script ran on is untouched by all of them.
    EXPECT_EQ(get_cell(*lf, 5, 5).wall, 0u);  // no level is loaded in it
    EXPECT_EQ(read_bytes("test.rtl"), original);
}

TEST_F(ScriptEngineTest, ReportsGoToTheCallback) {
    output_of("plandex.report(3, 4, 5, 'door without walls') plandex.report(0, 127, 0, 42)");
    ASSERT_TRUE(outcome.ok) << outcome.error;
    // The number 42 arrives as the text "42". The whole vector can be compared because this test
    // makes a single run.
    EXPECT_EQ(reports, (std::vector<std::string>{"3 4,5 door without walls", "0 127,0 42"}));
}

// The error with the line numbers of `want` counted from the line after the first.
std::string one_line_down(std::string want) {
    // Relies on "test.lua" being eight characters long, which puts the colon at index 8 and the
    // first digit at 9. A message without a line number, such as "test.lua: stopped", has a space
    // at 9 and comes back as it is. The cast is needed because isdigit is undefined for negative
    // char values.
    if (want.size() < 10 || want[8] != ':' || !std::isdigit(static_cast<unsigned char>(want[9]))) return want;
    // For "test.lua:4: attempt" the second colon is at index 10, so the digits "4" become 5 and
    // the text from that colon on is kept.
    const std::size_t colon = want.find(':', 9);
    return "test.lua:" + std::to_string(std::stoi(want.substr(9, colon - 9)) + 1) + want.substr(colon);
}

struct ErrorCase {
    const char* script;
    const char* error;
};

TEST_F(ScriptEngineTest, BadArgumentsAndScriptErrorsNameTheFileAndLine) {
    // error('boom', 0) asks Lua for no position and a table carries no text, yet both rows expect
    // file and line, so the engine has to add them. In the last row the line is that of the
    // failing call inside f, not that of the call to f.
    const ErrorCase cases[] = {
        {"plandex.get(100,0,0,0)", "test.lua:1: bad argument #1 to 'get' (level 100 is outside 0..99)"},
        {"\nplandex.get(0,3,0,0)", "test.lua:2: bad argument #2 to 'get' (plane 3 is outside 0..2)"},
        {"plandex.get(0,0,128,0)", "test.lua:1: bad argument #3 to 'get' (x 128 is outside 0..127)"},
        {"plandex.get(0,0,1.5,0)", "test.lua:1: bad argument #3 to 'get' (x must be a whole number)"},
        {"plandex.get(0,0,'a',0)", "test.lua:1: bad argument #3 to 'get' (integer expected, got string)"},
        {"plandex.get(0,0,0)", "test.lua:1: bad argument #4 to 'get' (integer expected, got no value)"},
        {"plandex.set(1,0,0,0,1)", "test.lua:1: level 1 is not used"},
        {"plandex.set(0,0,0,0,65536)",
         "test.lua:1: bad argument #5 to 'set' (code 65536 is outside 0..65535)"},
        {"plandex.set(0,0,0,0,-1)", "test.lua:1: bad argument #5 to 'set' (code -1 is outside 0..65535)"},
        {"plandex.used(-1)", "test.lua:1: bad argument #1 to 'used' (level -1 is outside 0..99)"},
        {"plandex.kind(3, 1)", "test.lua:1: bad argument #1 to 'kind' (plane 3 is outside 0..2)"},
        {"plandex.codes(0)", "test.lua:1: bad argument #2 to 'codes' (integer expected, got no value)"},
        {"plandex.report(0, 0, 0)", "test.lua:1: bad argument #4 to 'report' (value expected)"},
        {"plandex.clipboard_get(0, 0, 0)", "test.lua:1: the region clipboard is empty"},
        {"x = = 1", "test.lua:1: unexpected symbol near '='"},
        {"local a = 1\nlocal b\n\nreturn a + b",
         "test.lua:4: attempt to perform arithmetic on a nil value (local 'b')"},
        {"error('boom', 0)", "test.lua:1: boom"},
        {"error({})", "test.lua:1: (error object is a table value)"},
        {"local function f() plandex.get(0, 0, 0, 200) end\nf()",
         "test.lua:1: bad argument #4 to 'get' (y 200 is outside 0..127)"},
    };
    for (const ErrorCase& c : cases) {
        // The valid write in front means that a change is already pending when the script fails;
        // the file must stay the same even so. It also moves the script down by one line, which
        // one_line_down makes up for.
        output_of(std::string("plandex.set(0, 0, 9, 9, 12)\n") + c.script);
        EXPECT_FALSE(outcome.ok) << c.script;
        // The line numbers of the table count from the script's own first line.
        EXPECT_EQ(outcome.error, one_line_down(c.error)) << c.script;
    }
    EXPECT_EQ(read_bytes("test.rtl"), original);
}

TEST_F(ScriptEngineTest, SandboxRefusesFilesProgramsLibrariesAndBinaryChunks) {
    // A removed library is simply a nil global, so most of these messages are Lua's own. Plain
    // load would default to mode 'bt', but the first load row expects 't' to be in force. Mode 'b'
    // is refused even for text, whereas 'bt' passes: its reader function returns nil at once,
    // which makes an empty chunk that runs and does nothing.
    const ErrorCase cases[] = {
        {"os.execute('touch made')", "test.lua:1: attempt to index a nil value (global 'os')"},
        {"io.open('made', 'w')", "test.lua:1: attempt to index a nil value (global 'io')"},
        {"require('os')", "test.lua:1: attempt to call a nil value (global 'require')"},
        {"package.loadlib('x', 'y')", "test.lua:1: attempt to index a nil value (global 'package')"},
        {"debug.sethook()", "test.lua:1: attempt to index a nil value (global 'debug')"},
        {"dofile('made')", "test.lua:1: attempt to call a nil value (global 'dofile')"},
        {"loadfile('made')", "test.lua:1: attempt to call a nil value (global 'loadfile')"},
        {"string.dump(print)", "test.lua:1: attempt to call a nil value (field 'dump')"},
        {"assert(load('\\27Lua\\x54\\0'))", "test.lua:1: attempt to load a binary chunk (mode is 't')"},
        {"assert(load('return 1', 'c', 'b'))", "test.lua:1: binary chunks are not loaded by scripts"},
        {"assert(load(function() return nil end, 'c', 'bt'))()", ""},
        {"coroutine.wrap(print)", "test.lua:1: attempt to index a nil value (global 'coroutine')"},
    };
    for (const ErrorCase& c : cases) {
        output_of(c.script);
        // An empty expected error marks a row that must succeed.
        if (!*c.error) {
            EXPECT_TRUE(outcome.ok) << c.script << ": " << outcome.error;
            continue;
        }
        EXPECT_FALSE(outcome.ok) << c.script;
        EXPECT_EQ(outcome.error, c.error) << c.script;
    }
    // Several rows name this file, so its absence shows that they had no effect, beyond the
    // message being right.
    EXPECT_FALSE(exists("made"));
    // A script that is itself a binary chunk.
    output_of("\x1bLuaT\x00\x19\x93");
    EXPECT_FALSE(outcome.ok);
    // The chunk is refused while it is loaded, before a line runs, so the message carries no line
    // number.
    EXPECT_EQ(outcome.error, "test.lua: attempt to load a binary chunk (mode is 't')");
    // What a script may use: text loaded with its own environment, the string methods.
    EXPECT_EQ(output_of("local env = {y = 4} print(load('return y * 2', 'c', 't', env)(), ('ab'):upper(), "
                        "math.max(1, 3), utf8.char(72), #table.pack(1, 2))"),
              "8\tAB\t3\tH\t2");
}

struct BudgetCase {
    uint64_t instructions, memory;
    const char* script;
    const char* error;
};

TEST_F(ScriptEngineTest, BudgetsStopRunawayScriptsEvenInsideAPcall) {
    // `many` is large enough that the memory budget ends the rows that use it. 4 << 20 is 4194304
    // bytes, which the messages give as 4 MB.
    const uint64_t many = 1000000000, mb4 = 4 << 20;
    // The pcall rows need a stop that pcall cannot catch: with a caught one, the outer loop would
    // start the inner loop again without end. string.rep asks for 100 million bytes in one call,
    // while the table rows grow towards the bound step by step.
    const BudgetCase cases[] = {
        {200000, mb4, "while true do end",
         "test.lua:1: stopped: the script used up its budget of 200000 instructions"},
        {200000, mb4, "local n = 0\nwhile true do\n n = n + 1\nend",
         "test.lua:3: stopped: the script used up its budget of 200000 instructions"},
        {200000, mb4, "while true do pcall(function() while true do end end) end",
         "test.lua:1: stopped: the script used up its budget of 200000 instructions"},
        {many, mb4, "local t = {} for i = 1, 1e9 do t[i] = i end",
         "test.lua:1: stopped: the script used up its memory budget of 4 MB"},
        {many, mb4, "local t = {} while true do t[#t + 1] = {} end",
         "test.lua:1: stopped: the script used up its memory budget of 4 MB"},
        {many, mb4, "local s = string.rep('x', 1e8)",
         "test.lua: stopped: the script used up its memory budget of 4 MB"},
        {many, mb4, "print(pcall(string.rep, 'x', 1e8)) print('went on')",
         "test.lua:1: stopped: the script used up its memory budget of 4 MB"},
    };
    for (const BudgetCase& c : cases) {
        // Both budgets are set for each row, since `run` would otherwise carry over those of the
        // row before.
        run.instruction_budget = c.instructions;
        run.memory_budget = c.memory;
        output_of(std::string("plandex.set(0, 0, 9, 9, 12)\n") + c.script);
        EXPECT_FALSE(outcome.ok) << c.script;
        EXPECT_EQ(outcome.error, one_line_down(c.error)) << c.script;
        EXPECT_TRUE(lines.empty()) << c.script;  // "went on" never printed
    }
    // Used up by the libraries alone: not one instruction runs.
    run.memory_budget = 1 << 10;
    output_of("print(1)");
    EXPECT_FALSE(outcome.ok);
    // 1 << 10 is 1024, less than a megabyte, and is given in bytes.
    EXPECT_EQ(outcome.error, "test.lua:1: stopped: the script used up its memory budget of 1024 bytes");
    EXPECT_TRUE(lines.empty());
}

TEST_F(ScriptEngineTest, CallerStopsAScriptThatChangesNothingThen) {
    int asked = 0;
    // Answers no twice and yes at the third question. That `asked` is still 3 afterwards shows
    // that the engine does not ask again after a yes.
    run.should_stop = [&] { return ++asked == 3; };
    output_of("plandex.set(0, 0, 9, 9, 12)\nwhile true do end");
    EXPECT_FALSE(outcome.ok);
    EXPECT_TRUE(outcome.stopped);
    EXPECT_EQ(asked, 3);
    EXPECT_EQ(outcome.error, "test.lua:2: stopped before its end");
    // A finaliser at the close writes nothing.
    run.should_stop = nullptr;
    // Nothing refers to the table after this statement, so Lua may call its __gc as late as the
    // closing of the state, when the script has already ended. The run must still count as a
    // success.
    output_of("setmetatable({}, {__gc = function() plandex.set(0, 0, 1, 1, 11) print('gc') end})");
    EXPECT_TRUE(outcome.ok);
    EXPECT_TRUE(lines.empty());
    EXPECT_TRUE(changed_levels(outcome.levels).empty());
}

TEST_F(ScriptEngineTest, ScriptFileIsReadCheckedAndItsFirstHashLineSkipped) {
    std::ofstream("s.lua") << "#!/usr/bin/env lua\nprint(arg[0])\nerror('here')\n";
    // run_script_file is called without output_of, so the test empties `lines` itself and sets
    // run.name, which the script sees as arg[0].
    lines.clear();
    run.name = "s.lua";
    run_script_file("s.lua", run, outcome);
    EXPECT_EQ(lines, std::vector<std::string>{"s.lua"});
    // The skipped first line still counts: error('here') is on the third line of the file.
    EXPECT_EQ(outcome.error, "s.lua:3: here");
    // run.name is still s.lua, so the name in this error has to come from the path passed in.
    run_script_file("missing.lua", run, outcome);
    EXPECT_FALSE(outcome.ok);
    EXPECT_NE(outcome.error.find("missing.lua"), std::string::npos) << outcome.error;
    // A directory exists under its name but holds no script text, so a check for existence alone
    // would let it through.
    std::filesystem::create_directory("d.lua");
    run_script_file("d.lua", run, outcome);
    EXPECT_FALSE(outcome.ok);
    EXPECT_NE(outcome.error.find("d.lua"), std::string::npos) << outcome.error;
}

TEST_F(ScriptEngineTest, SavedChangesReachTheFileWithItsBackup) {
    output_of("plandex.set(0, 0, 5, 5, 11) plandex.set(3, 1, 2, 2, 5)");
    ASSERT_TRUE(outcome.ok) << outcome.error;
    Failure why;
    int saved = 0;
    ASSERT_TRUE(save_script_changes(*lf, outcome.levels, "test.rtl", &why, &saved)) << why.what;
    EXPECT_EQ(saved, 2);
    EXPECT_EQ(read_bytes("test.bak"), original);
    EXPECT_FALSE(exists("level000.sav"));
    EXPECT_FALSE(exists("level003.sav"));
    // Opened anew, so that the cells below come from the disk and not from what lf holds in
    // memory.
    std::unique_ptr<LevelFile> again = open_level_file("test.rtl", &why);
    ASSERT_TRUE(again && again->is_open) << why.what;
    ThreePlanes planes;
    std::string reason;
    ASSERT_TRUE(read_level_now(*again, 0, planes.planes, &reason)) << reason;
    EXPECT_EQ(script_cell(planes, 0, 5, 5), 11);
    EXPECT_EQ(script_cell(planes, 0, 5, 6), 10);
    ASSERT_TRUE(read_level_now(*again, 3, planes.planes, &reason)) << reason;
    EXPECT_EQ(script_cell(planes, 1, 2, 2), 5);
    EXPECT_EQ(std::string(again->directory[3].name), "Third");
    // work_path lives outside the fixture; a save that switched it without putting it back would
    // show here.
    EXPECT_EQ(work_path, "./");

    // Nothing changed: nothing written.
    const Bytes now = read_bytes("test.rtl");
    // Removed so that a backup made by the second save would be noticed.
    std::filesystem::remove("test.bak");
    output_of("plandex.get(0, 0, 0, 0)");
    ASSERT_TRUE(save_script_changes(*again, outcome.levels, "test.rtl", &why, &saved));
    // `saved` still holds 2 from the first save, so it must be set even when there is nothing to
    // write.
    EXPECT_EQ(saved, 0);
    EXPECT_EQ(read_bytes("test.rtl"), now);
    EXPECT_FALSE(exists("test.bak"));
}

}  // namespace
