/*
 * Finds what differs between two level sets and words it as a report. diff_level_sets walks the
 * level slots and hands the planes of levels used on both sides to diff_planes, which gathers
 * differing cells into runs. diff_report then turns the result into text; it needs the same two
 * sets again, because the level names and the file header bytes are read from them and not from
 * the FileDiff.
 */
#include "leveltext/level_diff.h"

#include <cstdio>
#include <cstring>

#include "leveltext/level_text.h"


std::string run_place(const CellRun& r) {
    if (r.columns == 1) return "column " + std::to_string(r.first_column) + " row " + std::to_string(r.row);
    // The last column is inclusive: first column 12 with 29 columns ends at 12 + 29 - 1 = 40.
    return "columns " + std::to_string(r.first_column) + "-" +
           std::to_string(r.first_column + r.columns - 1) + " row " + std::to_string(r.row);
}

// Counts cells, not runs, and appends to whatever `runs` holds already. Planes and then rows that
// are equal as memory are skipped before single cells are looked at.
std::size_t diff_planes(const MapPlane* from, const MapPlane* to, std::vector<CellRun>& runs) {
    std::size_t count = 0;
    for (int p = 0; p < PLANE_COUNT; ++p) {
        const uint16_t* a = from[p].cells;
        const uint16_t* b = to[p].cells;
        // Whole planes alike are the common case: compared as memory first.
        if (std::memcmp(a, b, sizeof from[p].cells) == 0) continue;
        for (int r = 0; r < MAP_SIDE; ++r) {
            const uint16_t* x = a + r * MAP_SIDE;
            const uint16_t* y = b + r * MAP_SIDE;
            if (std::memcmp(x, y, MAP_SIDE * sizeof *x) == 0) continue;
            for (int c = 0; c < MAP_SIDE; ++c) {
                if (x[c] == y[c]) continue;
                ++count;
                // A cell joins the last run only when it directly follows it with the same two
                // codes. After a run at column 12 of 1 column, column 13 fits (12 + 1) and makes
                // it 2; an unchanged cell between them breaks the run.
                if (!runs.empty()) {
                    CellRun& last = runs.back();
                    if (last.plane == p && last.row == r && last.first_column + last.columns == c &&
                        last.old_code == x[c] && last.new_code == y[c]) {
                        ++last.columns;
                        continue;
                    }
                }
                runs.push_back({p, r, c, 1, x[c], y[c]});
            }
        }
    }
    return count;
}

FileDiff diff_level_sets(const LevelSet& a, const LevelSet& b) {
    FileDiff d;
    d.header_changed = std::memcmp(a.file_header, b.file_header, FILE_HEADER_SIZE) != 0;
    for (int n = 0; n < LEVEL_COUNT; ++n) {
        const bool in_a = level_used(a, n), in_b = level_used(b, n);
        if (!in_a && !in_b) continue;
        LevelDiff l;
        l.level = n;
        const LevelHeader &x = a.levels[n].header, &y = b.levels[n].header;
        l.old_name = quoted_name(x.name);
        l.new_name = quoted_name(y.name);
        // Used on one side only: that alone is reported, and the loop moves on before the planes
        // are compared, since the unused side need not hold them.
        if (in_a != in_b) {
            l.became_used = in_b;
            l.became_unused = in_a;
            d.levels.push_back(std::move(l));
            continue;
        }
        // The whole name field is compared, so a change in the bytes past the name's end counts
        // too.
        l.name_changed = std::memcmp(x.name, y.name, LEVEL_NAME_SIZE) != 0;
        // Plane offsets and lengths are left out: they tell where the planes lie in the file and
        // are worked out anew on writing, so they may differ for the same level.
        const FieldChange fields[] = {{"tag", x.rlew_tag, y.rlew_tag},
                                      {"crc", x.crc, y.crc},
                                      {"specials", x.map_specials, y.map_specials},
                                      {"used", x.used, y.used}};
        for (const FieldChange& f : fields)
            if (f.old_value != f.new_value) l.fields.push_back(f);
        l.cells = diff_planes(a.levels[n].planes->planes, b.levels[n].planes->planes, l.runs);
        if (l.name_changed || !l.fields.empty() || l.cells) d.levels.push_back(std::move(l));
    }
    return d;
}

std::string diff_report(const FileDiff& d, const LevelSet& a, const LevelSet& b) {
    std::string out;
    if (d.header_changed) {
        out += "file header ";
        for (uint8_t v : a.file_header) out += hex_digits(v, 2);
        out += " -> ";
        for (uint8_t v : b.file_header) out += hex_digits(v, 2);
        out += '\n';
    }
    std::size_t cells = 0;
    int names = 0, used = 0, unused = 0;
    for (const LevelDiff& l : d.levels) {
        // A level that became unused is named from `a`, where it was still in use; the others
        // carry their name from `b`.
        const LevelHeader& h = (l.became_unused ? a : b).levels[l.level].header;
        const std::string level = "level " + std::to_string(l.level) + " " + shown_name(h.name) + ": ";
        if (l.became_used) {
            out += level + "became used\n";
            ++used;
            continue;
        }
        if (l.became_unused) {
            out += level + "became unused\n";
            ++unused;
            continue;
        }
        if (l.name_changed) {
            out += level + "name " + l.old_name + " -> " + l.new_name + "\n";
            ++names;
        }
        for (const FieldChange& f : l.fields)
            out += level + f.field + " " + hex_digits(f.old_value, 8) + " -> " + hex_digits(f.new_value, 8) +
                   "\n";
        for (const CellRun& r : l.runs) {
            out += level + plane_word(r.plane) + " " + run_place(r) + ": " + hex_digits(r.old_code, 4) +
                   " -> " + hex_digits(r.new_code, 4);
            if (r.columns > 1) out += " (" + std::to_string(r.columns) + " cells)";
            out += '\n';
        }
        cells += l.cells;
    }
    if (d.same()) return "the files hold the same levels\n";
    // Only the file header changed; returning here avoids a closing line that counts 0 levels.
    if (d.levels.empty()) return out + "the file headers differ\n";
    std::string summary =
        std::to_string(d.levels.size()) + (d.levels.size() == 1 ? " level differs" : " levels differ");
    // Counts of zero are left out: two levels with 29 changed cells and one new name give "2
    // levels differ, 29 cells, 1 name". Changed header fields have no count of their own.
    const auto add = [&](std::size_t n, const char* one, const char* many) {
        if (n) summary += ", " + std::to_string(n) + " " + (n == 1 ? one : many);
    };
    add(cells, "cell", "cells");
    add(std::size_t(names), "name", "names");
    add(std::size_t(used), "level became used", "levels became used");
    add(std::size_t(unused), "level became unused", "levels became unused");
    if (d.header_changed) summary += ", and the file headers";
    return out + summary + "\n";
}
