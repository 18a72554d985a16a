// The level checker in both programs: plandex-levels check's findings, its JSON read back
// and the ignores it honours; the editor's problems list (F4) on the headless screen, going
// to a finding, a fix in the map taking it off the list at once, Delete ignoring one.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "editor/main_screen.h"
#include "harness.h"
#include "ui_support.h"

namespace {

using e2e::Image;
using e2e::start_keys;
using e2e::Workspace;
using nlohmann::json;

const std::string tool = std::string(PLANDEX_TOOLS_DIR) + "/plandex-levels";

e2e::Run run_tool(const Workspace& ws, const std::vector<std::string>& args) {
    return e2e::run_in(tool, ws.dir(), "", args);
}

struct Cell {
    int x, y;
};

// Puts a wooden door (0x40) in the open on two cells of level 0 whose eight neighbours are
// empty floor, so that each is a finding of its own and a wall there later blocks nothing.
// Returns the two cells, saved in velkrin.rtl.
std::vector<Cell> two_doors_in_the_open(const Workspace& ws) {
    ws.write("doors.lua", R"(
local found = {}
local function open_floor(x, y)
  for dy = -1, 1 do for dx = -1, 1 do
    if plandex.kind(0, plandex.get(0, 0, x + dx, y + dy)) ~= 4 then return false end
    if plandex.get(0, 1, x + dx, y + dy) ~= 0 or plandex.get(0, 2, x + dx, y + dy) ~= 0 then return false end
  end end
  return true
end
for y = 1, 126 do for x = 1, 126 do
  if #found < 2 and open_floor(x, y) and (#found == 0 or math.abs(found[1][1] - x) + math.abs(found[1][2] - y) > 4) then
    found[#found + 1] = {x, y}
  end
end end
for _, c in ipairs(found) do
  plandex.set(0, 0, c[1], c[2], 0x40)
  print(c[1] .. " " .. c[2])
end
)");
    const e2e::Run r = run_tool(ws, {"run", "doors.lua", "velkrin.rtl"});
    EXPECT_EQ(r.status, 0) << r.err;
    std::vector<Cell> cells;
    std::istringstream out(r.out);
    for (Cell c; out >> c.x >> c.y;) cells.push_back(c);
    EXPECT_EQ(cells.size(), 2u) << r.out;
    return cells;
}

std::string door_text() { return "door 0x0040 has walls neither left and right nor above and below"; }

TEST(ProblemsBatch, TheJsonFormListsTheFindingsAndIsReadBack) {
    Workspace ws;
    const std::vector<Cell> doors = two_doors_in_the_open(ws);
    ASSERT_EQ(doors.size(), 2u);
    const e2e::Run r = run_tool(ws, {"check", "velkrin.rtl", "--json"});
    EXPECT_EQ(r.status, 1) << "findings not ignored";
    EXPECT_EQ(r.err, "");
    const json j = json::parse(r.out);
    EXPECT_EQ(j["file"], "velkrin.rtl");
    EXPECT_EQ(j["rules"], true);
    EXPECT_EQ(j["levels"], 7);
    EXPECT_EQ(j["unreadable"], 0);
    EXPECT_EQ(j["findings"], 2);
    EXPECT_EQ(j["ignored"], 0);
    ASSERT_EQ(j["list"].size(), 2u) << r.out;
    for (std::size_t i = 0; i < 2; ++i) {
        const json& f = j["list"][i];
        EXPECT_EQ(f["level"], 0);
        EXPECT_EQ(f["name"], "The Gatehouse") << f;
        EXPECT_EQ(f["x"], doors[i].x);
        EXPECT_EQ(f["y"], doors[i].y);
        EXPECT_EQ(f["text"], door_text());
        EXPECT_EQ(f["ignored"], false);
    }
    // The same findings as text.
    const e2e::Run text = run_tool(ws, {"check", "velkrin.rtl"});
    EXPECT_EQ(text.status, 1);
    EXPECT_NE(text.out.find("cell " + std::to_string(doors[0].x) + "," + std::to_string(doors[0].y) + ": " +
                            door_text() + "\n"),
              std::string::npos)
        << text.out;
    EXPECT_NE(text.out.find("7 used levels, 0 cannot be read, 2 findings\n"), std::string::npos) << text.out;
}

TEST(ProblemsBatch, IgnoredFindingsAreLeftOutUnlessAskedForAndGiveStatusZero) {
    Workspace ws;
    const std::vector<Cell> doors = two_doors_in_the_open(ws);
    ASSERT_EQ(doors.size(), 2u);
    std::string ignores;
    for (const Cell& c : doors)
        ignores += "0 " + std::to_string(c.x) + " " + std::to_string(c.y) + " " + door_text() + "\n";
    ws.write("velkrin.rtl.ignore", "# intended\n" + ignores + "not a line\n");
    const e2e::Run r = run_tool(ws, {"check", "velkrin.rtl", "--json"});
    EXPECT_EQ(r.status, 0) << "every finding is ignored";
    EXPECT_EQ(r.err, "plandex-levels: velkrin.rtl.ignore: 1 line that names no finding left out\n");
    const json j = json::parse(r.out);
    EXPECT_EQ(j["findings"], 0);
    EXPECT_EQ(j["ignored"], 2);
    EXPECT_TRUE(j["list"].empty()) << "ignored ones left out";
    const json all = json::parse(run_tool(ws, {"check", "velkrin.rtl", "--json", "--ignored"}).out);
    ASSERT_EQ(all["list"].size(), 2u);
    EXPECT_EQ(all["list"][0]["ignored"], true);
    const e2e::Run text = run_tool(ws, {"check", "--ignored", "velkrin.rtl"});
    EXPECT_EQ(text.status, 0);
    EXPECT_NE(text.out.find(": ignored: " + door_text()), std::string::npos) << text.out;
    EXPECT_NE(text.out.find("0 findings, 2 ignored\n"), std::string::npos) << text.out;
}

TEST(ProblemsBatch, WithoutTheRulesScriptTheRuleChecksAreLeftOutAndSaid) {
    Workspace ws;
    // A level without its player start is a finding only by the rules.
    ws.write("nostart.lua", R"(
for y = 0, 127 do for x = 0, 127 do
  local o = plandex.get(0, 1, x, y)
  if o >= 0x13 and o <= 0x16 then plandex.set(0, 1, x, y, 0) end
end end
)");
    ASSERT_EQ(run_tool(ws, {"run", "nostart.lua", "velkrin.rtl"}).status, 0);
    const e2e::Run with = run_tool(ws, {"check", "velkrin.rtl"});
    EXPECT_EQ(with.status, 1);
    EXPECT_NE(with.out.find("level   0 (The Gatehouse): no player start"), std::string::npos) << with.out;
    ws.remove("rules.lua");
    const e2e::Run without = run_tool(ws, {"check", "velkrin.rtl"});
    EXPECT_EQ(without.status, 0) << without.out;
    EXPECT_EQ(without.err, "");
    EXPECT_EQ(json::parse(run_tool(ws, {"check", "velkrin.rtl", "--json"}).out)["rules"], false);
    // A rules script that fails is said, and the level counts as not checked.
    ws.write("rules.lua", "error('broken rules')\n");
    const e2e::Run broken = run_tool(ws, {"check", "velkrin.rtl"});
    EXPECT_EQ(broken.status, 1);
    EXPECT_NE(broken.err.find("rules.lua:1: broken rules"), std::string::npos) << broken.err;
    for (const char* bad : {"--jsn", "--json --json2"})
        EXPECT_EQ(run_tool(ws, {"check", "velkrin.rtl", bad}).status, 2);
}

// The problems list in the editor, at 640 x 480.
constexpr int SW = 640, SH = 480, CW = 6, CH = 8, SIZE = 3;

class ProblemsWindow : public ::testing::Test {
protected:
    void SetUp() override {
        ct_ = e2e::colour_table(ws_);
        font_ = e2e::workspace_font(ws_, "pc6x8.fnt");
        ASSERT_TRUE(font_);
    }
    static const MainScreenLayout& layout() {
        static const MainScreenLayout l = main_screen_layout(SW, SH, CW, CH);
        return l;
    }
    // Where the text stands in the rectangle, in fg on bg; -1, -1 when nowhere.
    std::pair<int, int> find(const Image& img, const ScreenRect& r, const std::string& text, int fg,
                             int bg) const {
        for (int y = r.y1; y <= r.y2; ++y)
            for (int x = r.x1; x <= r.x2; ++x)
                if (e2e::text_at(img, *font_, x, y, text, ct_[fg], ct_[bg])) return {x, y};
        return {-1, -1};
    }
    bool listed(const Image& img, const std::string& text, int fg = 1, int bg = 0) const {
        return find(img, layout().pick_area, text, fg, bg).first >= 0;
    }
    std::string at(Cell c) const {
        return std::to_string(layout().map_area.x1 + c.x * SIZE + 1) + " " +
               std::to_string(layout().map_area.y1 + c.y * SIZE + 1);
    }
    // Over the problems list (its middle).
    std::string over_list() const {
        const ScreenRect& a = layout().pick_area;
        return "move " + std::to_string((a.x1 + a.x2) / 2) + " " + std::to_string(a.y1 + 60) + "\n";
    }
    Workspace ws_;
    e2e::Colours ct_;
    std::unique_ptr<gfx::Font> font_;
};

std::string cell_name(Cell c) { return std::to_string(c.x) + "," + std::to_string(c.y); }

TEST_F(ProblemsWindow, F4ListsGoesToAFindingAFixTakesItOffAndDeleteIgnoresIt) {
    const std::vector<Cell> doors = two_doors_in_the_open(ws_);
    ASSERT_EQ(doors.size(), 2u);
    const std::string away = "move 200 470\n";
    std::string zoom_in = "move " + at({2, 2}) + "\n";
    for (int i = 0; i < 8; ++i) zoom_in += "key 43\n";
    const std::string script =
        start_keys('1') + away + "idle 2\nshot before.pgm\n" +
        // F4 opens the list; F4 again closes it.
        "key 318\nidle 2\nshot open.pgm\nkey 318\nidle 2\nshot closed.pgm\n" +
        // Open again: Down chooses the second, Up the first again.
        "key 318\n" + over_list() + "key 336\nidle 2\nshot down.pgm\nkey 328\nidle 2\nshot up.pgm\n" +
        // The first door mended with the left button's wall (the Edit tool), the list open.
        away + "key 101\nclick left " + at(doors[0]) + "\n" + over_list() + "idle 2\nshot mended.pgm\n" +
        // Zoomed in at the map's corner, Enter shows the second door, far off the view.
        zoom_in + over_list() + "key 13\nidle 2\nshot gone_to.pgm\n" +
        "key 339\nidle 2\nshot ignored.pgm\nkey 27\nidle 2\nshot escaped.pgm\n" + away +
        "close\nkey 305\nkey 13\n";
    const e2e::Run r = ws_.run(script, {"velkrin.rtl"});
    ASSERT_EQ(r.status, 0) << r.err;

    const Image before = ws_.shot("before.pgm"), open = ws_.shot("open.pgm");
    EXPECT_TRUE(find(before, layout().status_panel, "  0  2 problems", 0, 17).first >= 0)
        << "the status panel counts the findings";
    EXPECT_TRUE(listed(open, "2 problems", 69, 0));
    EXPECT_TRUE(listed(open, cell_name(doors[0]) + " " + door_text().substr(0, 15), 0, 69))
        << "the first chosen";
    EXPECT_TRUE(listed(open, cell_name(doors[1]) + " " + door_text().substr(0, 15)));
    EXPECT_FALSE(listed(before, "2 problems", 69, 0));
    const ScreenRect& a = layout().pick_area;
    EXPECT_TRUE(e2e::same_area(before, ws_.shot("closed.pgm"), 0, 0, SW - 1, SH - 1))
        << "closed, the screen is as it was";
    EXPECT_FALSE(e2e::same_area(before, open, a.x1, a.y1, a.x2, a.y2));

    const std::string first = cell_name(doors[0]) + " " + door_text().substr(0, 15),
                      second = cell_name(doors[1]) + " " + door_text().substr(0, 15);
    EXPECT_TRUE(listed(ws_.shot("down.pgm"), second, 0, 69)) << "Down chooses the second";
    EXPECT_TRUE(listed(ws_.shot("up.pgm"), first, 0, 69)) << "Up the first again";

    // The wall painted over the first door takes it off the list before the next frame.
    const Image mended = ws_.shot("mended.pgm");
    EXPECT_TRUE(listed(mended, "1 problem ", 69, 0));
    EXPECT_FALSE(listed(mended, first));
    EXPECT_FALSE(listed(mended, first, 0, 69));
    EXPECT_TRUE(listed(mended, second, 0, 69));
    EXPECT_TRUE(find(mended, layout().status_panel, "  0  1 problem", 0, 17).first >= 0);

    // Enter: the map scrolled to the second door, the status panel names its cell.
    const Image gone = ws_.shot("gone_to.pgm");
    char location[40];
    std::snprintf(location, sizeof location, "%d,%d  0x%02x,0x%02x", doors[1].x, doors[1].y, doors[1].x,
                  doors[1].y);
    EXPECT_TRUE(find(gone, layout().status_panel, location, 0, 17).first >= 0) << location;

    // Delete ignores the second; Escape closes the list.
    EXPECT_TRUE(listed(ws_.shot("ignored.pgm"), "0 problems, 1 ignored", 69, 0));
    EXPECT_TRUE(e2e::same_area(before, ws_.shot("escaped.pgm"), a.x1, a.y1, a.x2, a.y2));
    EXPECT_EQ(e2e::read_file(ws_.path("velkrin.rtl.ignore")),
              "# Findings of the level check marked as intended: LEVEL X Y TEXT\n0 " +
                  std::to_string(doors[1].x) + " " + std::to_string(doors[1].y) + " " + door_text() + "\n");

    // The batch check honours the ignore (the mend was not saved: the first door is there).
    const e2e::Run check = run_tool(ws_, {"check", "velkrin.rtl", "--json", "--ignored"});
    const json j = json::parse(check.out);
    EXPECT_EQ(j["findings"], 1);
    EXPECT_EQ(j["ignored"], 1);
    ASSERT_EQ(j["list"].size(), 2u);
    EXPECT_EQ(j["list"][0]["ignored"], false);
    EXPECT_EQ(j["list"][1]["ignored"], true);
    EXPECT_EQ(j["list"][1]["x"], doors[1].x);
}

// An ignores file that cannot be read (here, too large) is said and left as it is: an
// ignore marked with Delete then is not written over it, so that none of it is lost.
// A stroke is one change: while its button is held the count stays as it was; at the
// release it follows what the stroke painted.
TEST_F(ProblemsWindow, AStrokeIsCheckedAtItsRelease) {
    const std::vector<Cell> doors = two_doors_in_the_open(ws_);
    ASSERT_EQ(doors.size(), 2u);
    const std::string away = "move 200 470\n";
    const std::string script = start_keys('1') + away + "key 101\nmove " + at(doors[0]) + "\npress left " +
                               at(doors[0]) + "\nidle 2\nshot held.pgm\nrelease left " + at(doors[0]) +
                               "\nidle 2\nshot released.pgm\n" + away + "close\nkey 305\nkey 13\n";
    const e2e::Run r = ws_.run(script, {"velkrin.rtl"});
    ASSERT_EQ(r.status, 0) << r.err;
    const ScreenRect& status = layout().status_panel;
    EXPECT_TRUE(find(ws_.shot("held.pgm"), status, "  0  2 problems", 0, 17).first >= 0)
        << "during the stroke the count is the one before it";
    EXPECT_TRUE(find(ws_.shot("released.pgm"), status, "  0  1 problem", 0, 17).first >= 0)
        << "at the release the door painted over is off the count";
}

TEST_F(ProblemsWindow, AnIgnoresFileThatCannotBeReadIsNeverWrittenOver) {
    ASSERT_EQ(two_doors_in_the_open(ws_).size(), 2u);
    const std::string unreadable = "# too large\n" + std::string(std::size_t(1) << 20, '#') + "\n";
    ws_.write("velkrin.rtl.ignore", unreadable);
    const std::string away = "move 200 470\n";
    // The boxes of the failed read and the refused save each take an Enter; so does the
    // quit's question (no level was changed).
    const std::string script = start_keys('1') + away + "idle 2\nkey 13\n" + "key 318\n" + over_list() +
                               "key 339\nidle 2\nkey 13\n" + away + "close\nkey 13\n";
    const e2e::Run r = ws_.run(script, {"velkrin.rtl"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find("Error Reading"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("Error Saving"), std::string::npos) << r.err;
    EXPECT_TRUE(e2e::read_file(ws_.path("velkrin.rtl.ignore")) == unreadable) << "the file was written over";
}

}  // namespace
