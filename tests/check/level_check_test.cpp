// The level checker: one fault of each kind in a level made here and the finding it gives,
// the walk from the start through doors and round locked doors, the rules script and the
// ignores file.
#include "check/level_check.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>

#include "check/check_rules.h"
#include "check/problem_ignores.h"
#include "defs/definitions.h"
#include "level/level_workspace.h"
#include "level/paths.h"
#include "temp_dir.h"

namespace {

// Builds small levels in memory, spoils them in one place and compares the checker's findings with
// the expected text and cell. The codes here get their kinds from set_definitions, which fills the
// shared definition tables and so has to run before a level is checked. Checks about starts, keys,
// reach and needed codes depend on a CheckRules, filled in by hand in demo_rules or by a Lua
// script through run_rules_script; check_level leaves them out when it is given none. The ignores
// are tested on bare findings, without a level.
constexpr uint16_t STONE = 1, DOOR = 3, GOLD_DOOR = 4, SWITCH = 13, NO_DEF = 9, EXIT_FLOOR = 11, FLOOR = 10;
constexpr uint16_t START = 0x13, CRATE = 0x20, KEY = 0x40, LEVER = 0x51, PUSH_WALL = 0x64;

void define(DefinitionEntry* table, int code, uint16_t kind, uint16_t modifier = MOD_UNUSED) {
    table[code].kind = kind;
    table[code].modifier = modifier;
}

// Clearing the tables first is what leaves NO_DEF and object 0x99 unused, as two cases need. DOOR
// and GOLD_DOOR get the same kind, and so do CRATE and KEY: only the rules make one door locked
// and one object its key.
void set_definitions() {
    reset_definitions();
    define(map_definitions, STONE, MAPWALL);
    define(map_definitions, DOOR, MAPDOOR);
    define(map_definitions, GOLD_DOOR, MAPDOOR);
    define(map_definitions, SWITCH, MAPWALL, MOD_POINTER);
    define(map_definitions, FLOOR, MAPFLOOR);
    define(map_definitions, EXIT_FLOOR, MAPFLOOR, MOD_EXIT);
    define(object_definitions, START, OBJINFODAT);
    define(object_definitions, CRATE, OBJSTATIC);
    define(object_definitions, KEY, OBJSTATIC);
    define(object_definitions, LEVER, OBJTRAPDOOR, MOD_POINTER);
    define(object_definitions, PUSH_WALL, OBJINFODAT);
}

struct Planes {
    std::unique_ptr<MapPlane[]> p{new MapPlane[PLANE_COUNT]()};
    // Plane 0 holds walls, doors and floors, plane 1 objects, plane 2 exits and pointers. Cells
    // run row by row and x is not checked, so one past the end of a row lands in the next row.
    uint16_t& at(int plane, int x, int y) { return p[plane].cells[y * MAP_SIDE + x]; }
};

// A room of floor inside stone, x and y from..to, the walls one outside.
void room(Planes& l, int from_x, int from_y, int to_x, int to_y) {
    // Both ends are inclusive, so the loop needs from at least 1 and to at most MAP_SIDE - 2. It
    // overwrites plane 0, so doors and exit floors are put in after it.
    for (int y = from_y - 1; y <= to_y + 1; ++y)
        for (int x = from_x - 1; x <= to_x + 1; ++x)
            l.at(0, x, y) = (x < from_x || y < from_y || x > to_x || y > to_y) ? STONE : FLOOR;
}

// A good level: room 10..20 with the start at 12,12 and the exit floor at 20,20.
Planes good_level() {
    Planes l;
    room(l, 10, 10, 20, 20);
    l.at(1, 12, 12) = START;
    l.at(0, 20, 20) = EXIT_FLOOR;
    return l;
}

CheckRules demo_rules() {
    CheckRules r;
    r.starts = {START};
    r.keys = {CheckKey{KEY, {GOLD_DOOR}}};
    // passes is indexed by plane: an object of this code on plane 1 lets the walk through a stone
    // wall in the same cell of plane 0.
    r.passes[1] = {PUSH_WALL};
    r.needs = {CheckNeed{0, {EXIT_FLOOR}}};
    return r;
}

class LevelCheck : public ::testing::Test {
protected:
    void SetUp() override {
        set_definitions();
        lf = new_level_file("t.rtl");
        // Level 3 is the one checked. Level 0 is marked as well so that exit 0xE200 is faulted
        // only for being out of reach, while level 5 stays unused for the case of exit 0xE205.
        lf->directory[0].used = 1;
        lf->directory[3].used = 1;
    }
    std::vector<Finding> check(Planes& l, const CheckRules* rules) {
        std::vector<Finding> out;
        check_level(*lf, 3, l.p.get(), rules, out);
        return out;
    }
    std::unique_ptr<LevelFile> lf;
};

std::string listed(const std::vector<Finding>& found) {
    std::ostringstream s;
    for (const Finding& f : found) s << f.x << "," << f.y << ": " << f.text << "\n";
    return s.str();
}

TEST_F(LevelCheck, EachFaultGivesItsFindingAndAGoodLevelNone) {
    // Codes are read by halves: the low byte of exit 0xE4C8 is 0xC8, so level 200; pointer 0x8005
    // is column 0x80 = 128 and row 5. Wall code 600 is 0x0258, past the last entry 0x01ff.
    // Position -1,-1 marks a finding about the whole level, and a null text means that no finding
    // is expected with or without rules.
    const struct Case {
        const char* what;
        void (*fault)(Planes&);
        bool rules;  // a rule check: none without the rules
        int x, y;
        const char* text;
    } cases[] = {
        {"a good level", [](Planes&) {}, true, 0, 0, nullptr},
        {"wall without a definition", [](Planes& l) { l.at(0, 15, 15) = NO_DEF; }, false, 15, 15,
         "wall code 0x0009 has an unused definition"},
        {"wall past the table", [](Planes& l) { l.at(0, 15, 15) = 600; }, false, 15, 15,
         "wall code 0x0258 lies past the wall definitions (0x0000-0x01ff)"},
        {"object without a definition", [](Planes& l) { l.at(1, 15, 15) = 0x99; }, false, 15, 15,
         "object code 0x0099 has an unused definition"},
        {"door in the open", [](Planes& l) { l.at(0, 15, 15) = DOOR; }, false, 15, 15,
         "door 0x0003 has walls neither left and right nor above and below"},
        {"exit to an unused level", [](Planes& l) { l.at(2, 14, 14) = 0xE205; }, false, 14, 14,
         "exit 0xe205 leads to level 5, which the file does not use"},
        {"exit above 99", [](Planes& l) { l.at(2, 14, 14) = 0xE4C8; }, false, 14, 14,
         "exit 0xe4c8 leads to level 200, above 99"},
        {"pointer off the map", [](Planes& l) { l.at(0, 9, 15) = SWITCH, l.at(2, 9, 15) = 0x8005; }, false, 9,
         15, "pointer 0x8005 names column 128, row 5, outside 0..127"},
        {"pointer to nothing", [](Planes& l) { l.at(1, 14, 14) = LEVER, l.at(2, 14, 14) = 0x0505; }, false,
         14, 14, "pointer 0x0505 names cell 5,5, which holds nothing on any plane"},
        {"pointer to a door is good",
         [](Planes& l) { l.at(0, 9, 15) = SWITCH, l.at(2, 9, 15) = 0x0a0a, l.at(0, 10, 10) = STONE; }, false,
         0, 0, nullptr},
        {"object in a wall", [](Planes& l) { l.at(1, 9, 12) = CRATE; }, false, 9, 12,
         "object 0x0020 stands in wall 0x0001, where the player cannot get at it"},
        {"marker in a wall is good", [](Planes& l) { l.at(1, 9, 12) = PUSH_WALL; }, false, 0, 0, nullptr},
        {"no player start", [](Planes& l) { l.at(1, 12, 12) = 0; }, true, -1, -1,
         "no player start: the level has none of the start codes the rules name"},
        {"two player starts", [](Planes& l) { l.at(1, 18, 18) = START; }, true, 18, 18,
         "a second player start 0x0013: the first is at cell 12,12"},
        {"object out of reach", [](Planes& l) { room(l, 30, 30, 35, 35), l.at(1, 33, 33) = CRATE; }, true, 33,
         33, "object 0x0020: no path from the player start reaches it through floors and doors"},
        {"exit out of reach", [](Planes& l) { room(l, 30, 30, 35, 35), l.at(2, 33, 33) = 0xE200; }, true, 33,
         33, "exit 0xe200: no path from the player start reaches it through floors and doors"},
        {"a needed code missing", [](Planes& l) { l.at(0, 20, 20) = FLOOR; }, true, -1, -1,
         "the rules need wall code 0x000b in every level, and this one has none"},
    };
    const CheckRules rules = demo_rules();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Planes l = good_level();
        c.fault(l);
        const std::vector<Finding> with = check(l, &rules), without = check(l, nullptr);
        if (!c.text) {
            EXPECT_EQ(listed(with), "");
            EXPECT_EQ(listed(without), "");
            continue;
        }
        // Exactly one finding, so a fault must not set off a second check as well. ASSERT also
        // guards with[0] below, and when it fails the cases after this one are not run.
        ASSERT_EQ(with.size(), 1u) << listed(with);
        EXPECT_EQ(with[0].level, 3);
        EXPECT_EQ(with[0].x, c.x);
        EXPECT_EQ(with[0].y, c.y);
        EXPECT_EQ(with[0].text, c.text);
        EXPECT_FALSE(with[0].ignored);
        if (c.rules) EXPECT_EQ(listed(without), "") << "without rules the rule checks are left out";
        else EXPECT_EQ(listed(without), listed(with));
    }
}

// Room A (the start) at 10..20, room B at 22..30 behind the wall x = 21 with a door at 21,15.
Planes two_rooms(uint16_t door) {
    Planes l = good_level();
    // Room B shares the wall x = 21 with room A. It must be drawn before the door is set, since
    // its own wall loop writes stone over 21,15.
    room(l, 22, 10, 30, 20);
    l.at(0, 21, 15) = door;
    // The crate is the probe: it stands in room B, so it is reported just when the walk fails to
    // get through the wall.
    l.at(1, 28, 18) = CRATE;
    return l;
}

TEST_F(LevelCheck, TheWalkGoesThroughDoorsAndRoundALockedDoorOnlyWithItsKey) {
    const CheckRules rules = demo_rules();
    {
        SCOPED_TRACE("an open door");
        Planes l = two_rooms(DOOR);
        EXPECT_EQ(listed(check(l, &rules)), "");
    }
    {
        SCOPED_TRACE("a wall instead of the door");
        Planes l = two_rooms(STONE);
        EXPECT_EQ(
            listed(check(l, &rules)),
            "28,18: object 0x0020: no path from the player start reaches it through floors and doors\n");
    }
    {
        SCOPED_TRACE("a locked door with its key before it");
        Planes l = two_rooms(GOLD_DOOR);
        l.at(1, 14, 16) = KEY;
        EXPECT_EQ(listed(check(l, &rules)), "");
    }
    {
        SCOPED_TRACE("a locked door with its key behind it");
        Planes l = two_rooms(GOLD_DOOR);
        // The key is itself an object out of reach, so there are three findings and not two. They
        // come by row: 12, 15, 18.
        l.at(1, 25, 12) = KEY;
        EXPECT_EQ(
            listed(check(l, &rules)),
            "25,12: object 0x0040: no path from the player start reaches it through floors and doors\n"
            "21,15: locked door 0x0004: its key 0x0040 cannot be reached without passing it\n"
            "28,18: object 0x0020: no path from the player start reaches it through floors and doors\n");
    }
    {
        SCOPED_TRACE("a locked door without a key");
        Planes l = two_rooms(GOLD_DOOR);
        EXPECT_EQ(
            listed(check(l, &rules)),
            "21,15: locked door 0x0004 needs key 0x0040, which the level does not hold\n"
            "28,18: object 0x0020: no path from the player start reaches it through floors and doors\n");
    }
    {
        SCOPED_TRACE("the key behind a second locked door that opens with a key before it");
        Planes l = two_rooms(GOLD_DOOR);
        CheckRules two = rules;
        // Codes 5 and 0x41 are not in set_definitions, so they are defined here; otherwise they
        // would give unused-definition findings. The walk has to go on after each key: 0x41 opens
        // door 5, the KEY behind it opens GOLD_DOOR, and only then is the crate reached.
        two.keys.push_back(CheckKey{0x41, {5}});
        define(map_definitions, 5, MAPDOOR);
        define(object_definitions, 0x41, OBJSTATIC);
        room(l, 10, 22, 20, 30);  // room C below room A, behind door 5 at 15,21
        l.at(0, 15, 21) = 5;
        l.at(1, 14, 16) = 0x41;
        l.at(1, 12, 28) = KEY;
        EXPECT_EQ(listed(check(l, &two)), "");
    }
    {
        SCOPED_TRACE("a push wall lets the walk through");
        Planes l = two_rooms(STONE);
        l.at(1, 21, 15) = PUSH_WALL;
        EXPECT_EQ(listed(check(l, &rules)), "");
    }
}

class RulesScript : public ::testing::Test {
protected:
    void SetUp() override {
        set_definitions();
        work_path = "./";
        lf = new_level_file("t.rtl");
        ASSERT_TRUE(switch_level(*lf, 0, 1));
        Planes l = good_level();
        // The planes are copied out because l and its memory end with SetUp.
        std::copy(l.p.get(), l.p.get() + PLANE_COUNT, lf->planes);
        lf->planes[1].cells[15 * MAP_SIDE + 15] = CRATE;
    }
    int run(const std::string& text, CheckRules& rules, std::string* why) {
        // The stream is a temporary and closes at the end of this line, so the script is on disk
        // before it is run. Each run replaces the previous text.
        std::ofstream(scratch.file("rules.lua")) << text;
        return run_rules_script(rules_path(scratch.str() + "/"), *lf, "t.rtl", 0, rules, why);
    }
    CurrentTempDir scratch{"rules"};
    std::unique_ptr<LevelFile> lf;
};

TEST_F(RulesScript, GivesTheRulesAndItsOwnFindingsOfTheLevel) {
    CheckRules rules;
    std::string why;
    ASSERT_TRUE(
        run("plandex.rule('start', 0x13, 0x14)\n"
            "plandex.rule('key', 0x40, 4, 6)\n"
            "plandex.rule('passes', 1, 0x64)\n"
            "plandex.rule('needs', 0, 11)\n"
            "local n = plandex.current()\n"
            "if plandex.get(n, 1, 15, 15) == 0x20 then plandex.report(n, 15, 15, 'a crate in the way') end\n"
            "plandex.report(7, 1, 1, 'another level')\n",
            rules, &why))
        << why;
    EXPECT_EQ(rules.starts, (std::vector<uint16_t>{0x13, 0x14}));
    ASSERT_EQ(rules.keys.size(), 1u);
    EXPECT_EQ(rules.keys[0].key, 0x40);
    EXPECT_EQ(rules.keys[0].doors, (std::vector<uint16_t>{4, 6}));
    EXPECT_EQ(rules.passes[1], (std::vector<uint16_t>{0x64}));
    ASSERT_EQ(rules.needs.size(), 1u);
    EXPECT_EQ(rules.needs[0].plane, 0);
    ASSERT_EQ(rules.reported.size(), 1u) << "the other level's finding waits for its own run";
    std::vector<Finding> out;
    check_level(*lf, 0, lf->planes, &rules, out);
    // The script's finding comes out through check_level beside the built-in checks, which find
    // nothing: the level has a start, the needed exit floor and a crate within reach.
    EXPECT_EQ(listed(out), "15,15: a crate in the way\n");
}

TEST_F(RulesScript, AScriptThatFailsOrRunsForeverGivesNoRulesAndSaysWhy) {
    // says is only a part of the message looked for. 0x10000 is 65536, one above the largest code;
    // the endless loop is stopped by a limit on instructions.
    const struct {
        const char* text;
        const char* says;
    } cases[] = {
        {"plandex.rule('start')", "names at least one object code"},
        {"plandex.rule('door', 1, 2)", "the rules are"},
        {"plandex.rule('needs', 3, 1)", "names a plane 0..2"},
        {"plandex.rule('start', 0x10000)", "outside 0..65535"},
        {"while true do end", "instructions"},
        {"plandex.rule('start', 0x13) error('no')", "no"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        CheckRules rules;
        std::string why;
        EXPECT_FALSE(run(c.text, rules, &why));
        EXPECT_NE(why.find(c.says), std::string::npos) << why;
        // Matters for the last case: its start rule came before the error, yet the caller gets
        // none of it. Rules are handed over only after the whole script has run.
        EXPECT_TRUE(rules.starts.empty());
    }
}

TEST(ProblemIgnores, WrittenAndReadBackAndOnlyWellFormedLinesTaken) {
    CurrentTempDir scratch("ignores");
    const std::vector<Finding> ignores = {{3, 14, 15, "door 0x0003 has walls neither", true},
                                          {0, -1, -1, "no player start: none", true}};
    Failure why;
    ASSERT_TRUE(write_ignores("t.rtl.ignore", ignores, &why)) << why.what;
    std::vector<Finding> back;
    int skipped = -1;
    ASSERT_TRUE(read_ignores("t.rtl.ignore", back, &why, &skipped));
    EXPECT_EQ(skipped, 0);
    ASSERT_EQ(back.size(), 2u);
    for (std::size_t i = 0; i < 2; ++i) EXPECT_TRUE(same_finding(back[i], ignores[i]));

    // Six lines are refused: level 100, column 128, a single -1, a level that is no number, a
    // missing text and a control character. The comment and the empty line are passed over without
    // being counted, and the first line loses its carriage return.
    std::ofstream("bad.ignore") << "3 14 15 good one\r\n"
                                << "100 1 1 level too high\n"
                                << "3 128 1 column too high\n"
                                << "3 -1 4 half a cell\n"
                                << "x 1 1 not a number\n"
                                << "3 1 1\n"
                                << "3 1 1 bell\a\n"
                                << "# a comment\n\n";
    ASSERT_TRUE(read_ignores("bad.ignore", back, &why, &skipped));
    EXPECT_EQ(skipped, 6);
    // back held two findings before, so one now shows that reading replaces the list and does not
    // add to it.
    ASSERT_EQ(back.size(), 1u);
    EXPECT_EQ(back[0].text, "good one");

    // Same level and cell, different text: an ignore covers one finding, not all those in its
    // cell.
    std::vector<Finding> found = {{3, 14, 15, "good one"}, {3, 14, 15, "another"}};
    apply_ignores(found, back);
    EXPECT_TRUE(found[0].ignored);
    EXPECT_FALSE(found[1].ignored);

    EXPECT_TRUE(read_ignores("none.ignore", back, &why));
    EXPECT_TRUE(back.empty()) << "no file is no ignore";
    std::filesystem::create_directory("dir.ignore");
    EXPECT_FALSE(read_ignores("dir.ignore", back, &why)) << "a folder is refused";
    ASSERT_TRUE(write_ignores("t.rtl.ignore", {}, &why));
    EXPECT_FALSE(std::filesystem::exists("t.rtl.ignore")) << "no ignore left: no file";
}

}  // namespace
