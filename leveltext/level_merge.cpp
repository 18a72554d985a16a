/*
 * Merges two descendants of a base level set, writing the result into `ours`, and words the
 * outcome as a report. merge_level_sets settles the file header, then lets a Merger go through the
 * levels one by one. A level changed on one side is settled whole; one changed on both is merged
 * by name, header fields and cells, provided all three sets use it. Wherever both sides changed
 * the same thing differently, `ours` stays as it is and a MergeConflict is recorded, which
 * merge_report later prints.
 */
#include "leveltext/level_merge.h"

#include <cstdio>
#include <cstring>

#include "leveltext/level_diff.h"
#include "leveltext/level_text.h"

namespace {

// Plane offsets and lengths are not compared: they describe the place in a file, and counting them
// would make untouched levels look changed.
bool same_header(const LevelHeader& a, const LevelHeader& b) {
    return a.used == b.used && a.crc == b.crc && a.rlew_tag == b.rlew_tag &&
           a.map_specials == b.map_specials && std::memcmp(a.name, b.name, LEVEL_NAME_SIZE) == 0;
}

// The used tests come first because the planes are read through their pointers below. Two unused
// levels are the same whatever their headers hold.
bool same_level(const LevelSet& a, const LevelSet& b, int n) {
    if (level_used(a, n) != level_used(b, n)) return false;
    if (!level_used(a, n)) return true;
    return same_header(a.levels[n].header, b.levels[n].header) &&
           std::memcmp(a.levels[n].planes.get(), b.levels[n].planes.get(), sizeof(ThreePlanes)) == 0;
}

// The cells are copied, not shared, so `to` stays independent of `from`. An unused source empties
// the slot, which is how a level dropped by theirs disappears from ours.
void copy_level(const LevelSet& from, LevelSet& to, int n) {
    if (!level_used(from, n)) {
        drop_level(to, n);
        return;
    }
    if (!to.levels[n].planes) to.levels[n].planes = std::make_unique<ThreePlanes>();
    *to.levels[n].planes = *from.levels[n].planes;
    to.levels[n].header = from.levels[n].header;
}

// What a level is on one side, for a conflict over whole levels.
std::string level_state(const LevelSet& base, const LevelSet& side, int n) {
    // Relative to base: used there but not here is "dropped", the reverse is "made".
    if (!level_used(side, n)) return level_used(base, n) ? "dropped" : "unused";
    if (!level_used(base, n)) return "made";
    return same_level(base, side, n) ? "unchanged" : "changed";
}

// Works directly on the caller's `ours` through a reference, so each step sees what earlier steps
// have already merged. Conflicts and counts gather in `result` over all levels, while `took` is
// reset for each level.
struct Merger {
    const LevelSet& base;
    LevelSet& ours;
    const LevelSet& theirs;
    MergeResult result;
    bool took = false;  // the level being merged took something of theirs

    MergeConflict conflict(int n, MergeConflict::Kind kind) const {
        MergeConflict k;
        k.kind = kind;
        k.level = n;
        // The name is read at the time of the conflict: once a new name of theirs has been taken,
        // later conflicts of that level show it.
        const LevelSet& named = level_used(ours, n) ? ours : level_used(theirs, n) ? theirs : base;
        k.level_name = shown_name(named.levels[n].header.name);
        return k;
    }

    // The rule for a single value, with `o` changed in place. Base 1, ours 1, theirs 2 makes ours
    // 2; base 1, ours 2, theirs 1 or 2 changes nothing; base 1, ours 2, theirs 3 records the
    // conflict and leaves 2.
    template <class T>
    void merge_value(T b, T& o, T t, MergeConflict conflict) {
        if (o == t || t == b) return;
        if (o == b) {
            o = t;
            took = true;
            return;
        }
        result.conflicts.push_back(std::move(conflict));
    }

    // Needs planes in all three sets, which merge_level makes sure of. Whole planes are settled
    // first where one comparison is enough; cells are visited only when both sides changed the
    // plane and ended up different.
    void merge_cells(int n) {
        for (int p = 0; p < PLANE_COUNT; ++p) {
            const uint16_t* b = base.levels[n].planes->planes[p].cells;
            uint16_t* o = ours.levels[n].planes->planes[p].cells;
            const uint16_t* t = theirs.levels[n].planes->planes[p].cells;
            constexpr std::size_t bytes = sizeof(MapPlane::cells);
            if (std::memcmp(b, t, bytes) == 0 || std::memcmp(o, t, bytes) == 0) continue;
            if (std::memcmp(b, o, bytes) == 0) {
                std::memcpy(o, t, bytes);
                took = true;
                continue;
            }
            for (int r = 0; r < MAP_SIDE; ++r)
                for (int c = 0; c < MAP_SIDE; ++c) {
                    const std::size_t i = std::size_t(r) * MAP_SIDE + c;
                    if (o[i] == t[i] || t[i] == b[i]) continue;
                    if (o[i] == b[i]) {
                        o[i] = t[i];
                        took = true;
                        continue;
                    }
                    // Counted before the run is looked for, so this is the number of cells:
                    // columns 12 to 14 with the same three codes make one conflict but three
                    // cells.
                    ++result.conflicting_cells;
                    if (!result.conflicts.empty()) {
                        MergeConflict& last = result.conflicts.back();
                        // The last conflict may be of another kind or another level, so both are
                        // checked along with the place and the codes before the run grows.
                        if (last.kind == MergeConflict::CELLS && last.level == n && last.plane == p &&
                            last.row == r && last.first_column + last.columns == c && last.base == b[i] &&
                            last.ours == o[i] && last.theirs == t[i]) {
                            ++last.columns;
                            continue;
                        }
                    }
                    MergeConflict k = conflict(n, MergeConflict::CELLS);
                    k.plane = p;
                    k.row = r;
                    k.first_column = c;
                    k.base = b[i];
                    k.ours = o[i];
                    k.theirs = t[i];
                    result.conflicts.push_back(k);
                }
        }
    }

    // The order of the tests matters: equal results or an untouched theirs need nothing, and an
    // untouched ours takes the whole level, including its being made or dropped. What gets past
    // them was changed on both sides, in different ways.
    void merge_level(int n) {
        took = false;
        if (same_level(ours, theirs, n) || same_level(base, theirs, n)) return;
        if (same_level(base, ours, n)) {
            copy_level(theirs, ours, n);
            ++result.levels_from_theirs;
            return;
        }
        // Changed on both sides. Only a level both keep can be merged part by part.
        if (!level_used(base, n) || !level_used(ours, n) || !level_used(theirs, n)) {
            // Ours stays as it is, even if unused: when ours dropped a level that theirs changed,
            // it stays dropped and the states read "dropped" and "changed". The return also keeps
            // the code below from reading planes that are not there.
            MergeConflict k = conflict(n, MergeConflict::LEVEL);
            k.base_text = level_used(base, n) ? "used" : "unused";
            k.ours_text = level_state(base, ours, n);
            k.theirs_text = level_state(base, theirs, n);
            result.conflicts.push_back(k);
            return;
        }
        const LevelHeader& b = base.levels[n].header;
        LevelHeader& o = ours.levels[n].header;
        const LevelHeader& t = theirs.levels[n].header;
        // The name is merged as one value over all its bytes, so letters of two different names
        // are never mixed.
        if (std::memcmp(o.name, t.name, LEVEL_NAME_SIZE) != 0 &&
            std::memcmp(t.name, b.name, LEVEL_NAME_SIZE) != 0) {
            if (std::memcmp(o.name, b.name, LEVEL_NAME_SIZE) == 0) {
                std::memcpy(o.name, t.name, LEVEL_NAME_SIZE);
                took = true;
            } else {
                MergeConflict k = conflict(n, MergeConflict::NAME);
                k.base_text = quoted_name(b.name);
                k.ours_text = quoted_name(o.name);
                k.theirs_text = quoted_name(t.name);
                result.conflicts.push_back(k);
            }
        }
        const struct {
            const char* field;
            uint32_t LevelHeader::*member;
        } fields[] = {{"tag", &LevelHeader::rlew_tag},
                      {"crc", &LevelHeader::crc},
                      {"specials", &LevelHeader::map_specials},
                      {"used", &LevelHeader::used}};
        for (const auto& f : fields) {
            // Filled in before merge_value runs, since that may overwrite the field of ours. It is
            // recorded only if the values really conflict.
            MergeConflict k = conflict(n, MergeConflict::FIELD);
            k.field = f.field;
            k.base = b.*f.member;
            k.ours = o.*f.member;
            k.theirs = t.*f.member;
            merge_value(b.*f.member, o.*f.member, t.*f.member, k);
        }
        merge_cells(n);
        // Counts a level once however many parts it took, also when other parts of it are in
        // conflict.
        if (took) ++result.levels_from_theirs;
    }
};

std::string header_hex(const uint8_t* h) {
    std::string s;
    for (std::size_t i = 0; i < FILE_HEADER_SIZE; ++i) s += hex_digits(h[i], 2);
    return s;
}

}  // namespace

MergeResult merge_level_sets(const LevelSet& base, LevelSet& ours, const LevelSet& theirs) {
    Merger m{base, ours, theirs, {}};
    // True when ours still has the header of base, that is, has not changed it; header_theirs says
    // the same of theirs.
    const bool header_ours = std::memcmp(base.file_header, ours.file_header, FILE_HEADER_SIZE) == 0;
    const bool header_theirs = std::memcmp(base.file_header, theirs.file_header, FILE_HEADER_SIZE) == 0;
    if (header_ours && !header_theirs) {
        std::memcpy(ours.file_header, theirs.file_header, FILE_HEADER_SIZE);
    } else if (!header_ours && !header_theirs &&
               std::memcmp(ours.file_header, theirs.file_header, FILE_HEADER_SIZE) != 0) {
        MergeConflict k;
        k.kind = MergeConflict::FILE_HEADER;
        // The file header belongs to no level; merge_report handles this kind before it prints a
        // level number.
        k.level = -1;
        k.base_text = header_hex(base.file_header);
        k.ours_text = header_hex(ours.file_header);
        k.theirs_text = header_hex(theirs.file_header);
        m.result.conflicts.push_back(k);
    }
    for (int n = 0; n < LEVEL_COUNT; ++n) m.merge_level(n);
    return m.result;
}

std::string merge_report(const MergeResult& r) {
    std::string out;
    for (const MergeConflict& k : r.conflicts) {
        out += "conflict: ";
        if (k.kind == MergeConflict::FILE_HEADER) {
            out += "file header: base " + k.base_text + ", ours " + k.ours_text + ", theirs " +
                   k.theirs_text + "; ours kept\n";
            continue;
        }
        out += "level " + std::to_string(k.level) + " " + k.level_name + ": ";
        switch (k.kind) {
            case MergeConflict::CELLS: {
                // Borrowed just for run_place, which reads the row, the first column and the
                // number of columns; plane and codes are printed from the conflict itself.
                CellRun run;
                run.row = k.row;
                run.first_column = k.first_column;
                run.columns = k.columns;
                out += std::string(plane_word(k.plane)) + " " + run_place(run) + ": base " +
                       hex_digits(k.base, 4) + ", ours " + hex_digits(k.ours, 4) + ", theirs " +
                       hex_digits(k.theirs, 4);
                if (k.columns > 1) out += " (" + std::to_string(k.columns) + " cells)";
                break;
            }
            case MergeConflict::NAME:
                out += "name: base " + k.base_text + ", ours " + k.ours_text + ", theirs " + k.theirs_text;
                break;
            case MergeConflict::FIELD:
                out += std::string(k.field) + ": base " + hex_digits(k.base, 8) + ", ours " +
                       hex_digits(k.ours, 8) + ", theirs " + hex_digits(k.theirs, 8);
                break;
            // Conflicts over whole levels end up here, with the states from level_state as their
            // texts.
            default:
                out += "base " + k.base_text + ", ours " + k.ours_text + ", theirs " + k.theirs_text;
                break;
        }
        out += "; ours kept\n";
    }
    const std::string took =
        std::to_string(r.levels_from_theirs) +
        (r.levels_from_theirs == 1 ? " level took changes of theirs" : " levels took changes of theirs");
    if (r.conflicts.empty()) return out + "merged without conflicts, " + took + "\n";
    out += std::to_string(r.conflicts.size()) + (r.conflicts.size() == 1 ? " conflict" : " conflicts");
    // The cell count appears only if cells conflict, as in "2 conflicts (5 cells), ours kept; 1
    // level took changes of theirs".
    if (r.conflicting_cells)
        out += " (" + std::to_string(r.conflicting_cells) + (r.conflicting_cells == 1 ? " cell)" : " cells)");
    return out + ", ours kept; " + took + "\n";
}
