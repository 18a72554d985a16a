// The menu and tool-bar commands, one row each: the number, the menu entry, the hot keys and
// where they act, what enables the entry, the step of the main loop's pass that carries the
// command out, and its handler. The menus, the tool bar and the key dispatch read the rows.
#pragma once
#include <initializer_list>
#include <span>

#include "shell/commands.h"

struct InputState;

// The menus in the order of the menu bar.
enum class CommandMenu { File, Edit, Tool, Pref, Window, Help };

// What switches a menu entry on and off.
enum class EnableRule {
    Always,         // nothing switches it
    FileOpen,       // on while a level file is open
    NoFile,         // on while no level file is open
    UndoSteps,      // on while the level has steps to take back (off when a file opens or closes)
    Selection,      // on while a region is selected (off when a file opens or closes)
    RegionToPaste,  // on while a region can be pasted (off when a file opens or closes)
    CopiedLevel,    // on once a level was copied (off when a file opens or closes)
    FirstPass,      // on from the first pass of the main loop
    HelpFile,       // on when a help file was listed for it
    Never,          // never choosable
};

// The step of the main loop's pass that looks for the pending command, in the pass's order.
enum class CommandStage {
    Quit,         // the tool bar's quit path
    ToolBar,      // the tool bar, after its buttons
    Selection,    // the selection, before the map editor
    NoFile,       // the map editor while no file is open
    MapEditor,    // the map editor while a file is open
    HelpMenu,     // the Help menu, right after its item is chosen
    About,        // the main loop, after the menus
    Preferences,  // the preferences, after the about box
    PickWindow,   // the pick window
    None,         // never carried out: the file-name entry, which only shows the name
};

// Where a command's hot keys act outside the menus (its menu key acts in the open menu).
enum class KeyPlace {
    None,
    Anywhere,  // with the pointer outside the map or over it (a file open)
    OverMap,   // with the pointer over the map only
};

// Carries out a command; `command` is its number (the rows of the Help menu share one).
using CommandHandler = void (*)(InputState& in, int command);

constexpr int COMMAND_KEY_COUNT = 2;

struct CommandRow {
    int number;
    CommandMenu menu;
    const char* text;               // the menu entry with its blanks (the Help menu's come from its files)
    char menu_key;                  // the entry's upper-case letter in the open menu, 0 none
    int enabled, check, separator;  // the entry's start-up values (ui/menu_items.h)
    EnableRule rule;
    int keys[COMMAND_KEY_COUNT];  // hot keys (gfx/key_codes.h), 0 for none
    KeyPlace keys_act;            // where they act
    CommandStage stage;
    CommandHandler handler;  // null until its owner registers it
};

// Every row, in the order of the menus (the Help menu's 24 last).
std::span<const CommandRow> command_rows();
// The row of a command number; null when there is none.
const CommandRow* command_row(int number);

// What a module gives for the commands it carries out.
struct CommandHandlerRow {
    int number;
    CommandHandler handler;
};
// Stores the handlers in their rows; a number without a row is left out and counted by
// unknown_registered_commands. Returns true, for use in a static initialiser.
bool register_command_handlers(std::span<const CommandHandlerRow> handlers);
inline bool register_command_handlers(std::initializer_list<CommandHandlerRow> handlers) {
    return register_command_handlers(std::span<const CommandHandlerRow>(handlers.begin(), handlers.size()));
}
// The number of command numbers given to register_command_handlers that have no row.
int unknown_registered_commands();

// The row of the pending command when `stage` carries it out and its handler is known; null
// otherwise (no command, or another stage's).
const CommandRow* pending_command(const InputState& in, CommandStage stage);
// For the stages that clear the command before carrying it out: clears it and runs the
// handler of the pending command of `stage`. Returns 1 when one ran.
int run_pending_command(InputState& in, CommandStage stage);
// The row whose hot keys include `key` and act at `place`; null for none.
const CommandRow* command_of_key(int key, KeyPlace place);
