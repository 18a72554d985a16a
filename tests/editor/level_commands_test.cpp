// The level commands on files made with the level store in a scratch directory; their
// dialogs are answered through the event queue and named by the dialog trace.
#include <gtest/gtest.h>

#include "designed_texts.h"
#include "level/open_file.h"

#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "shell/input_state.h"
#include "shell/screen_globals.h"
#include "gfx/event.h"
#include "gfx/font.h"
#include "gfx/key_codes.h"
#include "io/file_lock.h"
#include "io/io_hook.h"
#include "level/level_edit.h"
#include "level/level_file.h"
#include "level/level_workspace.h"
#include "level/paths.h"
#include "level/recovery_journal.h"
#include "mapview/map_view_fixture.h"
#include "ui/ui_fixture.h"
#include "editor/editor_fixture.h"
#include "editor/level_commands.h"
#include "editor/map_editor.h"
#include "editor/menu_entries.h"
#include "editor/recovery.h"
#include "editor/status_panels.h"
#include "editor/tool_bar.h"
#include "history_steps.h"

namespace {

using Bytes = std::string;

// A file that is missing or cannot be opened reads as empty, the same as a file of no bytes. Two
// missing files would therefore compare equal, so a test that compares contents needs one side
// known to be non-empty or checked with exists().
Bytes file_bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

// Goes through the name as unsigned char: with a signed char the bytes from 128 up would be
// negative, pass the test for below 32 and make a UTF-8 name look as if it held control
// characters.
bool has_control(const std::string& name) {
    for (unsigned char c : name)
        if (c < 32 || c == 127) return true;
    return false;
}

// The scratch folder is a member, so it is made and put in the path globals before SetUp runs and
// removed after TearDown. Commands run on the test's own thread and wait for keys inside their
// dialogs, so a test queues its answers first, in the order the dialogs will come, and then calls
// the command.
class Commands : public CommandTest {
protected:
    void SetUp() override {
        CommandTest::SetUp();
        dir_ = scratch_.str();
        // A fatal failure in SetUp makes the test framework skip the test body. Without it the
        // path globals would still point to the current directory and the test would write its
        // level files there.
        ASSERT_FALSE(dir_.empty());
        // The panels come after the base set-up, which makes the font and the screen context. The
        // base TearDown destroys them again, so this class has no call of its own for that.
        create_status_panels(nullptr, 473);
    }
    void TearDown() override {
        // Counted before the base TearDown, which sets input to null. A key that is left means a
        // test expected one dialog more than came, and it would otherwise go to whatever reads the
        // queue next.
        EXPECT_EQ(leftover_events(), 0) << "a dialog that was answered never came";
        CommandTest::TearDown();
    }

    // Levels 0 ("First", a wall at 0,0), 3 ("Fourth", guards along row 2) and 5.
    void make_file(const char* name) {
        // The name goes to the level store as given, so a bare name lands in the scratch folder
        // and a full path is taken too. The store's own return values are asserted, and an ASSERT
        // in a helper leaves only the helper: the test goes on and fails at its open_command().
        std::unique_ptr<LevelFile> f = new_level_file(name);
        ASSERT_EQ(switch_level(*f, 0, 1), 1);
        std::snprintf(level_name(*f, 0), 25, "%s", "First");
        f->planes[0].cells[0] = WALL;
        ASSERT_EQ(mark_modified(*f), 1);
        ASSERT_EQ(switch_level(*f, 3, 1), 1);
        // Cells are stored by rows, so row 2 starts at 2 * MAP_SIDE and the guards fill x = 0 to
        // 19 there. Tests look at 2 * MAP_SIDE + 7, a cell inside that run, to tell whether level
        // 3's data arrived.
        for (int x = 0; x < 20; ++x) f->planes[1].cells[2 * MAP_SIDE + x] = GUARD;
        f->planes[0].cells[5] = DOOR;
        ASSERT_EQ(mark_modified(*f), 1);
        // The name is written after mark_modified() and still reaches the file, since names are
        // kept apart from the planes. The size of 25 leaves room for 24 characters and the closing
        // zero.
        std::snprintf(level_name(*f, 3), 25, "%s", "Fourth");
        ASSERT_EQ(switch_level(*f, 5, 1), 1);
        f->planes[2].cells[9] = HEIGHT;
        ASSERT_EQ(mark_modified(*f), 1);
        ASSERT_EQ(save_level_file(*f, name), 1);
    }
    std::string path(const std::string& name) const { return dir_ + "/" + name; }

    // Only queues the key; nothing reads it until a dialog or leftover_events() polls the input
    // state. The order of the calls is therefore the order in which the dialogs get their keys.
    void key(int k) {
        gfx::Event e;
        e.flags = gfx::EV_KEY;
        e.key = k;
        gfx::push_event(e);
    }
    void enter() { key(gfx::KEY_ENTER); }
    void escape() { key(gfx::KEY_ESCAPE); }
    // Replaces a prompt's text (the first key typed replaces it) and confirms.
    void answer(const std::string& s) {
        // Taken as unsigned char so that a byte from 128 up becomes a positive key code and not a
        // negative one.
        for (unsigned char c : s) key(c);
        enter();
    }
    // Polls until the input state reports no event, so it empties the queue as well as counting
    // it. A second call right after gives 0, which lets one test check several dialogs in turn and
    // still pass the check in TearDown.
    int leftover_events() {
        int n = 0;
        for (;;) {
            input->poll();
            if (!input->kind()) return n;
            ++n;
        }
    }
    // Runs f and returns the dialogs it opened, one "title | message" a line.
    template <typename F>
    static std::string dialogs(F f) {
        ::testing::internal::CaptureStderr();
        // Runs while standard error is captured. The test framework allows one capture at a time,
        // so f must not start its own or call dialogs() again. Expectations inside f still count
        // for the test.
        f();
        const std::string err = ::testing::internal::GetCapturedStderr();
        // The whole text is kept because the returned lines hold just the dialogs, while the
        // commands also write their reasons to standard error as plain lines. Tests read those
        // through last_err() afterwards.
        last_err() = err;
        return ui_test::traced_dialogs(err);
    }
    static int enabled(int command) { return menu_item(command)->enabled; }
    // Standard error of the last dialogs() run.
    static std::string& last_err() {
        // One string for the whole program, since dialogs() is static. It keeps its text until the
        // next dialogs() run, even across tests, so it is to be read right after the run it
        // belongs to.
        static std::string err;
        return err;
    }
    // dialogs() without the reason lines, which name the scratch directory.
    static std::string heads(const std::string& d) {
        std::string out;
        size_t at = 0;
        while (at < d.size()) {
            const size_t end = d.find('\n', at);
            std::string line = d.substr(at, end - at);
            // Finds the second separator by searching from just past the first. For "A | B | why"
            // the first is at 1, the search starts at 4 and finds 5, and the line is cut to "A |
            // B". A line with one separator gives npos and stays whole.
            const size_t second = line.find(" | ", line.find(" | ") + 3);
            if (line.find(" | ") != std::string::npos && second != std::string::npos) line.resize(second);
            out += line + "\n";
            // Moves past the newline to the next line. The text must end in a newline, as the
            // traced dialogs do, for at to reach d.size() and end the loop.
            at = end + 1;
        }
        return out;
    }

    // The planes of level n of a saved file.
    static bool level_of(const std::string& name, int n, MapPlane* out) {
        // Reads through a LevelFile of its own, so the result is what is on disk and not what the
        // editor holds in memory. out must have room for PLANE_COUNT planes. False means the file
        // did not open or the level could not be loaded, so callers assert it before they look at
        // cells.
        std::unique_ptr<LevelFile> f = open_level_file(name);
        return f && f->is_open && load_level_planes(*f, n, out);
    }
    static std::string saved_name(const std::string& name, int n) {
        // A file that does not open gives "?", which is none of the names the tests expect, so the
        // comparison fails with a readable value instead of using a null pointer.
        std::unique_ptr<LevelFile> f = open_level_file(name);
        return f && f->is_open ? std::string(level_name(*f, n)) : "?";
    }

    // Declared as a member and not made in SetUp, so that the folder outlives the open level file:
    // the base TearDown resets level_file first, while its folder is still there.
    ScratchWork scratch_{"commands"};
    std::string dir_;
};

TEST_F(Commands, SavingTheGamesOwnFileWritesVelkrin1AndThenKeepsItsBackup) {
    make_file("velkrin.rtl");
    const Bytes original = file_bytes(path("velkrin.rtl"));
    ASSERT_EQ(open_command("velkrin.rtl"), 1);
    write_cell(1, 1, WALL, PLANE_WALL);
    menu_item(COMMAND_UNDO)->enabled = 1;
    enter();
    EXPECT_EQ(dialogs([] { EXPECT_EQ(save_command(0), 1); }), TITLE_MESSAGE " | File velkrin1.rtl Saved\n");
    EXPECT_EQ(enabled(COMMAND_UNDO), can_undo(level_file->history)) << "the steps stay after a save";
    EXPECT_EQ(level_file->given_name, "velkrin.rtl") << "a save does not rename the open file";
    EXPECT_EQ(unsaved_changes(), 0);
    const Bytes first = file_bytes(path("velkrin1.rtl"));
    EXPECT_FALSE(first.empty());
    EXPECT_FALSE(std::filesystem::exists(path("velkrin1.bak")));
    write_cell(2, 2, WALL, PLANE_WALL);
    enter();
    EXPECT_EQ(dialogs([] { EXPECT_EQ(save_command(0), 1); }), TITLE_MESSAGE " | File velkrin1.rtl Saved\n");
    EXPECT_EQ(file_bytes(path("velkrin1.bak")), first) << "the second save keeps the first";
    MapPlane planes[PLANE_COUNT];
    ASSERT_TRUE(level_of("velkrin1.rtl", 0, planes));
    EXPECT_EQ(planes[0].cells[1 * MAP_SIDE + 1], WALL);
    EXPECT_EQ(planes[0].cells[2 * MAP_SIDE + 2], WALL);
    EXPECT_EQ(file_bytes(path("velkrin.rtl")), original) << "the game's file is never written";
    EXPECT_FALSE(std::filesystem::exists(path("velkrin.bak")));
}

TEST_F(Commands, SaveAfterSaveAsWritesTheOpenedNameFromTheFileLastSaved) {
    make_file("test.rtl");
    ASSERT_EQ(open_command("test.rtl"), 1);
    write_cell(4, 4, DOOR, PLANE_WALL);
    answer("other.rtl");
    enter();
    EXPECT_EQ(dialogs([] { EXPECT_EQ(save_command(1), 1); }),
              TITLE_TEXT_INPUT " | " TEXT_SAVE_AS_NAME "\n" TITLE_MESSAGE " | File other.rtl Saved\n");
    EXPECT_EQ(level_file->given_name, "test.rtl");
    EXPECT_EQ(level_file->level_state[0].modified, 0u);
    // Level 3 was never loaded: its data now comes from other.rtl.
    enter();
    EXPECT_EQ(dialogs([] { EXPECT_EQ(save_command(0), 1); }), TITLE_MESSAGE " | File test.rtl Saved\n");
    EXPECT_EQ(file_bytes(path("test.rtl")), file_bytes(path("other.rtl")));
    MapPlane planes[PLANE_COUNT];
    ASSERT_TRUE(level_of("test.rtl", 0, planes));
    EXPECT_EQ(planes[0].cells[4 * MAP_SIDE + 4], DOOR);
    ASSERT_TRUE(level_of("test.rtl", 3, planes));
    EXPECT_EQ(planes[1].cells[2 * MAP_SIDE + 7], GUARD);
}

// The open file is locked for as long as it is open, and the lock follows a Save As to
// the file saved; a file another editor holds is neither opened nor saved over.
TEST_F(Commands, TheOpenFilesLockFollowsItAndAHeldFileIsRefused) {
    make_file("test.rtl");
    make_file("held.rtl");
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t other = fork();
    if (other == 0) {
        FileLock lock;
        const char got = char('0' + take_file_lock(path("held.rtl"), lock));
        if (write(ready[1], &got, 1) != 1) _exit(1);
        for (;;) pause();
    }
    char got = 0;
    close(ready[1]);
    ASSERT_EQ(read(ready[0], &got, 1), 1);
    close(ready[0]);
    ASSERT_EQ(got, '1');
    const Bytes held = file_bytes(path("held.rtl"));

    enter();
    EXPECT_EQ(dialogs([] { EXPECT_EQ(open_command("held.rtl"), 0); }), TITLE_ERROR
              " | " TEXT_ERROR_OPENING " held.rtl | held.rtl: opening: another editor has it open\n");
    EXPECT_EQ(open_file(), nullptr);
    ASSERT_EQ(open_command("test.rtl"), 1);
    EXPECT_TRUE(std::filesystem::exists(path(".test.rtl.plandex-lock")));
    write_cell(4, 4, DOOR, PLANE_WALL);
    answer("held.rtl");
    enter();
    EXPECT_EQ(dialogs([] { EXPECT_EQ(save_command(1), 0); }),
              TITLE_TEXT_INPUT " | " TEXT_SAVE_AS_NAME "\n" TITLE_ERROR " | " TEXT_ERROR_SAVING
                               " held.rtl | "
                               "held.rtl: saving: another editor has it open\n");
    EXPECT_EQ(file_bytes(path("held.rtl")), held);
    EXPECT_EQ(unsaved_changes(), 1);
    answer("mine.rtl");
    enter();
    EXPECT_EQ(save_command(1), 1);
    EXPECT_FALSE(std::filesystem::exists(path(".test.rtl.plandex-lock"))) << "test.rtl is no longer open";
    EXPECT_TRUE(std::filesystem::exists(path(".mine.rtl.plandex-lock")));
    close_command();
    EXPECT_FALSE(std::filesystem::exists(path(".mine.rtl.plandex-lock")));
    kill(other, SIGKILL);
    waitpid(other, nullptr, 0);
    // Its holder gone, the file opens.
    ASSERT_EQ(open_command("held.rtl"), 1);
}

int folder_flush_fails(IoStep step, const char* name) {
    return step == IoStep::Flush && std::filesystem::is_directory(name) ? EIO : 0;
}

// "Saved" means on disk: a save whose folder cannot be flushed after the rename is not
// called saved, and keeps its changes to be saved again.
TEST_F(Commands, AFileIsCalledSavedOnlyOnceItsFolderIsFlushed) {
    make_file("test.rtl");
    ASSERT_EQ(open_command("test.rtl"), 1);
    write_cell(4, 4, DOOR, PLANE_WALL);
    set_io_hook(folder_flush_fails);
    struct Unhook {
        ~Unhook() { set_io_hook(nullptr); }
    } unhook;
    enter();
    EXPECT_EQ(heads(dialogs([] { EXPECT_EQ(save_command(0), 0); })),
              TITLE_ERROR " | " TEXT_ERROR_SAVING " test.rtl\n");
    EXPECT_NE(last_err().find("flushing its folder to disk: Input/output error\n"), std::string::npos)
        << last_err();
    EXPECT_EQ(unsaved_changes(), 1);
    set_io_hook(nullptr);
    enter();
    EXPECT_EQ(dialogs([] { EXPECT_EQ(save_command(0), 1); }), TITLE_MESSAGE " | File test.rtl Saved\n");
}

// A second name of the open file (a hard link) is this editor's file, not another's: Save
// As under it goes through, and keeps what it held as its backup.
TEST_F(Commands, SaveAsUnderASecondNameOfTheOpenFileIsNoOtherEditors) {
    make_file("test.rtl");
    const Bytes original = file_bytes(path("test.rtl"));
    std::filesystem::create_hard_link(path("test.rtl"), path("twin.rtl"));
    ASSERT_EQ(open_command("test.rtl"), 1);
    write_cell(4, 4, DOOR, PLANE_WALL);
    answer("twin.rtl");
    enter();
    EXPECT_EQ(dialogs([] { EXPECT_EQ(save_command(1), 1); }),
              TITLE_TEXT_INPUT " | " TEXT_SAVE_AS_NAME "\n" TITLE_MESSAGE " | File twin.rtl Saved\n");
    EXPECT_EQ(file_bytes(path("twin.bak")), original);
    EXPECT_EQ(file_bytes(path("test.rtl")), original);
    MapPlane planes[PLANE_COUNT];
    ASSERT_TRUE(level_of("twin.rtl", 0, planes));
    EXPECT_EQ(planes[0].cells[4 * MAP_SIDE + 4], DOOR);
    ASSERT_TRUE(level_of("twin.rtl", 3, planes));
    EXPECT_EQ(planes[1].cells[2 * MAP_SIDE + 7], GUARD);
}

// Journals of other files waiting in every slot: a changed level cannot go anywhere but
// into their swap files, so it stays where it is, and none of theirs is touched.
TEST_F(Commands, WithEverySlotTakenAChangedLevelStays) {
    make_file("test.rtl");
    for (int slot = 0; slot < RECOVERY_SLOTS; ++slot) {
        std::ofstream(path(journal_name(slot))) << "plandex journal 1\nfile other.rtl\nlevel 0\n";
        std::ofstream(path(swap_file_name(0, slot))) << "theirs";
    }
    ASSERT_EQ(open_command("test.rtl"), 1);
    write_cell(4, 4, DOOR, PLANE_WALL);
    enter();  // the box that says why the level stays
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(select_level(3), 0);
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("every one of the 100 slots of swap file names is taken"), std::string::npos) << said;
    EXPECT_NE(said.find("dialog " TITLE_ERROR " | " TEXT_ERROR_WRITING " level000.sav | "), std::string::npos)
        << said;
    EXPECT_EQ(level_file->current_level, 0u);
    EXPECT_EQ(level_file->planes[0].cells[4 * MAP_SIDE + 4], DOOR);
    for (int slot = 0; slot < RECOVERY_SLOTS; ++slot)
        EXPECT_EQ(file_bytes(path(swap_file_name(0, slot))), "theirs");
    // One waiting journal goes: the level goes into that slot's names.
    std::filesystem::remove(path(journal_name(42)));
    EXPECT_EQ(select_level(3), 1);
    EXPECT_TRUE(std::filesystem::exists(path("plandex-42.jnl")));
    EXPECT_NE(file_bytes(path("level000-42.sav")), "theirs");
    EXPECT_EQ(file_bytes(path("level000.sav")), "theirs");
}

// Escape ends the boxes with only Ok, as Enter does, and keeps Cancel in the save question.
// A key queued behind each Escape is left over only when the Escape ended the box.
TEST_F(Commands, EscapeEndsTheSavedAndErrorBoxesAndCancelsTheSaveQuestion) {
    make_file("test.rtl");
    escape();
    key('~');
    EXPECT_EQ(heads(dialogs([] { EXPECT_EQ(open_command("nosuch.rtl"), 0); })),
              TITLE_ERROR " | " TEXT_ERROR_OPENING " nosuch.rtl\n");
    EXPECT_EQ(leftover_events(), 1) << "the error box ended on Escape";

    ASSERT_EQ(open_command("test.rtl"), 1);
    write_cell(4, 4, DOOR, PLANE_WALL);
    escape();
    key('~');
    EXPECT_EQ(dialogs([] { EXPECT_EQ(save_changes_question(), 3); }),
              TITLE_QUESTION " | " TEXT_SAVE_CHANGES "\n");
    EXPECT_EQ(leftover_events(), 1) << "the question ended on Escape";
    EXPECT_EQ(unsaved_changes(), 1) << "Cancel saves nothing";

    escape();
    key('~');
    EXPECT_EQ(dialogs([] { EXPECT_EQ(save_command(0), 1); }), TITLE_MESSAGE " | File test.rtl Saved\n");
    EXPECT_EQ(leftover_events(), 1) << "the saved box ended on Escape";
    EXPECT_EQ(unsaved_changes(), 0);
}

TEST_F(Commands, CancelledPromptsChangeNothing) {
    make_file("test.rtl");
    ASSERT_EQ(open_command("test.rtl"), 1);
    write_cell(4, 4, DOOR, PLANE_WALL);
    // One Escape is queued for each command, right before it. If a command opened a second dialog
    // it would find no key, and if it opened none the Escape would be left for the next prompt.
    escape();
    EXPECT_EQ(save_command(1), 0);
    EXPECT_EQ(unsaved_changes(), 1);
    escape();
    export_command();
    EXPECT_FALSE(std::filesystem::exists(path("level000.lvl")));
    escape();
    name_command();
    EXPECT_STREQ(level_name(*level_file, 0), "First");
    const uint16_t before = level_file->planes[0].cells[4 * MAP_SIDE + 4];
    escape();
    import_command();
    EXPECT_EQ(level_file->planes[0].cells[4 * MAP_SIDE + 4], before);
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir_)) names.push_back(e.path().filename());
    // A directory is listed in no fixed order, so the names are sorted before they are compared.
    // The exact list also shows that no backup, swap file, journal or temporary file was left
    // behind.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{".test.rtl.plandex-lock", "test.rtl"}))
        << "only the file and the lock that says it is open";
}

TEST_F(Commands, AFailedSaveShowsItsErrorAndKeepsTheImage) {
    make_file("test.rtl");
    const Bytes original = file_bytes(path("test.rtl"));
    ASSERT_EQ(open_command("test.rtl"), 1);
    write_cell(4, 4, DOOR, PLANE_WALL);
    ASSERT_EQ(select_level(3), 1);  // level 0 goes to its swap file
    std::filesystem::remove(path("level000.sav"));
    enter();
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(save_command(0), 0);
    const std::string err = ::testing::internal::GetCapturedStderr();
    // The reason is the second line of the box and goes to standard error whole.
    const std::string reason = path("level000.sav") + ": opening: No such file or directory";
    EXPECT_NE(err.find("dialog " TITLE_ERROR " | " TEXT_ERROR_SAVING " test.rtl | " + reason + "\n"),
              std::string::npos)
        << err;
    EXPECT_NE(err.find(TEXT_ERROR_SAVING " test.rtl: " + reason + "\n"), std::string::npos) << err;
    EXPECT_EQ(file_bytes(path("test.rtl")), original);
    EXPECT_EQ(unsaved_changes(), 1);
    EXPECT_EQ(level_file->level_state[0].modified, 1u);
}

// A rename is tracked apart from the modified flags of the levels. Code that looks at those flags
// alone would miss it, so unsaved_changes() is what a caller has to ask.
TEST_F(Commands, ARenameAloneIsAnUnsavedChangeUntilSaved) {
    make_file("test.rtl");
    ASSERT_EQ(open_command("test.rtl"), 1);
    EXPECT_EQ(unsaved_changes(), 0);
    // Enter on the untouched text keeps the name: no change.
    enter();
    EXPECT_EQ(dialogs([] { name_command(); }), "****  Input  **** | Enter New Level Name\n");
    EXPECT_EQ(unsaved_changes(), 0);
    answer("Castle gate");
    name_command();
    EXPECT_STREQ(level_name(*level_file, 0), "Castle gate");
    EXPECT_STREQ(level_panel->texts[LEVEL_NAME_ROW], "Castle gate");
    EXPECT_EQ(level_file->level_state[0].modified, 0u) << "the level's own flag is left alone";
    EXPECT_EQ(unsaved_changes(), 1);
    enter();
    ASSERT_EQ(save_command(0), 1);
    EXPECT_EQ(unsaved_changes(), 0);
    EXPECT_EQ(saved_name("test.rtl", 0), "Castle gate");
    // A rename is lost by a close only after the save question; a new open starts clean.
    answer("Again");
    name_command();
    EXPECT_EQ(unsaved_changes(), 1);
    close_command();
    EXPECT_EQ(unsaved_changes(), 0);
    ASSERT_EQ(open_command("test.rtl"), 1);
    EXPECT_EQ(unsaved_changes(), 0);
}

TEST_F(Commands, NamesAreCutAt22Characters) {
    make_file("test.rtl");
    ASSERT_EQ(open_command("test.rtl"), 1);
    // Twenty-six letters are typed and the name ends at v, the 22nd. The four after it are dropped
    // and no dialog says so.
    answer("abcdefghijklmnopqrstuvwxyz");
    name_command();
    EXPECT_STREQ(level_name(*level_file, 0), "abcdefghijklmnopqrstuv");
}

TEST_F(Commands, ExportThenImportIntoAnEmptySlot) {
    make_file("test.rtl");
    std::filesystem::create_directory(path("out"));
    export_path = path("out") + "/";
    ASSERT_EQ(open_command("test.rtl"), 1);
    ASSERT_EQ(goto_level(3), 1);
    enter();  // the default name
    EXPECT_EQ(dialogs([] { export_command(); }), TITLE_TEXT_INPUT " | " TEXT_EXPORT_NAME "\n");
    ASSERT_TRUE(std::filesystem::exists(path("out/level003.lvl")));
    map_view.edit_unused = 2;
    ASSERT_EQ(goto_level(8), 1);
    EXPECT_EQ(map_view.level_number, 8);
    EXPECT_EQ(level_file->directory[8].used, 0u);
    answer("level003.lvl");
    EXPECT_EQ(dialogs([] { import_command(); }), TITLE_TEXT_INPUT " | " TEXT_IMPORT_NAME "\n");
    EXPECT_EQ(level_file->planes[1].cells[2 * MAP_SIDE + 7], GUARD);
    EXPECT_EQ(level_file->directory[8].used, 1u);
    EXPECT_EQ(level_file->level_state[8].modified, 1u);
    EXPECT_STREQ(level_name(*level_file, 8), "unused level   8") << "the slot keeps its own name";
    EXPECT_EQ(enabled(COMMAND_UNDO), 1) << "an import can be taken back";
    EXPECT_EQ(step_count(level_file->history), 1u) << "the import is one step";
    enter();
    ASSERT_EQ(save_command(0), 1);
    MapPlane planes[PLANE_COUNT], from[PLANE_COUNT];
    ASSERT_TRUE(level_of("test.rtl", 8, planes));
    ASSERT_TRUE(level_of("test.rtl", 3, from));
    for (int p = 0; p < PLANE_COUNT; ++p)
        EXPECT_EQ(std::memcmp(planes[p].cells, from[p].cells, sizeof planes[p].cells), 0) << p;
    // Undo after an import puts the empty slot's planes back.
    answer("level003.lvl");
    ASSERT_EQ(goto_level(0), 1);
    import_command();
    EXPECT_EQ(restore_undo(*level_file), 1);
    EXPECT_EQ(level_file->planes[0].cells[0], WALL);
    EXPECT_EQ(level_file->planes[1].cells[2 * MAP_SIDE + 7], 0);
}

TEST_F(Commands, ADamagedImportChangesNothing) {
    make_file("test.rtl");
    ASSERT_EQ(open_command("test.rtl"), 1);
    ASSERT_EQ(goto_level(3), 1);
    enter();
    export_command();
    const Bytes whole = file_bytes(path("level003.lvl"));
    ASSERT_GT(whole.size(), 100u);
    ASSERT_EQ(goto_level(0), 1);
    save_undo(*level_file);
    // As a press would, with its undo step.
    const uint16_t old_cell = level_file->planes[0].cells[1];
    record_cell(level_file->history, 0, 1, old_cell, DOOR);
    level_file->planes[0].cells[1] = DOOR;
    set_menu_enabled(COMMAND_UNDO, 1);
    const MapPlane before = level_file->planes[1];
    struct Case {
        const char* what;
        Bytes bytes;
    };
    Bytes bad_offset = whole;
    bad_offset[16] = char(0xF0);  // the wall plane's offset points past the end
    bad_offset[17] = char(0xFF);
    for (const Case& c :
         {Case{"planes cut short", whole.substr(0, 70)}, Case{"header only", whole.substr(0, 40)},
          Case{"empty", ""}, Case{"plane outside", bad_offset}}) {
        std::ofstream(path("bad.lvl"), std::ios::binary) << c.bytes;
        answer("bad.lvl");
        enter();
        EXPECT_EQ(heads(dialogs([] { import_command(); })), TITLE_TEXT_INPUT
                  " | " TEXT_IMPORT_NAME "\n" TITLE_ERROR " | " TEXT_ERROR_IMPORTING " bad.lvl\n")
            << c.what;
        EXPECT_NE(last_err().find(TEXT_ERROR_IMPORTING " bad.lvl: " + path("bad.lvl") + ": reading "),
                  std::string::npos)
            << c.what << ": the reason on standard error\n"
            << last_err();
        EXPECT_EQ(std::memcmp(level_file->planes[1].cells, before.cells, sizeof before.cells), 0) << c.what;
        EXPECT_EQ(level_file->planes[0].cells[1], DOOR) << c.what;
        EXPECT_EQ(step_count(level_file->history), 1u) << c.what << ": the press's step stays";
        EXPECT_EQ(level_file->level_state[0].modified, 0u) << c.what;
        EXPECT_EQ(enabled(COMMAND_UNDO), 1) << c.what;
    }
    answer("nosuch.lvl");
    enter();
    EXPECT_EQ(heads(dialogs([] { import_command(); })), TITLE_TEXT_INPUT
              " | " TEXT_IMPORT_NAME "\n" TITLE_ERROR " | " TEXT_ERROR_IMPORTING " nosuch.lvl\n");
    EXPECT_NE(last_err().find(TEXT_ERROR_IMPORTING " nosuch.lvl: " + path("nosuch.lvl") +
                              ": opening: No such file or directory"),
              std::string::npos)
        << last_err();
    EXPECT_NE(last_err().find("dialog " TITLE_ERROR " | " TEXT_ERROR_IMPORTING " nosuch.lvl | "),
              std::string::npos)
        << "the box has the reason line\n"
        << last_err();
    ASSERT_EQ(restore_undo(*level_file), 1);
    EXPECT_EQ(level_file->planes[0].cells[1], old_cell) << "the press is still the step taken back";
}

TEST_F(Commands, ExportThatCannotBeWrittenSaysSo) {
    make_file("test.rtl");
    ASSERT_EQ(open_command("test.rtl"), 1);
    export_path = path("missing") + "/";
    enter();
    enter();
    EXPECT_EQ(heads(dialogs([] { export_command(); })), TITLE_TEXT_INPUT
              " | " TEXT_EXPORT_NAME "\n" TITLE_ERROR " | " TEXT_ERROR_EXPORTING " level000.lvl\n");
    EXPECT_NE(last_err().find(TEXT_ERROR_EXPORTING " level000.lvl: " + path("missing") +
                              "/level000.lvl: creating the temporary file: No such file or directory"),
              std::string::npos)
        << last_err();
    EXPECT_NE(last_err().find("dialog " TITLE_ERROR " | " TEXT_ERROR_EXPORTING " level000.lvl | "),
              std::string::npos)
        << "the box has the reason line\n"
        << last_err();
}

// An I/O hook that returns the error number a step should fail with, or 0 to let it go on. It
// fails just the creation of level 0's swap file, so opening, reading and other files work as
// usual.
int swap_create_fails(IoStep step, const char* name) {
    const std::string n = name;
    const std::string tail = "level000.sav";
    // Compares the end of the name, so it matches with or without a folder in front. The length is
    // tested first because the subtraction would wrap round for a name shorter than the tail.
    const bool swap = n.size() >= tail.size() && n.compare(n.size() - tail.size(), tail.size(), tail) == 0;
    return step == IoStep::Create && swap ? ENOSPC : 0;
}

// A level whose changes cannot be written to its swap file is not taken for a level that
// cannot be entered: the failure is named with its reason, the level stays with its
// changes, and a PgUp or PgDn walk ends there instead of walking on.
TEST_F(Commands, ASwitchThatCannotWriteItsSwapFileSaysSoAndStays) {
    make_file("test.rtl");
    ASSERT_EQ(open_command("test.rtl"), 1);
    write_cell(4, 4, DOOR, PLANE_WALL);
    set_io_hook(swap_create_fails);
    struct Unhook {
        ~Unhook() { set_io_hook(nullptr); }
    } unhook;
    const std::string reason =
        path("level000.sav") + ": creating the temporary file: No space left on device";
    const struct {
        const char* what;
        int (*step)();
    } moves[] = {
        {"PgUp", [] { return next_level(); }},
        {"PgDn", [] { return previous_level(); }},
        {"Goto 3", [] { return goto_level(3); }},
    };
    for (const auto& m : moves) {
        enter();
        EXPECT_EQ(heads(dialogs([&] { EXPECT_EQ(m.step(), 0) << m.what; })),
                  TITLE_ERROR " | " TEXT_ERROR_WRITING " level000.sav\n")
            << m.what;
        EXPECT_NE(last_err().find("dialog " TITLE_ERROR " | " TEXT_ERROR_WRITING " level000.sav | "),
                  std::string::npos)
            << m.what << ": the box has the reason line";
        EXPECT_NE(last_err().find(TEXT_ERROR_WRITING " level000.sav: " + reason + "\n"), std::string::npos)
            << m.what << "\n"
            << last_err();
        EXPECT_EQ(level_file->current_level, 0u) << m.what;
        EXPECT_EQ(map_view.level_number, 0) << m.what;
        EXPECT_EQ(level_file->level_state[0].modified, 1u) << m.what;
        EXPECT_EQ(level_file->planes[0].cells[4 * MAP_SIDE + 4], DOOR) << m.what;
    }
    set_io_hook(nullptr);
    ASSERT_EQ(next_level(), 1);
    EXPECT_EQ(map_view.level_number, 3) << "once the swap file can be written the walk goes on";
    EXPECT_TRUE(std::filesystem::exists(path("level000.sav")));
}

// Removals made to fail: the names ending in `removal_fails_for` (none when empty).
std::vector<std::string> removal_fails_for;
int removal_fails(IoStep step, const char* name) {
    if (step != IoStep::Remove) return 0;
    const std::string n = name;
    for (const std::string& tail : removal_fails_for)
        if (n.size() >= tail.size() && n.compare(n.size() - tail.size(), tail.size(), tail) == 0)
            return EBUSY;
    return 0;
}
struct RemovalFails {
    explicit RemovalFails(std::vector<std::string> tails) {
        removal_fails_for = std::move(tails);
        set_io_hook(removal_fails);
    }
    ~RemovalFails() {
        set_io_hook(nullptr);
        removal_fails_for.clear();
    }
};

// A journal whose removal after a save failed was silent, and later runs neither offered
// nor removed it: the failure is named, the save's swap files stay with the journal, and
// the next open of the file finds both matching the saved file and removes them. A
// journal whose swap files are gone is spent and goes at the next open too.
TEST_F(Commands, AJournalThatCannotBeRemovedAfterASaveIsReportedAndGoesAtTheNextOpen) {
    make_file("test.rtl");
    ASSERT_EQ(open_command("test.rtl"), 1);
    write_cell(4, 4, DOOR, PLANE_WALL);
    Bytes journal;
    {
        const RemovalFails fails({"plandex.jnl"});
        enter();
        enter();
        EXPECT_EQ(heads(dialogs([] { EXPECT_EQ(save_command(0), 1); })), TITLE_ERROR
                  " | " TEXT_ERROR_REMOVING " plandex.jnl\n" TITLE_MESSAGE " | File test.rtl Saved\n");
        EXPECT_NE(
            last_err().find(TEXT_ERROR_REMOVING " plandex.jnl: " + path("plandex.jnl") + ": removing: "),
            std::string::npos)
            << last_err();
        ASSERT_TRUE(std::filesystem::exists(path("plandex.jnl")));
        EXPECT_TRUE(std::filesystem::exists(path("level000.sav"))) << "kept with the journal";
        journal = file_bytes(path("plandex.jnl"));
    }
    close_command();
    // The next start: nothing is offered, journal and swap file go.
    EXPECT_EQ(dialogs([] { EXPECT_EQ(open_command("test.rtl"), 1); }), "");
    EXPECT_FALSE(std::filesystem::exists(path("plandex.jnl")));
    EXPECT_FALSE(std::filesystem::exists(path("level000.sav")));
    close_command();
    // A spent journal: its swap files are gone.
    std::ofstream(path("plandex.jnl"), std::ios::binary)
        .write(reinterpret_cast<const char*>(journal.data()), std::streamsize(journal.size()));
    EXPECT_EQ(dialogs([] { EXPECT_EQ(open_command("test.rtl"), 1); }), "");
    EXPECT_FALSE(std::filesystem::exists(path("plandex.jnl"))) << "spent, removed";
    close_command();
}

// Swap and lock files that could not be removed at the close were passed over in silence.
TEST_F(Commands, SwapAndLockFilesThatCannotBeRemovedAtTheCloseAreReported) {
    make_file("test.rtl");
    ASSERT_EQ(open_command("test.rtl"), 1);
    write_cell(4, 4, DOOR, PLANE_WALL);
    ASSERT_EQ(next_level(), 1);
    ASSERT_TRUE(std::filesystem::exists(path("level000.sav")));
    ASSERT_TRUE(std::filesystem::exists(path(".test.rtl.plandex-lock")));
    {
        const RemovalFails fails({".sav", ".plandex-lock"});
        for (int i = 0; i < 3; ++i) enter();
        EXPECT_EQ(heads(dialogs([] { close_command(); })),
                  TITLE_ERROR " | " TEXT_ERROR_REMOVING " a swap file\n" TITLE_ERROR " | " TEXT_ERROR_REMOVING
                              " a lock file\n" TITLE_ERROR " | " TEXT_ERROR_REMOVING " a lock file\n");
        EXPECT_NE(last_err().find(path("level000.sav") + ": removing: Device or resource busy"),
                  std::string::npos)
            << last_err();
        EXPECT_NE(last_err().find(path(".test.rtl.plandex-lock") + ": removing: Device or resource busy"),
                  std::string::npos)
            << last_err();
    }
    EXPECT_EQ(open_file(), nullptr);
}

// Opening a file that is not there made its lock file beside it first.
TEST_F(Commands, AFileThatIsNotThereGetsNoLockFile) {
    Failure why;
    EXPECT_EQ(recovery_hold_file("missing.rtl", &why), 1);
    EXPECT_FALSE(std::filesystem::exists(path(".missing.rtl.plandex-lock")));
    recovery_close();
    enter();
    EXPECT_EQ(heads(dialogs([] { EXPECT_EQ(open_command("missing.rtl"), 0); })),
              TITLE_ERROR " | " TEXT_ERROR_OPENING " missing.rtl\n");
    EXPECT_FALSE(std::filesystem::exists(path(".missing.rtl.plandex-lock")));
}

// A used level that cannot be read is named with the reason, not called unused. (The
// file opened stays open: cut short in place by another program, it lacks the level.)
TEST_F(Commands, GotoAUsedLevelThatCannotBeReadSaysWhichAndWhy) {
    make_file("test.rtl");
    ASSERT_EQ(open_command("test.rtl"), 1);
    ASSERT_EQ(::truncate(path("test.rtl").c_str(), off_t(DIRECTORY_END)), 0);
    enter();
    EXPECT_EQ(heads(dialogs([] { EXPECT_EQ(goto_level(3), 0); })),
              TITLE_ERROR " | " TEXT_ERROR_READING " Level 3\n");
    EXPECT_NE(
        last_err().find(TEXT_ERROR_READING " Level 3: " + path("test.rtl") + ": reading level 3: plane 0: "),
        std::string::npos)
        << last_err();
    EXPECT_EQ(level_file->current_level, 0u);
    EXPECT_EQ(map_view.level_number, 0);
    enter();
    EXPECT_EQ(heads(dialogs([] { EXPECT_EQ(goto_level(7), 0); })),
              "Goto Level | Editing of an unused Level not Enabled\n")
        << "an empty slot keeps its box";
}

// An export never replaces the open level file, by whatever name it is reached, nor the
// file last saved: their other levels would be gone. Other files are replaced as ever.
TEST_F(Commands, AnExportOverTheOpenFileIsRefused) {
    make_file("test.rtl");
    ASSERT_EQ(open_command("test.rtl"), 1);
    write_cell(4, 4, DOOR, PLANE_WALL);
    answer("saved.rtl");
    enter();
    ASSERT_EQ(save_command(1), 1);
    const Bytes open_bytes = file_bytes(path("test.rtl"));
    const Bytes saved_bytes = file_bytes(path("saved.rtl"));
    std::filesystem::create_directory(path("sub"));
    std::filesystem::create_symlink(path("test.rtl"), path("sub/link.rtl"));
    for (const char* name : {"test.rtl", "./test.rtl", "sub/../test.rtl", "sub/link.rtl", "saved.rtl"}) {
        answer(name);
        enter();
        EXPECT_EQ(heads(dialogs([] { export_command(); })),
                  std::string(TITLE_TEXT_INPUT " | " TEXT_EXPORT_NAME "\n" TITLE_ERROR
                                               " | " TEXT_ERROR_EXPORTING " ") +
                      name + "\n")
            << name;
        EXPECT_NE(last_err().find("whose other levels would be lost"), std::string::npos) << last_err();
        EXPECT_EQ(file_bytes(path("test.rtl")), open_bytes) << name;
        EXPECT_EQ(file_bytes(path("saved.rtl")), saved_bytes) << name;
    }
    std::ofstream(path("other.lvl"), std::ios::binary) << "old";
    answer("other.lvl");
    EXPECT_EQ(dialogs([] { export_command(); }), TITLE_TEXT_INPUT " | " TEXT_EXPORT_NAME "\n");
    EXPECT_GT(file_bytes(path("other.lvl")).size(), 100u) << "any other file is replaced";
    enter();
    EXPECT_EQ(dialogs([] { EXPECT_EQ(save_command(0), 1); }), TITLE_MESSAGE " | File test.rtl Saved\n");
    MapPlane planes[PLANE_COUNT];
    ASSERT_TRUE(level_of("test.rtl", 3, planes)) << "every level is still there";
    EXPECT_EQ(planes[1].cells[2 * MAP_SIDE + 7], GUARD);
}

// The name prompts hold a path longer than their box: Save As and the save question
// start from the whole name, and Enter saves under it, never under a cut one.
TEST_F(Commands, ALongPathIsSavedWholeNeverCut) {
    const std::string folder = path(std::string(150, 'f'));
    std::filesystem::create_directory(folder);
    const std::string name = folder + "/test.rtl";
    make_file(name.c_str());
    ASSERT_EQ(open_command(name.c_str()), 1);
    write_cell(4, 4, DOOR, PLANE_WALL);
    const Bytes before = file_bytes(name);
    enter();  // Enter on the untouched prompt
    enter();
    EXPECT_EQ(heads(dialogs([] { EXPECT_EQ(save_command(1), 1); })),
              TITLE_TEXT_INPUT " | " TEXT_SAVE_AS_NAME "\n" TITLE_MESSAGE " | File ..." +
                  name.substr(name.size() - 97) + " Saved\n")
        << "the box keeps the end of a long name";
    EXPECT_NE(file_bytes(name), before) << "saved under the whole name";
    EXPECT_TRUE(std::filesystem::exists(folder + "/test.bak"));
    MapPlane planes[PLANE_COUNT];
    ASSERT_TRUE(level_of(name, 0, planes));
    EXPECT_EQ(planes[0].cells[4 * MAP_SIDE + 4], DOOR);
    // Typed past the field's width, the end of a long name is kept as well.
    const std::string typed = folder + "/" + std::string(60, 'n') + ".rtl";
    answer(typed);
    enter();
    EXPECT_EQ(save_command(1), 1);
    EXPECT_TRUE(std::filesystem::exists(typed));
}

// No control character reaches a file name through a name prompt: Tab, Ctrl+D and
// Escape-like codes type nothing, and a name that holds one another way is refused.
TEST_F(Commands, NamePromptsTakeNoControlCharacters) {
    make_file("test.rtl");
    ASSERT_EQ(open_command("test.rtl"), 1);
    for (int k : {int('a'), int(gfx::KEY_TAB), 4, 11, 0x1c, 127, int('.'), int('l'), int('v'), int('l')})
        key(k);
    enter();
    EXPECT_EQ(dialogs([] { export_command(); }), TITLE_TEXT_INPUT " | " TEXT_EXPORT_NAME "\n");
    EXPECT_TRUE(std::filesystem::exists(path("a.lvl")));
    for (int k : {int('b'), 9, 1, int('.'), int('r'), int('t'), int('l')}) key(k);
    enter();
    enter();
    EXPECT_EQ(dialogs([] { EXPECT_EQ(save_command(1), 1); }),
              TITLE_TEXT_INPUT " | " TEXT_SAVE_AS_NAME "\n" TITLE_MESSAGE " | File b.rtl Saved\n");
    for (const auto& e : std::filesystem::directory_iterator(dir_))
        EXPECT_FALSE(has_control(e.path().filename().string())) << e.path();
    // A name that arrives with a control character (given on a command line, pasted) is
    // refused with a box and writes nothing.
    level_file->given_name = "bad\tname.rtl";
    enter();
    EXPECT_EQ(heads(dialogs([] { EXPECT_EQ(save_command(0), 0); })),
              TITLE_ERROR " | A file name cannot hold control characters\n");
    EXPECT_NE(last_err().find("bad\\x09name.rtl"), std::string::npos) << last_err();
    EXPECT_FALSE(std::filesystem::exists(path("bad\tname.rtl")));
}

TEST_F(Commands, GotoAnUnusedLevelIsRefusedWithItsBox) {
    make_file("test.rtl");
    ASSERT_EQ(open_command("test.rtl"), 1);
    // An unused slot, 100 and a negative number get the same box. The number must be checked
    // before it is used as an index into the directory, which -1 would reach outside of.
    for (int n : {7, 100, -1}) {
        enter();
        EXPECT_EQ(
            dialogs([n] { EXPECT_EQ(goto_level(n), 0); }),
            "Goto Level | Editing of an unused Level not Enabled | Ctrl+T or Pref > edit Unused allows it\n")
            << n;
    }
    EXPECT_EQ(level_file->current_level, 0u);
    EXPECT_EQ(map_view.level_number, 0);
    EXPECT_EQ(goto_level(5), 1);
    EXPECT_EQ(map_view.level_number, 5);
    // The panel shows the number right-aligned in three places, so level 5 has two spaces before
    // it.
    EXPECT_STREQ(level_panel->texts[LEVEL_NUMBER_ROW], "  5");
}

TEST_F(Commands, CopyOnThreePasteOnEight) {
    make_file("test.rtl");
    ASSERT_EQ(open_command("test.rtl"), 1);
    map_view.edit_unused = 2;
    ASSERT_EQ(goto_level(3), 1);
    copy_level(*level_file);
    // Switched on by hand so that the 0 after goto_level() can only come from the level change.
    set_menu_enabled(COMMAND_UNDO, 1);
    ASSERT_EQ(goto_level(8), 1);
    EXPECT_EQ(enabled(COMMAND_UNDO), 0) << "the level change disables it";
    // The copied level outlasts the change of level. Pasting marks slot 8 as used and modified,
    // and without both the save would have no reason to write it.
    paste_level(*level_file);
    EXPECT_EQ(level_file->level_state[8].modified, 1u);
    EXPECT_EQ(level_file->directory[8].used, 1u);
    EXPECT_EQ(unsaved_changes(), 1);
    enter();
    ASSERT_EQ(save_command(0), 1);
    MapPlane planes[PLANE_COUNT];
    ASSERT_TRUE(level_of("test.rtl", 8, planes));
    EXPECT_EQ(planes[1].cells[2 * MAP_SIDE + 7], GUARD);
    EXPECT_EQ(planes[0].cells[5], DOOR);
}

TEST_F(Commands, CloseTakesTheNoFileStatesAndRemovesItsSwapFilesAndLock) {
    make_file("test.rtl");
    ASSERT_EQ(open_command("test.rtl"), 1);
    write_cell(4, 4, DOOR, PLANE_WALL);
    // Leaving level 0 with a change writes its swap file, so the close has something to remove.
    ASSERT_EQ(select_level(3), 1);
    ASSERT_TRUE(std::filesystem::exists(path("level000.sav")));
    std::span<const uint16_t> counts;
    // Level 0 is no longer current, yet its counts are there and include the door just written.
    // Level 5 has never been visited and gives 0. The span only refers to the numbers and does not
    // own them, so it is read before the close.
    EXPECT_EQ(level_counts(0, counts), 1);
    EXPECT_EQ(counts.size(), 512u);
    EXPECT_EQ(counts[DOOR], 1);
    EXPECT_EQ(level_counts(5, counts), 0);
    // The view shows something before the close and nothing after.
    EXPECT_EQ(in_cell(0, 0, 3, 1, 1), WALL_COLOUR);
    // No key is queued: the close itself asks nothing and drops the change. Asking first is left
    // to save_changes_question().
    close_command();
    EXPECT_FALSE(level_file);
    EXPECT_EQ(open_file(), nullptr);
    EXPECT_EQ(in_cell(0, 0, 3, 1, 1), 0);
    EXPECT_STREQ(level_panel->texts[LEVEL_NAME_ROW], " ");
    EXPECT_STREQ(level_panel->texts[LEVEL_NUMBER_ROW], " ");
    EXPECT_STREQ(menu_item(COMMAND_FILE_NAME)->text, "file not open");
    EXPECT_EQ(enabled(COMMAND_FILE_OPEN), 1);
    for (int c :
         {COMMAND_FILE_CLOSE, COMMAND_FILE_SAVE, COMMAND_FILE_SAVE_AS, COMMAND_IMPORT, COMMAND_EXPORT,
          COMMAND_NAME_LEVEL, COMMAND_COPY_LEVEL, COMMAND_NEW_LEVEL, COMMAND_UNDO, COMMAND_PASTE_LEVEL,
          COMMAND_EXCHANGE_LEVEL, COMMAND_TOOL_EDIT, COMMAND_TOOL_FILL, COMMAND_TOOL_ZOOM})
        EXPECT_EQ(enabled(c), 0) << c;
    EXPECT_EQ(enabled(COMMAND_GAME_PATH), 1);
    EXPECT_EQ(enabled(COMMAND_TEMP_PATH), 1);
    // The user chose to drop the changes: nothing is left to recover from.
    EXPECT_FALSE(std::filesystem::exists(path("level000.sav")));
    EXPECT_FALSE(std::filesystem::exists(path(".test.rtl.plandex-lock")));
    EXPECT_EQ(unsaved_changes(), 0);
    EXPECT_EQ(level_counts(0, counts), 0);
    // With no file open the commands do nothing and open no dialog.
    EXPECT_EQ(dialogs([] {
                  EXPECT_EQ(save_command(0), 0);
                  export_command();
                  import_command();
                  name_command();
                  close_command();
              }),
              "");
    // The change went with the image: the level file is as it was.
    ASSERT_EQ(open_command("test.rtl"), 1);
    EXPECT_EQ(level_file->planes[0].cells[4 * MAP_SIDE + 4], 0);
}

TEST_F(Commands, OpenAsksForTheNameStartingFromTheGamesFile) {
    make_file("velkrin.rtl");
    enter();
    EXPECT_EQ(dialogs([] { EXPECT_EQ(open_command(nullptr), 1); }),
              TITLE_TEXT_INPUT " | " TEXT_OPEN_NAME "\n");
    EXPECT_EQ(level_file->given_name, "velkrin.rtl");
    EXPECT_STREQ(menu_item(COMMAND_FILE_NAME)->text, "velkrin.rtl");
    close_command();
    answer("nosuch.rtl");
    enter();
    EXPECT_EQ(heads(dialogs([] { EXPECT_EQ(open_command(nullptr), 0); })), TITLE_TEXT_INPUT
              " | " TEXT_OPEN_NAME "\n" TITLE_ERROR " | " TEXT_ERROR_OPENING " nosuch.rtl\n");
    EXPECT_NE(
        last_err().find(TEXT_ERROR_OPENING " nosuch.rtl: " + path("nosuch.rtl") + ": opening: No such file"),
        std::string::npos)
        << last_err();
    EXPECT_STREQ(menu_item(COMMAND_FILE_NAME)->text, "file not open");
}

// Every entry of the file-open and no-file columns: after an open, after a failed open
// and after a close.
TEST_F(Commands, EveryEntryTakesItsColumnAfterOpenAndAfterClose) {
    make_file("test.rtl");
    struct Entry {
        int command;
        int open;  // its flag with a file open; the no-file flag is in `closed`
        int closed;
    };
    const Entry entries[] = {
        {COMMAND_FILE_OPEN, 0, 1},    {COMMAND_FILE_CLOSE, 1, 0},     {COMMAND_FILE_SAVE, 1, 0},
        {COMMAND_FILE_SAVE_AS, 1, 0}, {COMMAND_IMPORT, 1, 0},         {COMMAND_EXPORT, 1, 0},
        {COMMAND_UNDO, 0, 0},         {COMMAND_COPY, 0, 0},           {COMMAND_PASTE, 0, 0},
        {COMMAND_NAME_LEVEL, 1, 0},   {COMMAND_COPY_LEVEL, 1, 0},     {COMMAND_NEW_LEVEL, 1, 0},
        {COMMAND_PASTE_LEVEL, 0, 0},  {COMMAND_EXCHANGE_LEVEL, 0, 0}, {COMMAND_TOOL_EDIT, 1, 0},
        {COMMAND_TOOL_FILL, 1, 0},    {COMMAND_TOOL_ZOOM, 1, 0},      {COMMAND_TOOL_SELECT, 1, 0},
        {COMMAND_TEMP_PATH, 0, 1},    {COMMAND_GAME_PATH, 0, 1},
    };
    const struct {
        int button, open, closed;
    } buttons[] = {
        {BAR_EDIT, 1, 0}, {BAR_ZOOM, 1, 0}, {BAR_FILL, 1, 0}, {BAR_GOTO, 1, 0}, {BAR_SELECT, 1, 0}};
    // Checks one column in the menu, the tool bar, the panels and the file name entry together.
    // The ASSERT for a missing panel leaves just this lambda, so the test goes on to its next
    // step.
    const auto expect_column = [&](bool open, const char* when) {
        for (const Entry& e : entries)
            EXPECT_EQ(enabled(e.command), open ? e.open : e.closed) << when << ": command " << e.command;
        for (const auto& b : buttons)
            EXPECT_EQ(button_enabled(b.button), open ? b.open : b.closed) << when << ": button " << b.button;
        for (ValueFieldPanel* p : {level_panel.get(), code_panel.get(), description_panel.get()}) {
            ASSERT_NE(p, nullptr);
            EXPECT_EQ(p->shown, open ? 1 : 0) << when;
        }
        EXPECT_STREQ(menu_item(COMMAND_FILE_NAME)->text, open ? "test.rtl" : "file not open") << when;
    };
    // Whatever an earlier file left switched on is switched back.
    for (const Entry& e : entries) set_menu_enabled(e.command, 1 - e.open);
    set_button_enabled(BAR_ALL, 0);
    set_button_enabled(BAR_SELECT, 1);
    // Each menu entry starts at the opposite of its file-open flag, so the open has to set every
    // one. COMMAND_FILE_OPEN, for example, stands at 1 here and must come out as 0.
    ASSERT_EQ(open_command("test.rtl"), 1);
    expect_column(true, "after open");
    // Leaves a copied level behind and switches on the entries that depend on one. The close has
    // to switch them off, and the second open must keep them off although a level was copied
    // before.
    copy_level(*level_file);
    set_menu_enabled(COMMAND_PASTE_LEVEL, 1);
    set_menu_enabled(COMMAND_EXCHANGE_LEVEL, 1);
    set_menu_enabled(COMMAND_UNDO, 1);
    close_command();
    expect_column(false, "after close");
    ASSERT_EQ(open_command("test.rtl"), 1);
    expect_column(true, "after a second open");
    close_command();
    enter();
    ASSERT_EQ(open_command("nosuch.rtl"), 0);
    expect_column(false, "after a failed open");
}

// The save question at quit and close comes for a rename alone, and its Yes saves the name.
TEST_F(Commands, ARenameAloneAsksAtQuitAndItsYesSavesTheName) {
    make_file("test.rtl");
    ASSERT_EQ(open_command("test.rtl"), 1);
    EXPECT_EQ(save_changes_question(), 2) << "nothing to ask about yet";
    answer("Renamed");
    name_command();
    ASSERT_EQ(any_modified(*level_file), 0u) << "no level is modified";
    escape();
    EXPECT_EQ(dialogs([] { EXPECT_EQ(save_changes_question(), 3); }),
              TITLE_QUESTION " | " TEXT_SAVE_CHANGES "\n");
    enter();  // Yes
    enter();  // the name as offered
    enter();  // the saved box
    EXPECT_EQ(dialogs([] { EXPECT_EQ(save_changes_question(), 1); }),
              TITLE_QUESTION " | " TEXT_SAVE_CHANGES "\n" TITLE_TEXT_INPUT " | " TEXT_SAVE_AS_NAME
                             "\n" TITLE_MESSAGE " | File test.rtl Saved\n");
    EXPECT_EQ(saved_name("test.rtl", 0), "Renamed");
    EXPECT_EQ(save_changes_question(), 2) << "saved: nothing to ask about";
}

}  // namespace
