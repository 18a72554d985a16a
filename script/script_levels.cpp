/*
 * Gives a script its own copies of levels, works out which copies really differ, and writes those
 * into a level file. A copy is filled on first use by the same reader that later serves the
 * comparison, so both see a level in its latest state. Cell writes touch the copy and raise a flag
 * per level; the flag only nominates a level, and comparing the planes decides. That comparison
 * reads the level file, so it has to come before the copies are written into it. Start a
 * ScriptLevels before using it for another file.
 */
#include "script/script_levels.h"

#include <dirent.h>
#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <new>

#include "level/level_header.h"
#include "level/level_workspace.h"
#include "level/paths.h"
#include "level/single_level.h"

void start_script_levels(ScriptLevels& s, const LevelFile& lf) {
    s.file = &lf;
    // Copies left from an earlier file would otherwise be handed out as levels of this one, since
    // level_copy trusts a filled slot.
    for (auto& c : s.copies) c.reset();
    s.changed.fill(false);
    s.error.clear();
}

int script_level_used(const LevelFile& lf, int n) {
    if (n < 0 || n >= LEVEL_COUNT) return 0;
    return lf.directory[n].used != 0 || lf.level_state[n].modified != 0;
}

int read_level_now(const LevelFile& lf, int n, MapPlane* out, std::string* why) {
    // Returns 0 so that each failing path can report and leave in one statement; why may be null,
    // as in the call from changed_levels.
    const auto fail = [&](const std::string& reason) {
        if (why) *why = reason;
        return 0;
    };
    if (n < 0 || n >= LEVEL_COUNT) return fail("there is no level " + std::to_string(n));
    // Tested before the modified flag, because the current level's latest data is in lf.planes
    // even when it has unsaved changes. n is known to be non-negative here, so the cast cannot
    // wrap.
    if (uint32_t(n) == lf.current_level && lf.loaded) {
        std::memcpy(out, lf.planes, sizeof(MapPlane) * PLANE_COUNT);
        return 1;
    }
    const LevelState& state = lf.level_state[n];
    if (state.modified) {
        // Its changes live only in its swap file.
        if (state.swap_name.empty()) return fail("level " + std::to_string(n) + " has lost its swap file");
        LevelHeader header;
        Failure f;
        if (!read_single_level(work_path + state.swap_name, header, out, &f)) return fail(f.what);
        return 1;
    }
    if (!lf.directory[n].used) {
        std::memset(out, 0, sizeof(MapPlane) * PLANE_COUNT);
        return 1;
    }
    LevelReadReport report;
    if (!load_level_planes(lf, n, out, &report))
        return fail("level " + std::to_string(n) + " cannot be read: " + report.error);
    return 1;
}

ThreePlanes* level_copy(ScriptLevels& s, int n) {
    if (n < 0 || n >= LEVEL_COUNT || !s.file) {
        s.error = "there is no level " + std::to_string(n);
        return nullptr;
    }
    // A second call returns the same object, so earlier writes stay visible and the pointer holds
    // until start_script_levels resets the slot.
    if (s.copies[n]) return s.copies[n].get();
    std::unique_ptr<ThreePlanes> got(new (std::nothrow) ThreePlanes);
    if (!got) {
        s.error = "not enough memory for level " + std::to_string(n);
        return nullptr;
    }
    // The slot is filled only after a complete read: on failure got frees the planes, the slot
    // stays null and a later call tries again.
    if (!read_level_now(*s.file, n, got->planes, &s.error)) return nullptr;
    s.copies[n] = std::move(got);
    return s.copies[n].get();
}

namespace {

// A write that changes the code marks the level changed.
void set_script_cell(ScriptLevels& s, ThreePlanes& l, int n, int plane, int x, int y, uint16_t code) {
    // Cells lie row by row: x 3, y 2 is index 2 * MAP_SIDE + 3.
    uint16_t& cell = l.planes[plane].cells[y * MAP_SIDE + x];
    if (cell == code) return;
    cell = code;
    s.changed[n] = true;
}

bool in_range(int n, int plane, int x, int y) {
    return n >= 0 && n < LEVEL_COUNT && plane >= 0 && plane < PLANE_COUNT && x >= 0 && x < MAP_SIDE &&
           y >= 0 && y < MAP_SIDE;
}

}  // namespace

int get_level_cell(ScriptLevels& s, int n, int plane, int x, int y, uint16_t* code) {
    if (!in_range(n, plane, x, y)) return 0;
    const ThreePlanes* l = s.copies[n] ? s.copies[n].get() : level_copy(s, n);
    if (!l) return 0;
    *code = script_cell(*l, plane, x, y);
    return 1;
}

int set_level_cell(ScriptLevels& s, int n, int plane, int x, int y, uint16_t code) {
    // The range test comes first because n indexes the arrays below; the test for a used level
    // comes before level_copy, so a refused write reads nothing.
    if (!in_range(n, plane, x, y) || !s.file || !script_level_used(*s.file, n)) return 0;
    ThreePlanes* l = s.copies[n] ? s.copies[n].get() : level_copy(s, n);
    if (!l) return 0;
    set_script_cell(s, *l, n, plane, x, y, code);
    return 1;
}

std::vector<int> changed_levels(const ScriptLevels& s) {
    std::vector<int> out;
    std::unique_ptr<ThreePlanes> now(new (std::nothrow) ThreePlanes);
    for (int n = 0; n < LEVEL_COUNT; ++n) {
        if (!s.changed[n] || !s.copies[n]) continue;
        // A level written back to what it held is no change; one that cannot be read
        // again for the comparison counts as changed.
        if (now && s.file && read_level_now(*s.file, n, now->planes, nullptr) &&
            std::memcmp(now->planes, s.copies[n]->planes, sizeof now->planes) == 0)
            continue;
        out.push_back(n);
    }
    return out;
}

namespace {

// A folder of the run's own for its swap files, and work_path pointing there while it
// lives; removed with what is left in it.
struct ScratchSwaps {
    std::string dir;
    std::string old_work_path;
    int old_slot = 0;
    ~ScratchSwaps() {
        if (dir.empty()) return;
        work_path = old_work_path;
        swap_slot = old_slot;
        if (DIR* d = opendir(dir.c_str())) {
            while (dirent* entry = readdir(d))
                if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, ".."))
                    unlink((dir + "/" + entry->d_name).c_str());
            closedir(d);
        }
        rmdir(dir.c_str());
    }
};

}  // namespace

int save_script_changes(LevelFile& lf, const ScriptLevels& s, const std::string& name, Failure* why,
                        int* saved) {
    // Listed before the first switch_level, while the level file still holds the old planes to
    // compare with and work_path still leads to its swap files.
    const std::vector<int> levels = changed_levels(s);
    if (saved) *saved = int(levels.size());
    if (levels.empty()) return 1;
    std::error_code ec;
    std::string pattern = (std::filesystem::temp_directory_path(ec) / "plandex-run-XXXXXX").string();
    if (ec) pattern = "/tmp/plandex-run-XXXXXX";
    ScratchSwaps scratch;
    // mkdtemp replaces the X's in place, so pattern afterwards holds the real folder name. On
    // failure scratch.dir is still empty and the destructor leaves the globals alone.
    if (!mkdtemp(pattern.data())) return failed(why, pattern, "making a folder for the levels", errno);
    scratch.dir = pattern;
    scratch.old_work_path = work_path;
    scratch.old_slot = swap_slot;
    work_path = scratch.dir + "/";
    swap_slot = 0;
    for (int n : levels) {
        if (!switch_level(lf, n, 0, why)) return 0;
        std::memcpy(lf.planes, s.copies[n]->planes, sizeof lf.planes);
        mark_modified(lf);
    }
    // The result is computed before scratch is destroyed, so the swap files are still there during
    // the save.
    return save_level_file(lf, name, why);
}
