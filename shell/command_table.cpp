/*
 * Holds the table of commands and answers lookups in it by number, by hot key and by pending
 * command. The constant rows are copied once into a table that can be written, followed by
 * generated rows for the Help menu, and modules then store their handlers there. A key press is
 * turned into a row by command_of_key; a command number waiting in InputState is carried out only
 * by the stage its row names, and only once a handler is registered. The lookups hand out pointers
 * into that one table, which lasts as long as the program.
 */
#include "shell/command_table.h"

#include <array>

#include "gfx/key_codes.h"
#include "shell/input_state.h"

namespace {

using gfx::ctrl_key;
using M = CommandMenu;
using R = EnableRule;
using S = CommandStage;
// In the rows below, NONE goes with an empty key list. A key put in such a row would not be found
// by a lookup for ANY or MAP, so the place has to be changed along with it.
constexpr KeyPlace NONE = KeyPlace::None, ANY = KeyPlace::Anywhere, MAP = KeyPlace::OverMap;

// The generated rows take the numbers COMMAND_HELP_FIRST to COMMAND_HELP_FIRST + 23, so no
// designed row may use a number in that range: command_row returns the first match and would hide
// the Help row.
constexpr int HELP_ROW_COUNT = 24;
// clang-format off
constexpr CommandRow designed_rows[] = {
    // number                  menu      text                       key en ch sep rule            keys                    where stage
    {COMMAND_FILE_OPEN,        M::File,  " file Open ",             'O', 1, 0, 0, R::NoFile,       {},                     NONE,S::NoFile,      nullptr},
    // Ctrl+C is everybody's copy key: pressed by habit it must not throw work away, so it
    // asks, as the menu entry does, when there are unsaved changes.
    {COMMAND_FILE_CLOSE,       M::File,  " file Close ",            'C', 1, 0, 0, R::FileOpen,     {ctrl_key('C')},        ANY, S::MapEditor,   nullptr},
    {COMMAND_FILE_SAVE,        M::File,  " file Save ",             'S', 1, 0, 0, R::FileOpen,     {ctrl_key('S')},        ANY, S::MapEditor,   nullptr},
    {COMMAND_FILE_SAVE_AS,     M::File,  " file save As ",          'A', 1, 0, 1, R::FileOpen,     {},                     NONE,S::MapEditor,   nullptr},
    {COMMAND_IMPORT,           M::File,  " Import level ",          'I', 1, 0, 0, R::FileOpen,     {gfx::KEY_TAB},         ANY, S::MapEditor,   nullptr},
    {COMMAND_EXPORT,           M::File,  " Export level ",          'E', 1, 2, 1, R::FileOpen,     {ctrl_key('E')},        ANY, S::MapEditor,   nullptr},
    {COMMAND_READ_PICK_FILE,   M::File,  " read Pick file ",        'P', 1, 0, 0, R::Always,       {},                     NONE,S::PickWindow,  nullptr},
    {COMMAND_SAVE_PICK_FILE,   M::File,  " save picK file ",        'K', 1, 0, 1, R::Always,       {},                     NONE,S::PickWindow,  nullptr},
    {COMMAND_EXIT,             M::File,  " eXit ",                  'X', 1, 0, 0, R::Always,       {},                     NONE,S::Quit,        nullptr},
    {COMMAND_UNDO,             M::Edit,  " Undo ",                  'U', 0, 0, 0, R::UndoSteps,    {ctrl_key('Z')},        ANY, S::MapEditor,   nullptr},
    {COMMAND_COPY,             M::Edit,  " Copy ",                  'C', 0, 0, 0, R::Selection,    {},                     NONE,S::MapEditor,   nullptr},
    {COMMAND_PASTE,            M::Edit,  " Paste ",                 'P', 0, 0, 4, R::RegionToPaste,{},                     NONE,S::MapEditor,   nullptr},
    {COMMAND_NAME_LEVEL,       M::Edit,  " Name level ",            'N', 1, 0, 4, R::FileOpen,     {ctrl_key('K')},        ANY, S::MapEditor,   nullptr},
    {COMMAND_COPY_LEVEL,       M::Edit,  " cOpy level ",            'O', 0, 0, 0, R::FileOpen,     {'C', 'c'},             ANY, S::MapEditor,   nullptr},
    {COMMAND_PASTE_LEVEL,      M::Edit,  " pAste level ",           'A', 0, 0, 0, R::CopiedLevel,  {'P', 'p'},             ANY, S::MapEditor,   nullptr},
    {COMMAND_EXCHANGE_LEVEL,   M::Edit,  " eXchange level ",        'X', 0, 0, 1, R::CopiedLevel,  {'X', 'x'},             ANY, S::MapEditor,   nullptr},
    {COMMAND_NEW_LEVEL,        M::Edit,  " neW level ",             'W', 0, 0, 1, R::FileOpen,     {ctrl_key('N')},        ANY, S::MapEditor,   nullptr},
    // Beyond the design: a Lua script on the open file (editor/script_command.h).
    {COMMAND_RUN_SCRIPT,       M::Edit,  " Run script ",            'R', 0, 0, 0, R::FileOpen,     {gfx::KEY_F10},         ANY, S::MapEditor,   nullptr},
    {COMMAND_TOOL_EDIT,        M::Tool,  " Edit ",                  'E', 1, 1, 0, R::FileOpen,     {},                     NONE,S::ToolBar,     nullptr},
    {COMMAND_TOOL_SELECT,      M::Tool,  " Select ",                'S', 1, 1, 0, R::FileOpen,     {},                     NONE,S::ToolBar,     nullptr},
    {COMMAND_TOOL_FILL,        M::Tool,  " Fill ",                  'F', 1, 1, 0, R::FileOpen,     {},                     NONE,S::ToolBar,     nullptr},
    {COMMAND_TOOL_ZOOM,        M::Tool,  " Zoom ",                  'Z', 1, 2, 0, R::FileOpen,     {},                     NONE,S::ToolBar,     nullptr},
    {COMMAND_DISPLAY_MAP,      M::Pref,  " display Map ",           'M', 1, 2, 0, R::Always,       {'M', 'm'},             ANY, S::MapEditor,   nullptr},
    {COMMAND_DISPLAY_FLOOR,    M::Pref,  " display Floor ",         'F', 1, 1, 0, R::Always,       {'F', 'f'},             ANY, S::MapEditor,   nullptr},
    {COMMAND_DISPLAY_OBJECTS,  M::Pref,  " display Object's ",      'O', 1, 2, 0, R::Always,       {'O', 'o'},             ANY, S::MapEditor,   nullptr},
    {COMMAND_DISPLAY_INFO,     M::Pref,  " display Lhv's ",         'L', 1, 1, 0, R::Always,       {'L', 'l'},             ANY, S::MapEditor,   nullptr},
    // Beside the display options, before their separator; K acts over the map only, so
    // that letters typed over the pick list find lines there.
    {COMMAND_DISPLAY_LINKS,    M::Pref,  " display linKs ",         'K', 1, 1, 1, R::Always,       {'K', 'k'},             MAP, S::MapEditor,   nullptr},
    {COMMAND_EDIT_UNUSED,      M::Pref,  " edit Unused ",           'U', 1, 1, 0, R::Always,       {ctrl_key('T')},        ANY, S::MapEditor,   nullptr},
    {COMMAND_GRID,             M::Pref,  " griD on",                'D', 1, 2, 1, R::Always,       {gfx::KEY_ALT_G},       MAP, S::MapEditor,   nullptr},
    {COMMAND_TEMP_PATH,        M::Pref,  " Temp file path ... ",    'T', 1, 1, 0, R::NoFile,       {},                     NONE,S::Preferences, nullptr},
    {COMMAND_GAME_PATH,        M::Pref,  " Game path  ... ",        'G', 1, 1, 1, R::NoFile,       {},                     NONE,S::Preferences, nullptr},
    {COMMAND_SAVE_PREFERENCES, M::Pref,  " Save preferences ... ",  'S', 1, 1, 0, R::Always,       {},                     NONE,S::Preferences, nullptr},
    {COMMAND_READ_PREFERENCES, M::Pref,  " Read Pref file ... ",    'R', 1, 1, 0, R::Always,       {},                     NONE,S::Preferences, nullptr},
    {COMMAND_CLIPBOARD,        M::Window," Clipboard ",             'C', 0, 1, 0, R::FirstPass,    {},                     NONE,S::Selection,   nullptr},
    {COMMAND_FILE_NAME,        M::Window," file name??? ",          0,   0, 2, 3, R::Never,        {},                     NONE,S::None,        nullptr},
    {COMMAND_ABOUT,            M::Window," About Plandex ",         'A', 1, 0, 0, R::Always,       {},                     NONE,S::About,       nullptr},
    {COMMAND_PROBLEMS,         M::Window," Problems ",              'P', 0, 0, 0, R::FileOpen,     {gfx::KEY_F4},          ANY, S::MapEditor,   nullptr},
    {COMMAND_LEVEL_SHEET,      M::Window," Levels ",                'L', 0, 0, 0, R::FileOpen,     {gfx::KEY_F11},         ANY, S::MapEditor,   nullptr},
};
// clang-format on

// Counted from the rows, so that a new command is one row and nothing else.
constexpr int DESIGNED_ROW_COUNT = int(std::size(designed_rows));
// With the 38 designed rows above, this makes 38 + 24 = 62.
constexpr int ROW_COUNT = DESIGNED_ROW_COUNT + HELP_ROW_COUNT;

std::array<CommandRow, ROW_COUNT>& rows() {
    // Built on first use, so that handlers registered from static initialisers find it.
    static std::array<CommandRow, ROW_COUNT> table = [] {
        // Designed rows fill indexes 0 to 37 and Help rows 38 to 61: i = 0 gives index 38 with
        // COMMAND_HELP_FIRST, i = 23 gives index 61 with COMMAND_HELP_FIRST + 23. Each starts with
        // a null handler, so no command can run until its owner has registered.
        std::array<CommandRow, ROW_COUNT> t{};
        for (int i = 0; i < DESIGNED_ROW_COUNT; ++i) t[i] = designed_rows[i];
        for (int i = 0; i < HELP_ROW_COUNT; ++i)
            t[DESIGNED_ROW_COUNT + i] = {
                COMMAND_HELP_FIRST + i, M::Help, "", 0, 0, 0, 0, R::HelpFile, {}, NONE, S::HelpMenu, nullptr};
        return t;
    }();
    return table;
}

// Set to zero at compile time, before any static initialiser runs, so registrations made that
// early are counted correctly. It is a running total that nothing here resets.
int unknown_numbers = 0;

}  // namespace

// The span views the live table rather than a copy, so handlers registered later show through a
// span taken earlier.
std::span<const CommandRow> command_rows() { return rows(); }

// A linear search that returns the first row with the number; the pointer stays valid for the
// whole run because the table never moves or grows.
const CommandRow* command_row(int number) {
    for (const CommandRow& r : rows())
        if (r.number == number) return &r;
    return nullptr;
}

// A later registration for the same number replaces the earlier handler. The result is true even
// when numbers are unknown: of three entries with one lacking a row, two are stored, the count
// rises by one and true comes back, so mistakes show only in unknown_registered_commands.
bool register_command_handlers(std::span<const CommandHandlerRow> handlers) {
    for (const CommandHandlerRow& h : handlers) {
        bool found = false;
        for (CommandRow& r : rows())
            if (r.number == h.number) {
                r.handler = h.handler;
                found = true;
            }
        // Counted once per entry, so the same unknown number given twice adds two.
        if (!found) ++unknown_numbers;
    }
    return true;
}

int unknown_registered_commands() { return unknown_numbers; }

// Only looks, and leaves the command pending, so a stage that gets null does not take it from a
// later one. COMMAND_EXIT, for example, gives null for MapEditor and its row for Quit, provided
// its handler is registered.
const CommandRow* pending_command(const InputState& in, CommandStage stage) {
    const CommandRow* row = in.command() ? command_row(in.command()) : nullptr;
    return row && row->stage == stage && row->handler ? row : nullptr;
}

int run_pending_command(InputState& in, CommandStage stage) {
    const CommandRow* row = pending_command(in, stage);
    if (!row) return 0;
    // Cleared before the call, so a command that the handler itself sets stays pending instead of
    // being wiped afterwards. From here on the number has to come from the row, as the input no
    // longer holds it.
    in.set_command(0);
    row->handler(in, row->number);
    return 1;
}

const CommandRow* command_of_key(int key, KeyPlace place) {
    // Unused key slots hold 0, so without this test key 0 at Anywhere would match the empty second
    // slot of COMMAND_FILE_CLOSE.
    if (key == 0) return nullptr;
    for (const CommandRow& r : rows()) {
        // The place must match exactly; Anywhere does not include the rows for OverMap. 'K' finds
        // COMMAND_DISPLAY_LINKS with OverMap but nothing with Anywhere, so covering both kinds of
        // row takes two lookups. Keys are compared exactly too, which is why letter commands list
        // both cases. If two rows of one place shared a key, the earlier row would win.
        if (r.keys_act != place) continue;
        for (int k : r.keys)
            if (k == key) return &r;
    }
    return nullptr;
}
