// F9: trying the level in the game. The play command of plandex.conf is started on the
// level file, without a shell and detached, so that the editor stays responsive.
#pragma once
#include <string>
#include <vector>

// Where the game is to start: a cell (column, row) and a facing, "N", "E", "S" or "W".
struct PlayPlace {
    int column = 0, row = 0;
    const char* facing = "N";
};

// The arguments of `command`: its words split on blanks, "%f" in a word replaced by
// `file`, "%l" by `level`, "%x" and "%y" by the place's column and row (decimal) and "%a"
// by its facing. Empty when the command has no word.
std::vector<std::string> play_arguments(const std::string& command, const std::string& file, int level,
                                        const PlayPlace& place = {});

// The place F9 starts from: the camera's cell and facing while a first-person view is open,
// else the cell under screen (x, y) facing north (the map's first shown cell when (x, y) is
// off the map).
PlayPlace play_place(int x, int y);

// F9. With unsaved changes the save question comes first (Cancel starts nothing, No plays
// the file as last saved). A missing command or one that cannot start is reported in a
// box and on standard error. Returns 1 when a command was started.
int play_command();

// Each main-loop pass: a started command that has ended with a failure status is
// reported. Never waits. Returns 1 when the command started last has ended in this call.
int play_command_pass();
