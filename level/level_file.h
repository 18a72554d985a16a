// The open level file in memory: header, directory of 100 levels, the current level's
// planes, its undo history, level clipboard and statistics. Opening and saving the whole file.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "io/failure.h"
#include "io/file_io.h"
#include "level/edit_history.h"
#include "level/level_counts.h"
#include "level/level_header.h"
#include "level/map_plane.h"

constexpr int LEVEL_COUNT = 100;
constexpr std::size_t FILE_HEADER_SIZE = 8;
constexpr std::size_t DIRECTORY_END = FILE_HEADER_SIZE + LEVEL_COUNT * LEVEL_HEADER_SIZE;  // 6408
constexpr uint32_t NEW_LEVEL_TAG = 0x4344;
// The most bytes a level file may hold after the end of its last used plane (the
// editor's signature is 104 of them); past it the file is refused as no level file.
constexpr uint64_t LEVEL_FILE_TRAILER_LIMIT = 64u << 10;

struct LevelState {
    uint32_t modified = 0;  // data not only in the level file: in planes when current,
                            // else in the swap file
    std::string swap_name;  // "level%03d.sav" once written
    // The slot was emptied since the last open or save (level/level_slots.h): an unsaved
    // change, though the level file may still hold a level there.
    uint32_t emptied = 0;
};

struct LevelFile {
    // The name the user opened the file under: what the save commands start from.
    std::string given_name;
    // The name opened, then the name last saved under (level_path(file_name) is the file).
    std::string file_name;
    // The file the levels not in memory or swap files are read from, kept open from the
    // open (then the last save) to the close: whatever another program puts under the
    // name meanwhile, they are read from the file they were found in. Not open in an
    // image of a file that does not exist yet.
    InputFile source;
    // `source` as it was opened or saved: a change made in it since shows against it.
    FileStamp source_stamp;
    // What the name should hold: the file opened, or the one this editor last put there
    // (also by a save that failed after that). A save under the name first compares it
    // with what is there now (file_changed_outside).
    FileStamp name_stamp;
    uint8_t file_header[FILE_HEADER_SIZE] = {};
    LevelHeader directory[LEVEL_COUNT];
    LevelState level_state[LEVEL_COUNT];
    uint32_t current_level = 0;
    MapPlane planes[PLANE_COUNT] = {};
    EditHistory history;  // of current_level
    // The other levels' histories while the file is open, kept_history[n] level n's; a
    // level switch puts the current one here and takes the entered one out.
    EditHistory kept_history[LEVEL_COUNT];
    MapPlane clipboard[PLANE_COUNT] = {};
    // Statistics of the current level (level/level_counts.h).
    uint16_t map_counts[MAP_CODE_COUNTS] = {};
    uint16_t object_counts[OBJECT_CODE_COUNTS] = {};
    uint16_t info_counts[INFO_VALUE_COUNTS] = {};          // values 0..31 only
    uint16_t map_kind_counts[MAP_KIND_COUNTS] = {};        // kind 0..5
    uint16_t object_kind_counts[OBJECT_KIND_COUNTS] = {};  // kind 100..108
    uint16_t info_kind_counts[INFO_KIND_COUNTS] = {};      // kind 200..212, kept by the cell writer
    int* show_objects = nullptr;  // menu check states, 1 off, 2 on; owned by the menus
    int* show_map = nullptr;
    int* show_info = nullptr;
    int* show_floor = nullptr;
    uint32_t grid = 1;
    uint32_t is_open = 0;
    // 1 while `planes` hold current_level's data (after a successful switch, an import
    // or a whole-level change); 0 in a fresh image, whose planes belong to no level.
    uint32_t loaded = 0;
    // Counts every change of the planes (writes, whole-level changes, undo and redo), so
    // that whoever keeps a copy of the level elsewhere can tell it is behind.
    uint32_t change_count = 0;
    // A level was renamed since the last open or save. The level's own modified flag stays
    // as it is (it decides what the level switch writes to swap files), but the name lives
    // in the directory and would be lost at a quit without this.
    uint32_t names_changed = 0;
};

struct CellCodes {
    uint16_t wall = 0, object = 0, info = 0;
};

// The open level file; null when none is open. Set by the open command, reset by close.
extern std::unique_ptr<LevelFile> level_file;

// Reads header and directory of level_path(name). Always returns an image (null only
// when memory is short); its is_open is 0 when the file is missing, no regular file or
// short, with the reason in *why. With check_levels 1 a file that is no level file is
// refused as well: a used slot that check_level_slot refuses, or more than
// LEVEL_FILE_TRAILER_LIMIT bytes after the last used plane (after the directory when no
// slot is used). Caller owns.
std::unique_ptr<LevelFile> open_level_file(std::string_view name, Failure* why = nullptr,
                                           int check_levels = 1);

// 1 when used slot n of the image can be read as one level from `in` (its file): each
// plane lies inside the file after the directory, has an even length no longer than a
// plane's data can be, and expands to exactly one plane. An unused slot passes. 0, with
// the reason, when not; `scratch` (3 planes) is overwritten.
int check_level_slot(const LevelFile& lf, const InputFile& in, int n, MapPlane* scratch, std::string& reason);

// 1 when `in` (the image's file) ends within LEVEL_FILE_TRAILER_LIMIT bytes of the last
// used plane (of the directory when no slot is used); 0, with the reason, when not.
int check_level_file_end(const LevelFile& lf, const InputFile& in, std::string& reason);

// An image of a file that does not exist yet: every slot empty, is_open 1. Fill levels
// with switch_level(lf, n, 1) and the whole-level operations, then save_level_file.
std::unique_ptr<LevelFile> new_level_file(std::string_view name);

void set_view_links(LevelFile& lf, int* map, int* objects, int* info, int* floor);
void set_grid(LevelFile& lf, uint32_t flag);

// Name of directory entry n, writable in place (24 bytes plus a terminator that stays
// 0); null when n is outside 0..99.
char* level_name(LevelFile& lf, int n);

// Codes of cell (x, y) of the current level; cells outside the map read as 0.
CellCodes get_cell(const LevelFile& lf, int x, int y);

// Recomputes the statistics of the current level from planes.
void recount(LevelFile& lf);

// Counts one cell's `code` of plane (1 wall, 2 object, 3 info) in (delta 1) or out
// (delta -1): the code's counter and the counter of `kind` (see counted_kind). Codes and
// kinds without a counter are left out, and a counter at 0 is not counted below it.
void count_code(LevelFile& lf, int plane, uint16_t code, int kind, int delta);

// Points `counts` at a statistics array: 0 map, 1 object, 2 info, 8 map kinds,
// 9 object kinds. Returns 1, or 0 leaving `counts` unchanged for any other number.
int get_counts(const LevelFile& lf, int which, std::span<const uint16_t>& counts);

// Non-zero when any level is modified.
uint32_t any_modified(const LevelFile& lf);

// Marks the current level changed: modified, and its slot used; counts the change.
// Returns 0 and changes nothing when the planes hold no level (see `loaded`).
int mark_modified(LevelFile& lf);

// Writes the whole file as level_path(name), through a temporary file, so the name
// holds either the complete new file or the untouched old one; the levels not in memory
// or swap files are copied from lf.source. Whatever file the name held before (the open
// file or any other) is kept as its ".bak" first; the undo steps stay, and lf.source
// becomes the new file. Returns 1 once the new file's folder is flushed and the name
// read back; or 0 leaving the image and the swap files as they were (the old file too,
// unless the failure came after the new file was put in place), with the file, the step
// and the system's reason in *why. When lf.source was changed in place since it was
// opened, every level copied from it is checked first, and the save refused when one can
// no longer be read. The swap files merged into the new file are removed, or, when
// `merged` is given, left in place and listed there for a caller that must first remove
// the journal that names them.
int save_level_file(LevelFile& lf, std::string_view name, Failure* why = nullptr,
                    std::vector<std::string>* merged = nullptr);

// 1 when level_path(name) no longer holds the file lf.name_stamp describes (the file
// opened or last saved): another file is there now, none, or the same file with another
// size or modification time. 0 when it is unchanged, or no file was opened (lf.source
// not open); -1, with the reason, when the system cannot say.
int file_changed_outside(const LevelFile& lf, std::string_view name, Failure* why = nullptr);

// The ".bak" name of a level file name: cut at the first '.' of its last component,
// ".bak" appended.
std::string backup_name(std::string_view name);

struct LevelReadReport {
    std::string error;                    // why a read failed
    int plane = -1;                       // the plane that could not be read; -1 the file itself
    std::size_t cells[PLANE_COUNT] = {};  // cells each plane's stream describes
};

// Reads and expands level n's planes from lf.source (level_path(file_name) in an image
// whose source is not open) into `out` (3 planes).
// Returns 0 when the file cannot be opened, a plane lies outside it or reads short;
// `report`, when given, says why and how many cells each plane described.
int load_level_planes(const LevelFile& lf, int n, MapPlane* out, LevelReadReport* report = nullptr);
