#include "level/level_file.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <new>
#include <vector>

#include "io/file_io.h"
#include "level/paths.h"
#include "level/plane_io.h"
#include "level/signature.h"
#include "level/single_level.h"

std::unique_ptr<LevelFile> level_file;

namespace {

std::unique_ptr<LevelFile> make_image(std::string_view name) {
    std::unique_ptr<LevelFile> lf(new (std::nothrow) LevelFile);
    if (!lf) return nullptr;
    lf->given_name = std::string(name);
    lf->file_name = std::string(name);
    return lf;
}

// Counters are 16-bit: one at 0 stays there, and one at the top does not wrap.
void step(uint16_t& n, int delta) {
    if (delta < 0 && n > 0) --n;
    if (delta > 0 && n < UINT16_MAX) ++n;
}

void count_in(uint16_t* codes, std::size_t code_count, uint16_t* kinds, std::size_t kind_count,
              int first_kind, uint16_t code, int kind, int delta) {
    if (code >= code_count) return;
    step(codes[code], delta);
    if (kind == UNCOUNTED_KIND || kind < first_kind) return;
    const std::size_t k = std::size_t(kind - first_kind);
    if (k < kind_count) step(kinds[k], delta);
}

}  // namespace

int check_level_slot(const LevelFile& lf, const InputFile& in, int n, MapPlane* scratch,
                     std::string& reason) {
    if (n < 0 || n >= LEVEL_COUNT) {
        reason = "no such level";
        return 0;
    }
    const LevelHeader& h = lf.directory[n];
    if (!h.used) return 1;
    for (int p = 0; p < PLANE_COUNT; ++p) {
        const std::string plane = "level " + std::to_string(n) + " plane " + std::to_string(p) + ": ";
        const uint64_t offset = h.plane_offset[p], length = h.plane_length[p];
        // Planes follow the directory; one inside the header or the directory is no plane.
        if (offset < DIRECTORY_END) {
            reason = plane + "data at " + std::to_string(offset) + " lies inside the header and directory";
            return 0;
        }
        if (length % 2 != 0) {
            reason = plane + "length " + std::to_string(length) + " is no whole number of words";
            return 0;
        }
        std::size_t cells = 0;
        std::string error;
        if (!read_plane(in, h.plane_offset[p], h.plane_length[p], rlew_tag_of(h), scratch[p], cells, error)) {
            reason = plane + error;
            return 0;
        }
        // The stream of a level's plane describes exactly its cells; one that ends early
        // or runs on is the sign of bytes that were never a plane (or were changed since,
        // as a line-end conversion does).
        if (cells != PLANE_CELLS) {
            reason = plane + "the data describes " + std::to_string(cells) + " cells, not " +
                     std::to_string(PLANE_CELLS);
            return 0;
        }
    }
    return 1;
}

int check_level_file_end(const LevelFile& lf, const InputFile& in, std::string& reason) {
    uint64_t planes_end = DIRECTORY_END;
    for (int n = 0; n < LEVEL_COUNT; ++n) {
        if (!lf.directory[n].used) continue;
        for (int p = 0; p < PLANE_COUNT; ++p)
            planes_end = std::max<uint64_t>(
                planes_end, uint64_t(lf.directory[n].plane_offset[p]) + lf.directory[n].plane_length[p]);
    }
    // A level file ends soon after its last plane (a signature follows). Megabytes that
    // no level holds are another file's: 2 GB of zero bytes would pass for a file
    // without levels.
    if (in.size < planes_end || in.size - planes_end <= LEVEL_FILE_TRAILER_LIMIT) return 1;
    reason = "it holds " + std::to_string(in.size - planes_end) + " bytes after " +
             (planes_end == DIRECTORY_END ? std::string("its directory, and no level is used")
                                          : std::string("the last level's planes")) +
             ", which no level holds";
    return 0;
}

std::unique_ptr<LevelFile> open_level_file(std::string_view name, Failure* why, int check_levels) {
    std::unique_ptr<LevelFile> lf = make_image(name);
    if (!lf) {
        failed(why, level_path(std::string(name)), "opening", ENOMEM);
        return nullptr;
    }
    const std::string path = level_path(lf->file_name);
    // What a save of this file killed part-way left beside it is of no use to anyone.
    remove_stale_temporaries(path);
    remove_stale_temporaries(level_path(backup_name(std::string(name))));
    InputFile in;
    std::vector<uint8_t> bytes;
    if (!open_input(path, in, why)) return lf;
    // Taken before anything is read: a change made while the file is read shows later.
    if (!input_stamp(in, lf->source_stamp)) {
        failed(why, path, "opening", errno);
        return lf;
    }
    if (in.size < DIRECTORY_END) {
        failed(why, path, "reading the header and directory",
               "the file holds only " + std::to_string(in.size) + " of their " +
                   std::to_string(DIRECTORY_END) + " bytes");
        return lf;
    }
    if (!read_range(in, 0, DIRECTORY_END, bytes, why)) return lf;
    std::memcpy(lf->file_header, bytes.data(), FILE_HEADER_SIZE);
    for (int n = 0; n < LEVEL_COUNT; ++n) {
        std::span<const uint8_t> entry(bytes.data() + FILE_HEADER_SIZE + n * LEVEL_HEADER_SIZE,
                                       LEVEL_HEADER_SIZE);
        if (!decode_level_header(entry, lf->directory[n])) {
            failed(why, path, "reading the directory", "entry " + std::to_string(n) + " is short");
            return lf;
        }
    }
    // Checked before anything is shown: a text file, a picture or a damaged level file
    // would otherwise show as a blank or garbage map, or its levels pass for unused.
    if (check_levels) {
        std::unique_ptr<MapPlane[]> scratch(new (std::nothrow) MapPlane[PLANE_COUNT]);
        if (!scratch) {
            failed(why, path, "checking the levels", ENOMEM);
            return lf;
        }
        std::string reason;
        for (int n = 0; n < LEVEL_COUNT; ++n)
            if (!check_level_slot(*lf, in, n, scratch.get(), reason)) {
                failed(why, path, "not a level file", reason);
                return lf;
            }
        if (!check_level_file_end(*lf, in, reason)) {
            failed(why, path, "not a level file", reason);
            return lf;
        }
    }
    lf->source = std::move(in);
    lf->name_stamp = lf->source_stamp;
    lf->is_open = 1;
    return lf;
}

std::unique_ptr<LevelFile> new_level_file(std::string_view name) {
    std::unique_ptr<LevelFile> lf = make_image(name);
    if (lf) lf->is_open = 1;
    return lf;
}

void set_view_links(LevelFile& lf, int* map, int* objects, int* info, int* floor) {
    lf.show_map = map;
    lf.show_objects = objects;
    lf.show_info = info;
    lf.show_floor = floor;
}

void set_grid(LevelFile& lf, uint32_t flag) { lf.grid = flag; }

char* level_name(LevelFile& lf, int n) {
    if (n < 0 || n >= LEVEL_COUNT) return nullptr;
    return lf.directory[n].name;
}

CellCodes get_cell(const LevelFile& lf, int x, int y) {
    if (x < 0 || x >= MAP_SIDE || y < 0 || y >= MAP_SIDE) return {};
    std::size_t i = std::size_t(y) * MAP_SIDE + std::size_t(x);
    return {lf.planes[0].cells[i], lf.planes[1].cells[i], lf.planes[2].cells[i]};
}

void count_code(LevelFile& lf, int plane, uint16_t code, int kind, int delta) {
    switch (plane) {
        case 1:
            count_in(lf.map_counts, MAP_CODE_COUNTS, lf.map_kind_counts, MAP_KIND_COUNTS, FIRST_MAP_KIND,
                     code, kind, delta);
            break;
        case 2:
            count_in(lf.object_counts, OBJECT_CODE_COUNTS, lf.object_kind_counts, OBJECT_KIND_COUNTS,
                     FIRST_OBJECT_KIND, code, kind, delta);
            break;
        case 3:
            count_in(lf.info_counts, COUNTED_INFO_VALUES, lf.info_kind_counts, INFO_KIND_COUNTS,
                     FIRST_INFO_KIND, code, kind, delta);
            break;
        default: break;
    }
}

void recount(LevelFile& lf) {
    std::fill(std::begin(lf.map_counts), std::end(lf.map_counts), 0);
    std::fill(std::begin(lf.object_counts), std::end(lf.object_counts), 0);
    std::fill(std::begin(lf.info_counts), std::end(lf.info_counts), 0);
    std::fill(std::begin(lf.map_kind_counts), std::end(lf.map_kind_counts), 0);
    std::fill(std::begin(lf.object_kind_counts), std::end(lf.object_kind_counts), 0);
    std::fill(std::begin(lf.info_kind_counts), std::end(lf.info_kind_counts), 0);
    // Kinds are looked up once per code, not once per cell.
    int wall_kind[MAP_CODE_COUNTS], object_kind[OBJECT_CODE_COUNTS];
    for (std::size_t code = 0; code < MAP_CODE_COUNTS; ++code)
        wall_kind[code] = counted_kind(1, uint16_t(code));
    for (std::size_t code = 0; code < OBJECT_CODE_COUNTS; ++code)
        object_kind[code] = counted_kind(2, uint16_t(code));
    for (std::size_t i = 0; i < PLANE_CELLS; ++i) {
        const uint16_t wall = lf.planes[0].cells[i];
        const uint16_t object = lf.planes[1].cells[i];
        count_code(lf, 1, wall, wall < MAP_CODE_COUNTS ? wall_kind[wall] : UNCOUNTED_KIND, 1);
        count_code(lf, 2, object, object < OBJECT_CODE_COUNTS ? object_kind[object] : UNCOUNTED_KIND, 1);
        // The info kinds are the cell writer's alone: a recount leaves them at 0.
        count_code(lf, 3, lf.planes[2].cells[i], UNCOUNTED_KIND, 1);
    }
}

int get_counts(const LevelFile& lf, int which, std::span<const uint16_t>& counts) {
    switch (which) {
        case 0: counts = lf.map_counts; return 1;
        case 1: counts = lf.object_counts; return 1;
        case 2: counts = lf.info_counts; return 1;
        case 8: counts = lf.map_kind_counts; return 1;
        case 9: counts = lf.object_kind_counts; return 1;
        default: return 0;
    }
}

uint32_t any_modified(const LevelFile& lf) {
    uint32_t any = 0;
    for (const LevelState& s : lf.level_state) any |= s.modified;
    return any;
}

int mark_modified(LevelFile& lf) {
    if (!lf.loaded || lf.current_level >= uint32_t(LEVEL_COUNT)) return 0;
    lf.level_state[lf.current_level].modified = 1;
    ++lf.change_count;
    if (lf.directory[lf.current_level].used == 0) lf.directory[lf.current_level].used = 1;
    return 1;
}

int file_changed_outside(const LevelFile& lf, std::string_view name, Failure* why) {
    if (lf.source.fd < 0) return 0;
    FileStamp now;
    const int there =
        file_stamp(level_path(std::string(name)), now, why, "finding out whether another program changed it");
    if (there < 0) return -1;
    return there == 0 || !(now == lf.name_stamp) ? 1 : 0;
}

std::string backup_name(std::string_view name) {
    // The dot is looked for in the file's own name, not in a directory typed before it.
    std::size_t slash = name.rfind('/');
    std::size_t base = slash == std::string_view::npos ? 0 : slash + 1;
    std::size_t dot = name.find('.', base);
    return std::string(name.substr(0, dot)) + ".bak";
}

int load_level_planes(const LevelFile& lf, int n, MapPlane* out, LevelReadReport* report) {
    LevelReadReport local;
    LevelReadReport& r = report ? *report : local;
    r = LevelReadReport{};
    if (n < 0 || n >= LEVEL_COUNT) {
        r.error = "no such level";
        return 0;
    }
    const LevelHeader& h = lf.directory[n];
    InputFile opened;
    Failure why;
    if (lf.source.fd < 0 && !open_input(level_path(lf.file_name), opened, &why)) {
        r.error = why.what;
        return 0;
    }
    const InputFile& in = lf.source.fd >= 0 ? lf.source : opened;
    for (int p = 0; p < PLANE_COUNT; ++p) {
        std::string reason;
        if (!read_plane(in, h.plane_offset[p], h.plane_length[p], rlew_tag_of(h), out[p], r.cells[p],
                        reason)) {
            r.error = "plane " + std::to_string(p) + ": " + reason;
            r.plane = p;
            return 0;
        }
    }
    return 1;
}

namespace {

// The new file's levels go to disk in pieces of at least this many bytes.
constexpr std::size_t WRITE_PIECE = 1u << 20;

int save(LevelFile& lf, const std::string& name, Failure* why, std::vector<std::string>* merged) {
    if (name.empty()) return failed(why, "", "saving the level file", "no file name was given");
    const std::string target = level_path(name);
    // Whatever file the name holds, the open one or any other, is kept as the ".bak".
    // When the system cannot say whether one is there, the save stops: it would replace
    // it without its ".bak".
    FileStamp there;
    const int exists = file_stamp(target, there, why, "finding out whether it is the open file");
    if (exists < 0) return 0;
    const std::string backup = level_path(backup_name(name));
    // A ".bak" saved under its own name is its own backup: there is no second name to
    // keep it under.
    const int backup_is_target = exists ? same_file_checked(backup, target, why) : 0;
    if (backup_is_target < 0) return 0;
    const bool make_backup = exists && !backup_is_target;
    remove_stale_temporaries(target);
    remove_stale_temporaries(backup);

    // The levels not in memory come from the file that was opened, as it was opened.
    // Changed in place since (a copy over it), their places in it may hold anything now:
    // each is checked before it is copied.
    InputFile by_name;
    const std::string source_name = level_path(lf.file_name);
    bool input_open = lf.source.fd >= 0;
    const InputFile& in = input_open ? lf.source : by_name;
    FileStamp source_now;
    const bool source_changed =
        input_open && input_stamp(lf.source, source_now) && !(source_now == lf.source_stamp);
    std::unique_ptr<MapPlane[]> scratch;
    std::vector<LevelHeader> dir(lf.directory, lf.directory + LEVEL_COUNT);
    std::vector<int> saved;
    std::vector<std::string> merged_swaps;
    std::unique_ptr<MapPlane[]> swapped;
    std::vector<uint8_t> piece;

    // The new file goes to disk a level at a time, so that the editor never holds it whole
    // beside the old one (a file of many levels would take three times its size at the
    // save's peak). The header and directory, known only at the end, are written last
    // over the room kept for them.
    const auto fill = [&](PendingWriter& w, Failure* fail) -> int {
        piece.assign(DIRECTORY_END, 0);
        if (!append_pending(w, piece, fail)) return 0;
        piece.clear();
        for (int n = 0; n < LEVEL_COUNT; ++n) {
            LevelHeader& h = dir[n];
            const LevelState& st = lf.level_state[n];
            const bool current = uint32_t(n) == lf.current_level;
            if (!h.used && !st.modified) continue;
            const uint16_t tag = rlew_tag_of(h);
            const uint64_t at = w.size;
            if (st.modified && current && lf.loaded) {
                for (int p = 0; p < PLANE_COUNT; ++p) {
                    h.plane_offset[p] = uint32_t(at + piece.size());
                    h.plane_length[p] = append_compressed_plane(piece, lf.planes[p], tag);
                }
            } else if (st.modified && !current) {
                // Its data lives only in its swap file.
                if (st.swap_name.empty())
                    return failed(fail, target, "saving level " + std::to_string(n),
                                  "its changes were never written to a swap file");
                if (!swapped) swapped.reset(new MapPlane[PLANE_COUNT]);
                const std::string swap_path = work_path + st.swap_name;
                LevelHeader swap_header;
                if (!read_single_level(swap_path, swap_header, swapped.get(), fail)) return 0;
                for (int p = 0; p < PLANE_COUNT; ++p) {
                    h.plane_offset[p] = uint32_t(at + piece.size());
                    h.plane_length[p] = append_compressed_plane(piece, swapped[p], tag);
                }
                merged_swaps.push_back(swap_path);
            } else if (h.used) {
                if (!input_open) {
                    if (!open_input(source_name, by_name, fail)) return 0;
                    input_open = true;
                }
                if (source_changed) {
                    if (!scratch) scratch.reset(new MapPlane[PLANE_COUNT]);
                    std::string reason;
                    if (!check_level_slot(lf, in, n, scratch.get(), reason))
                        return failed(
                            fail, source_name, "copying level " + std::to_string(n),
                            "another program changed the file in place since it was opened, and " + reason);
                }
                uint32_t from[PLANE_COUNT];
                for (int p = 0; p < PLANE_COUNT; ++p) {
                    if (!range_inside(in, h.plane_offset[p], h.plane_length[p], fail)) return 0;
                    from[p] = h.plane_offset[p];
                }
                // Planes that follow each other in the old file, as a save leaves them,
                // are read in one go.
                for (int p = 0; p < PLANE_COUNT;) {
                    int q = p + 1;
                    uint64_t length = h.plane_length[p];
                    while (q < PLANE_COUNT &&
                           uint64_t(from[q]) == uint64_t(from[q - 1]) + h.plane_length[q - 1])
                        length += h.plane_length[q++];
                    const std::size_t start = piece.size();
                    for (int k = p; k < q; ++k)
                        h.plane_offset[k] = uint32_t(at + start + (from[k] - from[p]));
                    piece.resize(start + std::size_t(length));
                    if (!read_into(in, from[p], std::span(piece.data() + start, std::size_t(length)), fail))
                        return 0;
                    p = q;
                }
            } else {
                continue;  // an empty current slot whose planes hold no level
            }
            if (at + piece.size() > UINT32_MAX)
                return failed(fail, target, "making the new file", "it would be larger than 4 GB");
            // Written in pieces of about a megabyte: few calls, little memory.
            if (piece.size() >= WRITE_PIECE) {
                if (!append_pending(w, piece, fail)) return 0;
                piece.clear();
            }
            if (!h.used) h.used = 1;
            saved.push_back(n);
        }
        const std::string_view sig = level_file_signature();
        piece.insert(piece.end(), sig.begin(), sig.end());
        if (!append_pending(w, piece, fail)) return 0;
        piece.assign(DIRECTORY_END, 0);
        std::memcpy(piece.data(), lf.file_header, FILE_HEADER_SIZE);
        for (int n = 0; n < LEVEL_COUNT; ++n)
            encode_level_header(dir[n], piece.data() + FILE_HEADER_SIZE + n * LEVEL_HEADER_SIZE);
        return overwrite_pending(w, 0, piece, fail);
    };

    // The new file is complete on disk before the old one is touched in any way.
    PendingFile pending;
    if (!write_pending_by(target, fill, pending, why)) return 0;
    if (make_backup && !keep_backup_before_commit(target, backup, pending, why)) return 0;
    const int committed = commit_pending(pending, why);
    // Put in place, the new file is what the name should hold, even when the save fails
    // after that: it is this editor's file, not another program's change.
    if (pending.placed && same_file_checked(target, level_path(lf.file_name)) == 1)
        lf.name_stamp = pending.written;
    if (!committed) return 0;
    // The new file becomes the one the levels are read from; the name must still hold it.
    InputFile saved_file;
    FileStamp saved_stamp;
    if (!open_input(target, saved_file, why)) return 0;
    if (!input_stamp(saved_file, saved_stamp)) return failed(why, target, "reading back the new file", errno);
    if (!(saved_stamp.id == pending.written.id))
        return failed(why, target, "reading back the new file",
                      "another program put another file under its name at once");

    // The new file is in place: only now does the image follow it.
    std::copy(dir.begin(), dir.end(), lf.directory);
    for (int n : saved) lf.level_state[n].modified = 0;
    for (LevelState& st : lf.level_state) st.emptied = 0;
    if (merged) merged->clear();
    for (const std::string& swap : merged_swaps) {
        if (same_file(swap, target)) continue;
        if (merged) merged->push_back(swap);
        else remove_file(swap);
    }
    for (int n : saved)
        if (uint32_t(n) != lf.current_level) lf.level_state[n].swap_name.clear();
    lf.file_name = name;
    lf.source = std::move(saved_file);
    lf.source_stamp = lf.name_stamp = saved_stamp;
    lf.names_changed = 0;
    // The steps stay: one taken back after the save marks its level changed again.
    return 1;
}

}  // namespace

int save_level_file(LevelFile& lf, std::string_view name, Failure* why, std::vector<std::string>* merged) {
    try {
        return save(lf, std::string(name), why, merged);
    } catch (const std::bad_alloc&) {
        return failed(why, level_path(std::string(name)), "making the new file", ENOMEM);
    }
}
