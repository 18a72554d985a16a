#include "editor/script_command.h"

#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>

#include "editor/level_commands.h"
#include "editor/popup_style.h"
#include "editor/region_clipboard.h"
#include "editor/selection.h"
#include "gfx/draw.h"
#include "gfx/event.h"
#include "gfx/context.h"
#include "gfx/font.h"
#include "gfx/key_codes.h"
#include "level/level_edit.h"
#include "level/level_file.h"
#include "level/open_file.h"
#include "mapview/map_view.h"
#include "script/script_engine.h"
#include "shell/command_table.h"
#include "shell/commands.h"
#include "shell/input_state.h"
#include "shell/screen_globals.h"
#include "ui/beep.h"
#include "ui/dialog_boxes.h"
#include "ui/file_choices.h"
#include "ui/help_viewer.h"
#include "ui/menu_items.h"
#include "ui/window.h"

namespace {

std::string examples_folder;
std::string last_typed;  // the prompt starts from the script run last

// Output kept for the window: a script that prints without end does not fill memory.
constexpr std::size_t OUTPUT_LINE_LIMIT = 10000;
// How often a running script looks at the queue for Escape.
constexpr auto POLL_EVERY = std::chrono::milliseconds(20);
// Events that arrive while a script runs wait for the editor, up to this many.
constexpr std::size_t KEPT_EVENT_LIMIT = 256;

bool is_regular(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool ends_with_lua(const std::string& name) {
    return name.size() > 4 && name.compare(name.size() - 4, 4, ".lua") == 0;
}

// The ".lua" names of the script folders, for the prompt's list before the working folder's.
std::vector<std::string> folder_script_names() {
    std::vector<std::string> names;
    for (const std::string& folder : script_folders()) {
        DIR* d = opendir(folder.c_str());
        if (!d) continue;
        std::vector<std::string> here;
        for (int read = 0; read < 10000; ++read) {
            const dirent* e = readdir(d);
            if (!e) break;
            const std::string name = e->d_name;
            if (name[0] != '.' && ends_with_lua(name) && is_regular(folder + name)) here.push_back(name);
        }
        closedir(d);
        std::sort(here.begin(), here.end());
        for (const std::string& n : here)
            if (std::find(names.begin(), names.end(), n) == names.end()) names.push_back(n);
    }
    return names;
}

// The typed text's words: the script's name, then its arguments.
std::vector<std::string> words_of(const std::string& typed) {
    std::vector<std::string> words;
    std::size_t i = 0;
    while (i < typed.size()) {
        while (i < typed.size() && typed[i] == ' ') ++i;
        const std::size_t start = i;
        while (i < typed.size() && typed[i] != ' ') ++i;
        if (i > start) words.push_back(typed.substr(start, i - start));
    }
    return words;
}

std::string base_name(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// A running script's look at the queue: Escape or a window close request stops it (the
// request stays for the editor); other events are kept for afterwards. A script that runs
// longer than a look says so in a box over the map until it ends.
struct RunWatch {
    std::string name;
    std::chrono::steady_clock::time_point last = std::chrono::steady_clock::now();
    std::vector<gfx::Event> kept;
    std::unique_ptr<Window> notice;
    bool quit_asked = false;  // stopped by a window close request, left for the editor

    bool should_stop() {
        const auto now = std::chrono::steady_clock::now();
        if (now - last < POLL_EVERY) return false;
        last = now;
        if (!notice) show_notice();
        if (gfx::take_quit_request()) {
            gfx::request_quit();
            quit_asked = true;
            return true;
        }
        for (int i = 0; i < 64; ++i) {
            gfx::Event ev;
            gfx::next_event(&ev, gfx::EV_ANY | gfx::EV_NOWAIT);
            if (!ev.flags) break;
            if ((ev.flags & gfx::EV_KEY) && ev.key == gfx::KEY_ESCAPE) return true;
            if (kept.size() < KEPT_EVENT_LIMIT) kept.push_back(ev);
        }
        return false;
    }

    void show_notice() {
        if (!screen_context) return;
        const std::string text = "Running " + name.substr(0, 40) + " - Escape stops it";
        const int W = gfx::screen_width() - 1, H = gfx::screen_height() - 1;
        const int half = (int(text.size()) + 4) * char_width / 2;
        notice = std::make_unique<Window>(
            POPUP_STYLE,
            WindowRect{W / 2 - half, H / 2 - 2 * char_height, W / 2 + half, H / 2 + 2 * char_height},
            nullptr);
        notice->show();
        gfx::set_context(notice->get_context());
        const gfx::TextOptions options = main_font_options(0, 17, gfx::ALIGN_CENTER, gfx::ALIGN_CENTER);
        gfx::hide_cursor();
        gfx::draw_text(text.c_str(), int(text.size()), notice->width / 2, notice->height / 2, options);
        gfx::show_cursor();
        gfx::set_context(nullptr);
    }

    // The events kept go back to the queue, the box off the screen.
    void done() {
        if (notice) {
            notice->hide();
            notice.reset();
            gfx::set_context(nullptr);
        }
        for (const gfx::Event& ev : kept) gfx::push_event(ev);
        kept.clear();
    }
};

// The changed levels into the editor: each as one undo step of its own level, through the
// level switch, so that swap files and the journal follow; the current level last, so
// that the view stays where it was. Returns the levels taken; a level that cannot be
// switched to stops the rest (its box has said why).
std::vector<int> take_changes(LevelFile& lf, const ScriptOutcome& outcome, bool* complete) {
    const int current = int(lf.current_level);
    const std::vector<int> changed = changed_levels(outcome.levels);
    std::vector<int> taken;
    *complete = true;
    for (int n : changed) {
        if (n == current) continue;
        if (!select_level(n)) {
            *complete = false;
            break;
        }
        put_level(lf, outcome.levels.copies[n]->planes);
        taken.push_back(n);
    }
    if (int(lf.current_level) != current && !select_level(current)) *complete = false;
    if (int(lf.current_level) == current &&
        std::find(changed.begin(), changed.end(), current) != changed.end()) {
        put_level(lf, outcome.levels.copies[current]->planes);
        taken.push_back(current);
    } else if (std::find(changed.begin(), changed.end(), current) != changed.end()) {
        *complete = false;
    }
    set_menu_enabled(COMMAND_UNDO, can_undo(lf.history));
    map_view.level_number = int(lf.current_level);
    redraw_map_current();
    return taken;
}

void show_output(const std::string& title, const std::vector<std::string>& lines, bool cut) {
    if (lines.empty() || !screen_context) return;
    std::string text;
    for (const std::string& l : lines) text += l + "\n";
    if (cut) text += "(more lines left out)\n";
    if (!input) return;
    HelpViewer viewer(30, 83, title.c_str(), text.c_str(), screen_context);
    viewer.run(*input);
}

// " Run script " and F10, chosen from the menu or by the key.
[[maybe_unused]] const bool commands_registered =
    register_command_handlers({{COMMAND_RUN_SCRIPT, [](InputState&, int) { run_script_command(); }}});

}  // namespace

void set_example_scripts_folder(const std::string& folder) { examples_folder = folder; }

std::vector<std::string> script_folders() {
    std::vector<std::string> folders;
    const char* xdg = std::getenv("XDG_DATA_HOME");
    const char* home = std::getenv("HOME");
    if (xdg && xdg[0] == '/') folders.push_back(std::string(xdg) + "/plandex/scripts/");
    else if (home && home[0] == '/') folders.push_back(std::string(home) + "/.local/share/plandex/scripts/");
    if (!examples_folder.empty()) folders.push_back(examples_folder);
    return folders;
}

std::string find_script(const std::string& name) {
    if (name.find('/') != std::string::npos || is_regular(name)) return name;
    for (const std::string& folder : script_folders())
        if (is_regular(folder + name)) return folder + name;
    return name;
}

int run_script_command() {
    if (!open_file()) return 0;
    std::string typed = last_typed;
    const FileChoices choices{"", {".lua"}, folder_script_names(), false};
    if (!input_file_name(typed, 40, "Run Script", &choices)) return 0;
    return run_script_words(typed);
}

int run_script_words(const std::string& typed) {
    LevelFile* lf = open_file();
    if (!lf) return 0;
    const std::vector<std::string> words = words_of(typed);
    if (words.empty()) {
        beep(1);
        return 0;
    }
    if (!usable_file_name(words[0])) return 0;
    last_typed = typed;
    const std::string path = find_script(words[0]);

    ScriptRun run;
    run.name = base_name(words[0]);
    run.file = lf;
    run.file_name = lf->given_name;
    run.current_level = int(lf->current_level);
    run.has_selection = selection(&run.selection) != 0;
    run.clipboard = &region_clipboard();
    run.args.assign(words.begin() + 1, words.end());
    std::vector<std::string> lines;
    bool cut = false;
    const auto keep_line = [&](const std::string& line) {
        if (lines.size() < OUTPUT_LINE_LIMIT) lines.push_back(line);
        else cut = true;
    };
    run.output = keep_line;
    run.report = [&](int level, int x, int y, const std::string& text) {
        keep_line("level " + std::to_string(level) + " cell " + std::to_string(x) + "," + std::to_string(y) +
                  ": " + text);
    };
    RunWatch watch;
    watch.name = run.name;
    run.should_stop = [&watch] { return watch.should_stop(); };

    ScriptOutcome outcome;
    run_script_file(path, run, outcome);
    watch.done();

    // A close request goes to the quit's question at once: a box would take it as its answer.
    if (watch.quit_asked) {
        std::fprintf(stderr, "plandex: %s\n", outcome.error.c_str());
        return 0;
    }
    show_output("Script " + run.name, lines, cut);
    if (!outcome.ok) {
        if (outcome.stopped) titled_box("Script Stopped", "Nothing was changed", outcome.error.c_str());
        else report_error("Error Running %s", run.name.c_str(), outcome.error.c_str());
        return 0;
    }
    bool complete = true;
    const std::vector<int> taken = take_changes(*lf, outcome, &complete);
    if (!complete) {
        std::string levels;
        for (int n : taken) levels += (levels.empty() ? "" : ", ") + std::to_string(n);
        titled_box("Script Changes", "Not every changed level could be taken",
                   taken.empty() ? "none was changed" : ("changed: " + levels).c_str());
    }
    return complete ? 1 : 0;
}
