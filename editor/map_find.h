// Find: the cells of one code on a plane, marked over the map, counted in the current
// level and in the file's other levels, and gone through one by one ("/", n, N, Escape,
// and "?" for the levels that use it).
#pragma once
#include <string>
#include <vector>

// A level other than the current one that holds the code, and how many cells.
struct FoundLevel {
    int level = 0;
    int cells = 0;
};

// "/": asks for a code in hexadecimal, starting from the left button's code of the edit
// plane, then finds it there (find_code). Returns 0 when the prompt was cancelled.
int start_find();
// Marks the cells of `plane` (1 wall, 2 object, 3 info) holding `code`, counts them and
// the other levels that hold it (from their swap files or the level file; a level that
// cannot be read is left out), shows the counts in the status row and redraws the map.
void find_code(int plane, int code);
// 1 while a find is on.
int find_active();
// Each pass: a find ends when the file it was made in is closed or another is opened.
void find_follows_file();
// n (step 1) and N (step -1): the next or previous cell holding the code after or before
// the one gone to last, row after row from the top left, round to the start at the end;
// the map scrolls to show it when it is outside the view and the pointer goes onto it.
// Returns 1 and the cell in *column, *row; 0 (a beep) without a find or a cell holding it.
int find_step(int step, int* column = nullptr, int* row = nullptr);
// The cell gone to last: 1 and it, 0 before the first n or N of a find.
int found_cell(int* column, int* row);
// Escape: the marks go, the status row shows the location again.
void end_find();
// The levels other than the current one that hold the code, by number.
const std::vector<FoundLevel>& found_levels();
// "?": a box naming the levels that use the code and how often, and how many used levels
// could not be read.
void list_found_levels();
// What the status row shows: "12 here, 3 others", after n or N "2 of 12, 3 others".
std::string find_status_text();
