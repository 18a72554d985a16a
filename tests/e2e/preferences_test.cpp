// "plandex.ini" on the real program: read at start-up, saved and read again through the
// Pref menu, and the path prompts, which only a run with no level file open offers.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "designed_texts.h"
#include "harness.h"

namespace {

using e2e::start_keys;
using e2e::Workspace;

// Key code that the scripts send to open the Pref menu.
constexpr int ALT_P = 281;

using e2e::read_file;

class PrefRun : public ::testing::Test {
protected:
    // Wraps body between start-up and a confirmed close. The body must end with a newline and
    // leave no box open, or the closing keys go to that box. With the trace variable set, each
    // test can look for dialogs in r.err as "dialog title | message".
    e2e::Run run(const std::string& body, const std::vector<std::string>& args = {}) {
        return ws_.run(start_keys('1') + "idle 2\n" + body + "idle 2\nclose\nkey 13\n", args,
                       {"PLANDEX_TRACE_DIALOGS=1"});
    }
    // Leaves open whatever box the item brings up, so callers add the keys that answer it.
    static std::string pref(char item) {
        return "key " + std::to_string(ALT_P) + "\ntype " + std::string(1, item) + "\nidle 2\n";
    }
    // Fresh for each test, but shared by the runs within one, so a file saved by one run is there
    // for the next.
    Workspace ws_;
};

TEST_F(PrefRun, SettingsSurviveARestart) {
    // The input mixes forms on purpose: CRLF line ends, a capitalised True, trailing backslashes,
    // and several settings left out.
    ws_.write(
        "plandex.ini",
        "; written by hand\r\n"
        "show_objects=false\r\nshow_floor=true\r\nstats=true\r\nshow_large_hex=true\r\n"
        "edit_unused=true\r\ngrid=True\r\nswap_drive=d:\\\r\ngame_path=./\r\nfloor_file_path=lvl\\\r\n");
    std::filesystem::create_directory(ws_.path("lvl"));
    const e2e::Run r = run(pref('s') + "key 13\n");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out.find("No plandex.ini file found"), std::string::npos);
    EXPECT_NE(r.err.find("dialog " TITLE_MESSAGE " | File Saved\n"), std::string::npos) << r.err;
    const std::string written = read_file(ws_.path("plandex.ini"));
    // The save writes the omitted settings too, and with plain LF. "grid=True" comes back as
    // false, "lvl\" becomes "lvl/", while "d:\" keeps its backslash. ends_with also pins the order
    // and the lack of a final newline.
    EXPECT_TRUE(
        written.ends_with("\nshow_objects=false\nshow_floor=true\nstats=true\nshow_large_hex=true\n"
                          "edit_unused=true\ngrid=false\nhexvals=false\nmapitems_with_onlyobject=true\n"
                          "item_hex_code=false\ncount_all=false\nrubber_band=true\n"
                          "zap_thru_pushwall=false\ndef_file_extension=kvr\nswap_drive=d:\\\n"
                          "game_path=./\nfloor_file_path=lvl/"))
        << written;
    EXPECT_TRUE(written.starts_with(";_________________________________________\n;\n"));
}

TEST_F(PrefRun, AMissingFileIsReportedOnTheConsoleAndInTheMenuBox) {
    const e2e::Run r = run(pref('r') + "key 13\n");
    ASSERT_EQ(r.status, 0) << r.err;
    // The start-up read reports on standard output, the menu read in a box traced on standard
    // error.
    EXPECT_NE(r.out.find("No plandex.ini file found\n"), std::string::npos) << r.out;
    EXPECT_NE(r.err.find("dialog " TITLE_MESSAGE " | No plandex.ini file found\n"), std::string::npos)
        << r.err;
    // Neither failed read may create the file.
    EXPECT_FALSE(ws_.exists("plandex.ini"));
}

TEST_F(PrefRun, ReadFromTheMenuSaysSo) {
    const std::string text = "grid=false\nshow_floor=true\n";
    ws_.write("plandex.ini", text);
    const e2e::Run r = run(pref('r') + "key 13\n");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find("dialog " TITLE_MESSAGE " | PLANDEX.INI read.\n"), std::string::npos) << r.err;
    // A save would add the other settings, so equal text shows that none took place.
    EXPECT_EQ(read_file(ws_.path("plandex.ini")), text) << "reading never writes";
}

TEST_F(PrefRun, PathPromptsOnlyWithNoFileOpen) {
    // The space in the name checks that the path is taken whole.
    std::filesystem::create_directory(ws_.path("game dir"));
    // No file open: the game path prompt misses once, then takes the directory.
    const e2e::Run r = run("key 13\nidle 2\n" + pref('g') +
                               "type nosuch\nkey 13\nkey 13\n"
                               "type game dir\\\nkey 13\nkey 13\nidle 2\n" +
                               pref('s') + "key 13\n",
                           {"nosuch.rtl"});
    ASSERT_EQ(r.status, 0) << r.err;
    // One unbroken string proves the order: error, prompt again, acceptance, with no other dialog
    // between them.
    EXPECT_NE(r.err.find("dialog " TITLE_ERROR " | nosuch  Not Found! Please try again!\n"
                         "dialog " TITLE_TEXT_INPUT " | Enter game path\n"
                         "dialog " TITLE_MESSAGE " | Game path accepted\n"),
              std::string::npos)
        << r.err;
    EXPECT_TRUE(read_file(ws_.path("plandex.ini")).ends_with("\ngame_path=game dir/\nfloor_file_path=./"));

    // With the level file open the entries are refused: no prompt opens.
    ws_.remove("plandex.ini");
    // Key 27 backs out after each refused entry, so the next keys start from the main screen.
    const e2e::Run open = run(pref('g') + "key 27\nidle 2\n" + pref('t') + "key 27\n");
    ASSERT_EQ(open.status, 0) << open.err;
    EXPECT_EQ(open.err.find("Enter game path"), std::string::npos) << open.err;
    EXPECT_EQ(open.err.find("Enter temp file path"), std::string::npos) << open.err;
}

}  // namespace
