#include "app/entry.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "app/command_line.h"
#include "app/working_folder.h"

#include "shell/command_table.h"
#include "shell/cursors.h"
#include "shell/key_binding.h"
#include "shell/input_state.h"
#include "shell/user_settings.h"
#include "ui/settings_notice.h"
#include "app/preferences.h"
#include "app/screen_setup.h"
#include "gfx/event.h"
#include "gfx/key_codes.h"
#include "gfx/mode.h"
#include "gfx/text_screen.h"
#include "level/level_file.h"
#include "level/open_file.h"
#include "level/paths.h"
#include "editor/about_box.h"
#include "editor/level_commands.h"
#include "editor/file_drop.h"
#include "editor/map_editor.h"
#include "editor/play_command.h"
#include "editor/problems_window.h"
#include "editor/recovery.h"
#include "editor/script_command.h"
#include "editor/status_panels.h"
#include "editor/tool_bar.h"
#include "pick/pick_window.h"
#include "resources/wad_viewer.h"
#include "ui/dialog_boxes.h"
#include "resources/colour_table.h"
#include "ui/menu_bar.h"
#include "ui/menu_items.h"

namespace {

int quit = 0;
// The developer's tests (T, F2, F3) answer only with PLANDEX_DEBUG=1, never to a stray key.
bool developer_tests = false;
// Switching WAD mode on opens the picture view once, not on every pass.
int wad_latch = 0;

// The dialog test's values, kept from one run of the test to the next.
char test_text[21] = "This is a test!";
char test_hex_text[5] = "ABCD";
int test_number = 309;
int test_height = 0;

// Five dialogs in a row; a cancelled one only skips its own confirmation.
void run_dialog_test() {
    char message[128];
    run_input_dialog(0, test_text, 20, "Enter Anything you want!", "****  Input  ****");
    message_box(test_text);
    input_hex_text(test_hex_text, 4, "Please enter HEX value for location.");
    message_box(test_hex_text);
    if (input_hex(&test_number, 4, "Please enter LHV HEX value.")) {
        std::snprintf(message, sizeof message, "HEX Value = %x, Int Val =  %d",
                      static_cast<unsigned>(test_number), test_number);
        message_box(message);
    }
    if (input_decimal(&test_number, 4, "Please enter LHV Int value.")) {
        std::snprintf(message, sizeof message, "HEX Value = %x, Int Val =  %d",
                      static_cast<unsigned>(test_number), test_number);
        message_box(message);
    }
    if (input_decimal_range(&test_height, -1, 2001, "Please Enter GAD Height between -1 and 2001 feet.")) {
        std::snprintf(message, sizeof message, "GAD height set to %d feet.", test_height);
        message_box(message);
    }
}

using LoopKey = void (*)();
// The keys the main loop takes at the end of a pass, wherever the pointer is.
const KeyBinding<LoopKey> main_loop_keys[] = {
    {gfx::KEY_F9, [] { play_command(); }},
};
// The developer's tests.
const KeyBinding<LoopKey> developer_keys[] = {
    {'T', run_dialog_test},
    {'t', run_dialog_test},
    {gfx::KEY_F2, [] { select_cursor(11); }},
    {gfx::KEY_F3, [] { select_cursor(10); }},
};

// One pass: one event, offered to every handler in their fixed order. Handlers of the
// subsystems that are not built yet are absent here, not faked.
void main_loop_pass() {
    input->poll();
    // A handler's modal loop (a menu, a dialog) leaves its own last event in input; the
    // keys of this loop answer only to the event the pass began with.
    const gfx::Event taken = input->event;
    const bool typed_over_pick_list = pick_takes_key(*input);
    poll_status_panels(*input);

    // A window close request arrives as " eXit " and takes the tool bar's quit path.
    if (bar_wants_event(*input)) handle_bar_event(*input);
    if (editor_mode & MODE_QUIT) quit = 1;
    if (wants_event(*input)) handle_event(*input);
    if (editor_mode & MODE_WAD) {
        if (!wad_latch) {
            wad_latch = 1;
            show_wad_graphic("UNKNOWN?");
        }
    } else {
        wad_latch = 0;
    }

    // A chosen item becomes the command of input, for the steps after this one.
    if (menu_bar_hit(*input)) handle_menu(*input);
    run_pending_command(*input, CommandStage::About);

    handle_preference_command(*input);

    // The pick file commands of the File menu are carried out inside pick_poll. The
    // problems list takes the pick window's column while it is open.
    if (problems_open()) problems_poll(*input);
    if (!problems_open() && pick_poll(*input)) pick_event(*input);

    const LevelFile* open = open_file();
    gfx::set_window_title(open ? window_title_text(open->given_name, unsaved_changes() != 0) : "Plandex");

    if (taken.flags == gfx::EV_KEY && developer_tests && !typed_over_pick_list)
        if (const auto* b = find_key(developer_keys, taken.key)) b->action();
    if (taken.flags == gfx::EV_KEY)
        if (const auto* b = find_key(main_loop_keys, taken.key)) b->action();
    std::string dropped;
    if (gfx::take_dropped_file(&dropped)) open_dropped_file(dropped);
    play_command_pass();

    recovery_pass(*input);
    // Last, so that the list and the count follow every change of this pass.
    problems_pass();
}

}  // namespace

std::vector<ListedKey> main_loop_key_codes() { return listed_keys(main_loop_keys); }

std::string window_title_text(const std::string& file_name, bool unsaved) {
    if (file_name.empty()) return "Plandex";
    const size_t slash = file_name.rfind('/');
    const std::string base = slash == std::string::npos ? file_name : file_name.substr(slash + 1);
    return "Plandex - " + base + (unsaved ? " *" : "");
}

int plandex_main(int argc, char** argv) {
    // Under a file-size limit the kernel would kill the program in the middle of a save;
    // ignored, the write fails instead and the save says why, the old file kept.
    std::signal(SIGXFSZ, SIG_IGN);
    CommandLine cl = parse_command_line(argc, argv);
    switch (cl.action) {
        case CommandAction::Help: std::fputs(help_text().c_str(), stdout); return EXIT_QUIT;
        case CommandAction::Version: std::fputs(version_text().c_str(), stdout); return EXIT_QUIT;
        case CommandAction::Bad:
            std::fprintf(stderr,
                         "plandex: %s\nUsage: plandex [--mode N] [LEVEL_FILE]  (plandex --help tells more)\n",
                         cl.error.c_str());
            return EXIT_BAD_COMMAND;
        case CommandAction::Run: break;
    }
    if (!enter_working_folder(&cl.level_file)) return EXIT_FATAL;
    // The installed examples are offered by " Run script " wherever the editor works.
    if (const std::string data = installed_data_dir(); !data.empty())
        set_example_scripts_folder(data + "/scripts/");
    if (!gfx::open_display()) return EXIT_FATAL;

    const char* debug = std::getenv("PLANDEX_DEBUG");
    developer_tests = debug && std::strcmp(debug, "1") == 0;
    set_default_preferences();
    work_path = "./";
    build_menu_items();
    // Before the screen exists the box cannot show; the console says it instead.
    if (!read_preferences()) gfx::text_print("No plandex.ini file found\n");

    {
        Failure why;
        // Said in a box once the screen is there.
        read_user_settings(&user_settings, &why);
        if (MenuItem* links = menu_item(COMMAND_DISPLAY_LINKS))
            links->check = user_settings.show_links ? 2 : 1;
    }
    const int screen_ok = init_screen(cl.mode);

    gfx::set_default_cursor_colours(69, 48);
    gfx::set_cursor_mode(gfx::CURSOR_NORMAL);

    gfx::set_context(nullptr);
    screen_context = gfx::create_subcontext(0, 0, gfx::screen_width(), gfx::screen_height(), nullptr);

    auto* state = new InputState;
    input = state;

    build_pick_lists();

    build_cursors(ColourTable);
    select_cursor(6);

    // A file that cannot be opened is reported there; the editor runs on without one.
    if (screen_ok) {
        tell_unread_settings();
        open_command(cl.level_file.c_str());
    }

    if (!screen_ok) {
        gfx::text_print("**** Error initializing \n");
    } else {
        quit = 0;
        while (!quit) main_loop_pass();
        // A quit the user chose: nothing is left to recover.
        recovery_close();
    }

    gfx::set_mode(gfx::MODE_TEXT);
    gfx::text_print("\n\n\n\n");
    destroy_menu_bar();
    destroy_pick_window();
    input = nullptr;
    delete state;
    gfx::destroy_context(screen_context);
    screen_context = nullptr;
    gfx::close_display();
    return screen_ok ? EXIT_QUIT : EXIT_FATAL;
}
