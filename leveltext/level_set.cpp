/*
 * Holds a whole level file in memory, a header and optional planes for each level, and moves it
 * from and to disk. Planes decide whether a level is written as used, so use_level and drop_level
 * change them together with the header. Saving builds the complete file in memory, then goes
 * through a pending file and, if asked for, a backup before the commit.
 */
#include "leveltext/level_set.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <new>

#include "io/file_io.h"
#include "level/paths.h"
#include "level/plane_io.h"
#include "level/signature.h"
#include "level/single_level.h"

// A level without planes gets zeroed ones; existing planes keep their cells. When memory runs out
// the result is null and the header is untouched.
MapPlane* use_level(LevelSet& set, int n) {
    SetLevel& level = set.levels[n];
    if (!level.planes) {
        level.planes.reset(new (std::nothrow) ThreePlanes{});
        if (!level.planes) return nullptr;
    }
    if (!level.header.used) level.header.used = 1;
    return level.planes->planes;
}

void drop_level(LevelSet& set, int n) {
    set.levels[n].planes.reset();
    set.levels[n].header = LevelHeader{};
}

// `out` is filled in place, so a failure part way leaves the levels before it already replaced.
int read_level_set(const std::string& path, LevelSet& out, Failure* why) {
    // The file is checked here as open_level_file checks it, each slot expanded once, into
    // the planes it fills.
    std::unique_ptr<LevelFile> lf = open_level_file(path, why, 0);
    if (!lf) return 0;
    if (!lf->is_open) return 0;
    InputFile in;
    if (!open_input(level_path(path), in, why)) return 0;
    std::memcpy(out.file_header, lf->file_header, FILE_HEADER_SIZE);
    for (int n = 0; n < LEVEL_COUNT; ++n) {
        SetLevel& level = out.levels[n];
        level.header = lf->directory[n];
        // Planes left from earlier contents of `out` are freed for an unused level and reused for
        // a used one.
        if (!level.header.used) {
            level.planes.reset();
            continue;
        }
        if (!level.planes) level.planes.reset(new (std::nothrow) ThreePlanes);
        if (!level.planes) return failed(why, level_path(path), "reading the levels", ENOMEM);
        std::string reason;
        if (!check_level_slot(*lf, in, n, level.planes->planes, reason))
            return failed(why, level_path(path), "not a level file", reason);
    }
    std::string reason;
    if (!check_level_file_end(*lf, in, reason))
        return failed(why, level_path(path), "not a level file", reason);
    return 1;
}

std::vector<uint8_t> level_set_bytes(const LevelSet& set) {
    // Room for the file header and the directory comes first; each directory entry is filled in
    // once its planes have been placed.
    std::vector<uint8_t> out(DIRECTORY_END, 0);
    std::memcpy(out.data(), set.file_header, FILE_HEADER_SIZE);
    for (int n = 0; n < LEVEL_COUNT; ++n) {
        // A copy, so the new offsets and lengths do not reach the set.
        LevelHeader h = set.levels[n].header;
        if (const ThreePlanes* planes = set.levels[n].planes.get()) {
            if (!h.used) h.used = 1;
            for (int p = 0; p < PLANE_COUNT; ++p) {
                // Taken before the append makes `out` longer: the first plane written lies at
                // DIRECTORY_END.
                h.plane_offset[p] = uint32_t(out.size());
                h.plane_length[p] = append_compressed_plane(out, planes->planes[p], rlew_tag_of(h));
            }
        } else {
            h.used = 0;
        }
        // The address is worked out after the appends, as they may have moved the buffer.
        encode_level_header(h, out.data() + FILE_HEADER_SIZE + n * LEVEL_HEADER_SIZE);
    }
    const std::string_view sig = level_file_signature();
    out.insert(out.end(), sig.begin(), sig.end());
    return out;
}

int write_level_set(const LevelSet& set, const std::string& path, int keep_backup, Failure* why) {
    const std::string target = level_path(path);
    // Built before any file is touched, so running out of memory here leaves the disk as it was.
    std::vector<uint8_t> bytes;
    try {
        bytes = level_set_bytes(set);
    } catch (const std::bad_alloc&) {
        return failed(why, target, "making the new file", ENOMEM);
    }
    remove_stale_temporaries(target);
    PendingFile pending;
    if (!write_pending(target, bytes, pending, why)) return 0;
    // With no file at the target yet there is nothing to back up. A failed backup returns before
    // the commit.
    if (keep_backup && ::access(target.c_str(), F_OK) == 0) {
        const std::string backup = level_path(backup_name(path));
        // An old file named as its own backup has no second name to be kept under.
        const int same = same_file_checked(backup, target, why);
        if (same < 0) return 0;
        if (!same && !keep_backup_before_commit(target, backup, pending, why)) return 0;
    }
    return commit_pending(pending, why);
}
