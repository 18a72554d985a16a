#include "level/level_workspace.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <new>
#include <vector>

#include "io/file_io.h"
#include "level/paths.h"
#include "level/plane_io.h"
#include "level/signature.h"
#include "level/single_level.h"

namespace {

// Writes the level being left to its swap file when it has changes. Returns 0 when the
// changes could not be put anywhere but memory, in which case the level must stay.
int leave_current(LevelFile& lf, Failure* why) {
    if (lf.current_level >= uint32_t(LEVEL_COUNT))
        return failed(why, lf.file_name, "leaving the current level", "it has no valid number");
    return keep_current_level(lf, why);
}

void take_planes(LevelFile& lf, const ThreePlanes& from) {
    for (int p = 0; p < PLANE_COUNT; ++p) lf.planes[p] = from.planes[p];
}

}  // namespace

int swap_slot = 0;

std::string swap_file_name(int level, int slot) {
    if (slot < 0) slot = swap_slot;
    char name[32];
    if (slot == 0) std::snprintf(name, sizeof name, "level%03d.sav", level);
    else std::snprintf(name, sizeof name, "level%03d-%d.sav", level, slot);
    return name;
}

int keep_current_level(LevelFile& lf, Failure* why) {
    // Planes that hold no level have nothing to keep.
    if (lf.current_level >= uint32_t(LEVEL_COUNT) || !lf.loaded) return 1;
    LevelState& st = lf.level_state[lf.current_level];
    if (!st.modified) return 1;
    const std::string name = swap_file_name(int(lf.current_level));
    if (!write_level_file(lf, name, 0, why)) return 0;
    st.swap_name = name;
    return 1;
}

int write_level_file(LevelFile& lf, std::string_view name, int to_export_dir, Failure* why) {
    if (name.empty()) return failed(why, "", "writing a level file", "no file name was given");
    if (lf.current_level >= uint32_t(LEVEL_COUNT))
        return failed(why, name, "writing a level file", "the current level has no valid number");
    std::string path = (to_export_dir ? export_path : work_path) + std::string(name);
    // An export over the open level file (by whatever name it is reached) would leave one
    // level where a hundred were, and the levels not in memory are read from that file.
    if (to_export_dir) {
        for (const std::string* open : {&lf.given_name, &lf.file_name}) {
            const int same = same_file_checked(path, level_path(*open), why);
            if (same < 0) return 0;
            if (same)
                return failed(why, path, "exporting the level",
                              "it is the open level file " + *open + ", whose other levels would be lost");
        }
    }
    return write_level_planes(lf.directory[lf.current_level], lf.planes, path, why);
}

int write_level_planes(const LevelHeader& header, const MapPlane* planes, const std::string& path,
                       Failure* why) {
    try {
        LevelHeader h = header;
        const uint16_t tag = rlew_tag_of(h);
        std::vector<uint8_t> out(LEVEL_HEADER_SIZE);
        for (int p = 0; p < PLANE_COUNT; ++p) {
            h.plane_offset[p] = uint32_t(out.size());
            h.plane_length[p] = append_compressed_plane(out, planes[p], tag);
        }
        std::string_view sig = single_level_signature();
        out.insert(out.end(), sig.begin(), sig.end());
        encode_level_header(h, out.data());
        return replace_file(path, out, why);
    } catch (const std::bad_alloc&) {
        return failed(why, path, "making the level file", ENOMEM);
    }
}

int read_level_file(LevelFile& lf, std::string_view name, int from_export_dir, Failure* why) {
    if (lf.current_level >= uint32_t(LEVEL_COUNT))
        return failed(why, name, "reading a level file", "the current level has no valid number");
    std::string path = (from_export_dir ? export_path : work_path) + std::string(name);
    std::unique_ptr<ThreePlanes> got(new (std::nothrow) ThreePlanes);
    if (!got) return failed(why, path, "reading the level file", ENOMEM);
    LevelHeader h;
    if (!read_single_level(path, h, got->planes, why)) return 0;
    // The whole level read is one undo step, as any whole-level change.
    record_planes(lf.history, lf.planes, got->planes);
    take_planes(lf, *got);
    lf.loaded = 1;
    lf.level_state[lf.current_level].modified = 1;
    ++lf.change_count;
    recount(lf);
    return 1;
}

int switch_level(LevelFile& lf, int n, int allow_unused, Failure* why, SwitchRefusal* refusal) {
    SwitchRefusal local;
    SwitchRefusal& r = refusal ? *refusal : local;
    r = SwitchRefusal::None;
    const std::string step = "switching to level " + std::to_string(n);
    if (n < 0 || n >= LEVEL_COUNT) {
        r = SwitchRefusal::NoSuchLevel;
        return failed(why, lf.file_name, step, "there is no such level");
    }
    LevelHeader& entry = lf.directory[n];
    LevelState& target = lf.level_state[n];
    // A modified level holds data even if its slot was never marked used.
    const bool has_data = entry.used != 0 || target.modified != 0;
    if (!has_data && !allow_unused) {
        r = SwitchRefusal::EmptySlot;
        return failed(why, lf.file_name, step, "the level is empty");
    }
    std::unique_ptr<ThreePlanes> got(new (std::nothrow) ThreePlanes);
    if (!got) {
        r = SwitchRefusal::CannotRead;
        return failed(why, lf.file_name, step, ENOMEM);
    }
    if (!leave_current(lf, why)) {
        r = SwitchRefusal::CannotKeep;
        return 0;
    }

    if (has_data) {
        // Read into scratch first, so a level that cannot be read changes nothing.
        r = SwitchRefusal::CannotRead;
        if (target.modified) {
            LevelHeader swap_header;
            if (target.swap_name.empty())
                return failed(why, lf.file_name, step, "its changes were never written to a swap file");
            if (!read_single_level(work_path + target.swap_name, swap_header, got->planes, why)) return 0;
        } else {
            LevelReadReport report;
            if (!load_level_planes(lf, n, got->planes, &report)) {
                // A file that cannot be opened says so itself; a plane, in the level's terms.
                if (report.plane < 0) {
                    if (why) why->what = report.error;
                    return 0;
                }
                return failed(why, level_path(lf.file_name), "reading level " + std::to_string(n),
                              report.error);
            }
        }
        r = SwitchRefusal::None;
        take_planes(lf, *got);
    } else {
        entry.rlew_tag = NEW_LEVEL_TAG;
        std::memset(entry.name, 0, sizeof entry.name);
        std::snprintf(entry.name, sizeof entry.name, "unused level %3d", n);
        for (MapPlane& p : lf.planes) std::memset(p.cells, 0, sizeof p.cells);
    }
    // The steps of the level left wait for it; the entered one's are back.
    switch_history(lf.history, lf.kept_history, LEVEL_COUNT, lf.current_level, std::size_t(n));
    lf.current_level = uint32_t(n);
    lf.loaded = 1;
    recount(lf);
    return 1;
}
