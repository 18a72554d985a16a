// The preferences file: its defaults, reading (cut and refused lines), writing, the two
// directory prompts and the Pref menu's commands. Dialogs are answered through the event
// queue and named by the dialog trace.
#include <gtest/gtest.h>

#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

#include "designed_texts.h"
#include "app/preferences.h"
#include "shell/commands.h"
#include "gfx/key_codes.h"
#include "level/level_file.h"
#include "level/paths.h"
#include "mapview/map_view.h"
#include "not_a_file.h"
#include "ui/menu_items.h"
#include "ui/ui_fixture.h"
#include "temp_dir.h"

namespace {

// Checks the preference code against real files in a scratch current directory and against the
// shared settings it changes: the menu checks, map_view, statistics_flag and the path strings. A
// test first queues the keys that will answer the coming dialogs, then makes the call, which opens
// them and returns once they are answered. The dialogs go to stderr as text, and the tests compare
// that text, the return value, the file's bytes and the settings. The fixture resets the shared
// state around a test and fails one that leaves keys over.
std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void write_file(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

class Prefs : public ui_test::Screen {
protected:
    void SetUp() override {
        Screen::SetUp();
        setenv("PLANDEX_TRACE_DIALOGS", "1", 1);
        scratch_.emplace("prefs");
        dir_ = scratch_->str();
        // A fatal failure in SetUp makes GoogleTest skip the test body, so without a scratch
        // directory no test writes a plandex.ini into the directory the run was started from.
        ASSERT_FALSE(dir_.empty());
        build_menu_items();
        set_default_preferences();
        map_view = MapView{};
    }
    // The queue is counted first, while the base fixture is still up. level_file is closed because
    // an open file makes the menu's path commands do nothing, which would upset a later test, and
    // the scratch directory goes before the base class is torn down.
    void TearDown() override {
        EXPECT_EQ(leftover_events(), 0) << "a dialog that was answered never came";
        unsetenv("PLANDEX_TRACE_DIALOGS");
        level_file.reset();
        set_default_preferences();
        scratch_.reset();
        Screen::TearDown();
    }
    void enter() { key(gfx::KEY_ENTER); }
    void escape() { key(gfx::KEY_ESCAPE); }
    void answer(const std::string& s) {
        keys(s);
        enter();
    }
    int leftover_events() {
        int n = 0;
        for (;;) {
            in().poll();
            if (!in().kind()) return n;
            ++n;
        }
    }
    // Runs f and returns the dialogs it opened, one "title | message" a line.
    template <typename F>
    static std::string dialogs(F f) {
        // The trace goes to stderr once PLANDEX_TRACE_DIALOGS is set, so f runs with stderr
        // captured. It runs to its end in here, so the keys its dialogs wait for must be queued
        // before the call.
        return ui_test::traced_dialogs(stderr_of(f));
    }
    // A check is 1 for off and 2 for on, not 0 and 1, so it must not be tested as a boolean.
    static int check(int command) { return menu_check(command); }

    std::optional<CurrentTempDir> scratch_;
    std::string dir_;
};

const std::string MESSAGE = TITLE_MESSAGE " | ";
const std::string ERROR = TITLE_ERROR " | ";
const std::string GAME_PROMPT = TITLE_TEXT_INPUT " | Enter game path\n";
const std::string TEMP_PROMPT = TITLE_TEXT_INPUT " | Enter temp file path\n";

const char* const DEFAULT_FILE =
    ";_________________________________________\n"
    ";\n"
    ";    Plandex initialization file\n"
    ";\n"
    ";   File created by Setup ver 1.0\n"
    ";   for Plandex\n"
    ";\n"
    ";_________________________________________\n"
    ";\n"
    "show_objects=true\n"
    "show_floor=false\n"
    "stats=false\n"
    "show_large_hex=false\n"
    "edit_unused=false\n"
    "grid=true\n"
    "hexvals=false\n"
    "mapitems_with_onlyobject=true\n"
    "item_hex_code=false\n"
    "count_all=false\n"
    "rubber_band=true\n"
    "zap_thru_pushwall=false\n"
    "def_file_extension=kvr\n"
    "swap_drive=\n"
    "game_path=./\n"
    "floor_file_path=./";

TEST_F(Prefs, DefaultsAreWrittenAsTwentyFiveLinesWithoutAFinalLineFeed) {
    EXPECT_EQ(check(COMMAND_DISPLAY_MAP), 2);
    EXPECT_EQ(check(COMMAND_DISPLAY_OBJECTS), 2);
    EXPECT_EQ(check(COMMAND_DISPLAY_FLOOR), 1);
    EXPECT_EQ(check(COMMAND_DISPLAY_INFO), 1);
    EXPECT_EQ(check(COMMAND_EDIT_UNUSED), 1);
    EXPECT_EQ(check(COMMAND_GRID), 2);
    EXPECT_EQ(statistics_flag, 0);
    EXPECT_EQ(game_path, "./");
    EXPECT_EQ(export_path, "./");
    EXPECT_EQ(swap_drive, "");
    // Queued before the call, since write_preferences shows the File Saved message itself and
    // returns only after it is closed.
    enter();
    EXPECT_EQ(dialogs([] { EXPECT_EQ(write_preferences(), 1); }), MESSAGE + "File Saved\n");
    EXPECT_EQ(read_file("plandex.ini"), DEFAULT_FILE);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator("."), {}), 1) << "no temporary file left";
}

TEST_F(Prefs, WriteThenReadReproducesEverySetting) {
    // 3 minus the check swaps the two states: 1 becomes 2 and 2 becomes 1. With these five
    // settings away from their defaults, a key that is not written or not read shows up below.
    for (int c : {COMMAND_DISPLAY_OBJECTS, COMMAND_DISPLAY_FLOOR, COMMAND_DISPLAY_INFO, COMMAND_EDIT_UNUSED,
                  COMMAND_GRID})
        menu_item(c)->check = 3 - menu_item(c)->check;
    statistics_flag = 1;
    game_path = "my/game/";
    export_path = "/tmp/out/";
    swap_drive = "tmp/";
    write_file("plandex.ini", "old content that is replaced whole");
    enter();
    ASSERT_EQ(write_preferences(), 1);
    const std::string written = read_file("plandex.ini");
    // Two keys are named unlike the setting they carry: show_large_hex is the check of
    // COMMAND_DISPLAY_INFO, and floor_file_path is export_path.
    EXPECT_NE(
        written.find("\nshow_floor=true\nstats=true\nshow_large_hex=true\nedit_unused=true\ngrid=false\n"),
        std::string::npos);
    EXPECT_TRUE(written.ends_with("\nswap_drive=tmp/\ngame_path=my/game/\nfloor_file_path=/tmp/out/"))
        << written;

    // The settings still hold the written values at this point, so they are put back to the
    // defaults; otherwise a read that does nothing would pass.
    build_menu_items();
    set_default_preferences();
    // No key is queued, because a successful read opens no dialog of its own; the menu command is
    // what adds the "PLANDEX.INI read." message.
    ASSERT_EQ(read_preferences(), 1);
    EXPECT_EQ(check(COMMAND_DISPLAY_OBJECTS), 1);
    EXPECT_EQ(check(COMMAND_DISPLAY_FLOOR), 2);
    EXPECT_EQ(check(COMMAND_DISPLAY_INFO), 2);
    EXPECT_EQ(check(COMMAND_EDIT_UNUSED), 2);
    EXPECT_EQ(check(COMMAND_GRID), 1);
    EXPECT_EQ(map_view.grid_on, 1) << "the grid flag follows its check";
    EXPECT_EQ(statistics_flag, 1);
    EXPECT_EQ(game_path, "my/game/");
    EXPECT_EQ(export_path, "/tmp/out/");
    EXPECT_EQ(swap_drive, "tmp/");
}

TEST_F(Prefs, LinesAreReadAsTheFormatSaysAndBadOnesCutOrSkipped) {
    // Cut to 78 letters it makes, with the separator, a directory of 79 characters, which still
    // fits; uncut it makes 101, which is refused whole, leaving the setting as it was.
    const std::string long_path(100, 'p');
    struct Case {
        const char* what;
        std::string text;
        int grid_check;    // 0: not looked at
        std::string game;  // game_path after ("./" unchanged)
        std::string swap;
    };
    // The grid starts on, so 2 after a line means that it was skipped or said true, and 1 means
    // that it was taken as off. A game_path too long for its field is refused, but swap_drive is
    // cut: of c:\temp\files the first seven characters, c:\temp, remain, with the backslash kept.
    // A backslash at the end of game_path becomes a slash.
    const Case cases[] = {
        {"lower-case true", "grid=true", 2, "./", ""},
        {"a capital T is off", "grid=True", 1, "./", ""},
        {"anything else is off", "grid=yes", 1, "./", ""},
        {"white space around key and value", "  grid \t=  false  ", 1, "./", ""},
        {"consecutive '=' signs", "grid==false", 1, "./", ""},
        {"comment", ";grid=false", 2, "./", ""},
        {"no '='", "grid false", 2, "./", ""},
        {"no '=' but a long line", std::string(5000, 'g'), 2, "./", ""},
        {"a key longer than its field", "grid" + std::string(40, 'x') + "=false", 2, "./", ""},
        {"keys are case-sensitive", "GRID=false", 2, "./", ""},
        {"the last of a key twice", "grid=false\ngrid=true", 2, "./", ""},
        {"CR LF line ends", "grid=false\r\ngame_path=g/\r\n", 1, "g/", ""},
        {"a line of any length before", std::string(10000, 'x') + "=y\ngrid=false", 1, "./", ""},
        {"a DOS separator at the end", "game_path=games\\", 0, "games/", ""},
        {"a blank ends the value", "game_path=my games/", 0, "my", ""},
        {"a directory as long as its field", "game_path=" + long_path.substr(0, 78) + "/", 0,
         long_path.substr(0, 78) + "/", ""},
        // Cut, it would lose its separator and name another directory.
        {"a directory longer than its field is refused", "game_path=" + long_path + "/", 0, "./", ""},
        {"swap_drive cut to 7", "swap_drive=c:\\temp\\files", 0, "./", "c:\\temp"},
        {"an empty value", "swap_drive=", 0, "./", ""},
        {"ignored keys", "hexvals=true\ndef_file_extension=xyz\nunknown=1", 2, "./", ""},
        {"no line feed after the last", "swap_drive=d", 0, "./", "d"},
    };
    for (const Case& c : cases) {
        build_menu_items();
        set_default_preferences();
        // An earlier case may have left the flag at 1, and the cases whose line is skipped expect
        // to find it still at 2.
        map_view.grid_on = 2;
        apply_preference_text(c.text);
        if (c.grid_check) {
            EXPECT_EQ(check(COMMAND_GRID), c.grid_check) << c.what;
            EXPECT_EQ(map_view.grid_on, c.grid_check) << c.what << ": the grid follows its check";
        }
        EXPECT_EQ(game_path, c.game) << c.what;
        EXPECT_EQ(swap_drive, c.swap) << c.what;
    }
    // The booleans and their checks, the statistics flag, the export directory.
    build_menu_items();
    apply_preference_text(
        "show_objects=false\nshow_floor=true\nshow_large_hex=true\nedit_unused=true\n"
        "stats=true\nfloor_file_path=levels/");
    EXPECT_EQ(check(COMMAND_DISPLAY_OBJECTS), 1);
    EXPECT_EQ(check(COMMAND_DISPLAY_FLOOR), 2);
    EXPECT_EQ(check(COMMAND_DISPLAY_INFO), 2);
    EXPECT_EQ(check(COMMAND_EDIT_UNUSED), 2);
    EXPECT_EQ(map_view.edit_unused, 1) << "the view takes it only at its set-up";
    EXPECT_EQ(statistics_flag, 1);
    EXPECT_EQ(export_path, "levels/");
    // Sent after a good value, so it shows that a refused directory leaves the last setting,
    // levels/, and does not fall back to the default ./.
    apply_preference_text("floor_file_path=" + long_path + "/");
    EXPECT_EQ(export_path, "levels/") << "a directory longer than its field is refused";
}

TEST_F(Prefs, AMissingFileSaysSoAndKeepsTheSettings) {
    game_path = "kept/";
    enter();
    EXPECT_EQ(dialogs([] { EXPECT_EQ(read_preferences(), 0); }), MESSAGE + "No plandex.ini file found\n");
    EXPECT_EQ(game_path, "kept/");
    // A directory or a named pipe of that name is no file either, and is never waited on.
    HangGuard guard;
    for (NotAFile kind : not_files) {
        SCOPED_TRACE(describe(kind));
        ASSERT_TRUE(make_not_a_file("plandex.ini", kind));
        enter();
        EXPECT_EQ(dialogs([] { EXPECT_EQ(read_preferences(), 0); }), MESSAGE + "No plandex.ini file found\n");
        EXPECT_EQ(game_path, "kept/");
    }
}

TEST_F(Prefs, AWriteThatFailsNeverSaysSaved) {
    // The name is taken by a directory: the new file cannot be renamed over it.
    std::filesystem::create_directory("plandex.ini");
    write_file("plandex.ini/inside", "x");
    enter();
    // The rename is the last step: the new content is already in a temporary file when it fails,
    // so the failing path has to remove that file, as the count below checks.
    EXPECT_EQ(dialogs([] { EXPECT_EQ(write_preferences(), 0); }),
              MESSAGE + "Error opening file! | plandex.ini: putting the new file in place: Is a directory\n");
    EXPECT_EQ(read_file("plandex.ini/inside"), "x");
    // The iterator does not descend, so the one entry is the directory plandex.ini, and the file
    // in it is not counted.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator("."), {}), 1) << "no temporary file left";
    // A link into a directory that does not exist.
    std::filesystem::remove_all("plandex.ini");
    // The failure to create the temporary file shows that it is made where the link leads, in
    // nosuch, and not beside the link, where creating it would work.
    std::filesystem::create_symlink("nosuch/plandex.ini", "plandex.ini");
    enter();
    EXPECT_EQ(
        dialogs([] { EXPECT_EQ(write_preferences(), 0); }),
        MESSAGE +
            "Error opening file! | plandex.ini: creating the temporary file: No such file or directory\n");
}

TEST_F(Prefs, GamePathPromptStoresADirectoryWithOneSeparator) {
    std::filesystem::create_directory("games");
    std::filesystem::create_directory("my games");
    for (const std::string typed : {"games", "games/", "games\\", "my games", "/"}) {
        // Typed text replaces what the prompt starts with: with ./ set, typing games gives games/
        // and not ./games/. The reset makes sure that the stored value comes from this pass.
        game_path = "./";
        answer(typed);
        enter();
        EXPECT_EQ(dialogs([] { EXPECT_EQ(ask_game_path(), 1); }),
                  GAME_PROMPT + MESSAGE + "Game path accepted\n")
            << typed;
        std::string want = typed;
        if (want.back() == '\\' || want.back() == '/') want.pop_back();
        EXPECT_EQ(game_path, want + "/") << typed;
    }
    EXPECT_EQ(std::filesystem::current_path(), std::filesystem::path(dir_))
        << "the directory is left as it was";
}

TEST_F(Prefs, GamePathPromptAsksAgainFromTheTextLessItsSeparator) {
    std::filesystem::create_directory("games");
    write_file("afile", "x");
    game_path = "kept/";
    // A missing directory, then a file, then Enter on the untouched text (the same name
    // again, without the separator), then a directory.
    answer("nosuch/");
    // In order: this closes the first Not Found message, the next enters the prompt's text, now
    // nosuch, unchanged, and the third closes the second message.
    enter();
    enter();
    enter();
    answer("afile");
    enter();
    answer("games");
    enter();
    EXPECT_EQ(dialogs([] { EXPECT_EQ(ask_game_path(), 1); }),
              GAME_PROMPT + ERROR + "nosuch  Not Found! Please try again!\n" + GAME_PROMPT + ERROR +
                  "nosuch  Not Found! Please try again!\n" + GAME_PROMPT + ERROR +
                  "afile  Not Found! Please try again!\n" + GAME_PROMPT + MESSAGE + "Game path accepted\n");
    EXPECT_EQ(game_path, "games/");
    // Cancelling, also after a miss, keeps the setting.
    answer("nosuch");
    // Closes the message, so that the Escape reaches the second prompt. The setting is stored only
    // on acceptance, so the name typed before the miss leaves no trace.
    enter();
    escape();
    EXPECT_EQ(ask_game_path(), 0);
    EXPECT_EQ(game_path, "games/");
}

TEST_F(Prefs, TempPathPromptCutsTheDirectoryToItsField) {
    std::filesystem::create_directory("swapfiles");
    std::filesystem::create_directory("t");
    answer("nosuch");
    enter();
    answer("swapfiles");
    enter();
    EXPECT_EQ(dialogs([] { EXPECT_EQ(ask_temp_path(), 1); }),
              TEMP_PROMPT + ERROR + "nosuch   Not found.  Please try again!\n" + TEMP_PROMPT + MESSAGE +
                  "Temporary file path accepted\n");
    EXPECT_EQ(swap_drive, "swapfil");
    answer("t\\");
    enter();
    EXPECT_EQ(ask_temp_path(), 1);
    EXPECT_EQ(swap_drive, "t/");
    // The prompt starts from the setting: Enter keeps it.
    enter();
    enter();
    EXPECT_EQ(ask_temp_path(), 1);
    EXPECT_EQ(swap_drive, "t/");
}

TEST_F(Prefs, PrefMenuCommands) {
    std::filesystem::create_directory("games");
    // Save, then read back.
    in().set_command(COMMAND_SAVE_PREFERENCES);
    enter();
    EXPECT_EQ(dialogs([this] { handle_preference_command(in()); }), MESSAGE + "File Saved\n");
    EXPECT_EQ(in().command(), 0);
    EXPECT_EQ(read_file("plandex.ini"), DEFAULT_FILE);
    write_file("plandex.ini", "grid=false\n");
    in().set_command(COMMAND_READ_PREFERENCES);
    enter();
    EXPECT_EQ(dialogs([this] { handle_preference_command(in()); }), MESSAGE + "PLANDEX.INI read.\n");
    EXPECT_EQ(check(COMMAND_GRID), 1);
    std::filesystem::remove("plandex.ini");
    in().set_command(COMMAND_READ_PREFERENCES);
    enter();
    EXPECT_EQ(dialogs([this] { handle_preference_command(in()); }), MESSAGE + "No plandex.ini file found\n");
    // The paths, with no file open and with one.
    in().set_command(COMMAND_GAME_PATH);
    answer("games");
    enter();
    EXPECT_EQ(dialogs([this] { handle_preference_command(in()); }),
              GAME_PROMPT + MESSAGE + "Game path accepted\n");
    EXPECT_EQ(game_path, "games/");
    in().set_command(COMMAND_TEMP_PATH);
    escape();
    EXPECT_EQ(dialogs([this] { handle_preference_command(in()); }), TEMP_PROMPT);
    // With a level file open the two path commands are still taken, their command going back to 0,
    // but they open no dialog, so no keys are queued here.
    level_file = new_level_file("open.rtl");
    for (int c : {COMMAND_GAME_PATH, COMMAND_TEMP_PATH}) {
        in().set_command(c);
        EXPECT_EQ(dialogs([this] { handle_preference_command(in()); }), "") << c;
        EXPECT_EQ(in().command(), 0) << c;
    }
    // Other commands are left for their owners.
    for (int c : {COMMAND_GRID, COMMAND_ABOUT, COMMAND_FILE_SAVE}) {
        in().set_command(c);
        handle_preference_command(in());
        EXPECT_EQ(in().command(), c);
    }
}

}  // namespace
