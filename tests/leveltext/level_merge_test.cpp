// The three-way merge of level files: cells, names, header fields, whole levels and the
// file header, each changed on one side, the same way on both, or two ways (a conflict
// that keeps ours); and a merge of random levels against its two diffs.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "level_set_fixture.h"
#include "leveltext/level_diff.h"
#include "leveltext/level_merge.h"

namespace {

using fixture::cell;
using Change = std::function<void(LevelSet&)>;

// Called for each of the four sets of a case, so that they start alike and a difference comes from
// the case's changes alone.
void base_levels(LevelSet& s) {
    fixture::flat_level(s, 2, "Two", 1, 0, 0);
    fixture::flat_level(s, 6, "Six", 3, 3, 3);
}

// Each case changes ours and theirs from one base, and want is built from the base too, not from
// ours. A whole level made or dropped is weighed as one thing: ours dropped and theirs changed
// gives a single conflict, without lines for cells. A change of the file header alone adds nothing
// to the count of levels.
TEST(LevelMerge, EachChangeOnOneSideOrBothMergesOrConflicts) {
    const struct {
        const char* what;
        Change ours, theirs;
        Change want;  // the base changed into the merged file
        const char* report;
    } cases[] = {
        {"nothing changed", [](LevelSet&) {}, [](LevelSet&) {}, [](LevelSet&) {},
         "merged without conflicts, 0 levels took changes of theirs\n"},
        {"cells of different rooms", [](LevelSet& s) { cell(s, 2, 0, 10, 10) = 7; },
         [](LevelSet& s) {
             // Theirs changes two planes of level 2, yet the report says 1 level, since it counts
             // levels and not cells.
             cell(s, 2, 0, 100, 90) = 8;
             cell(s, 2, 2, 0, 0) = 9;
         },
         [](LevelSet& s) {
             cell(s, 2, 0, 10, 10) = 7;
             cell(s, 2, 0, 100, 90) = 8;
             cell(s, 2, 2, 0, 0) = 9;
         },
         "merged without conflicts, 1 level took changes of theirs\n"},
        {"the same cell changed the same way", [](LevelSet& s) { cell(s, 6, 1, 5, 5) = 0x20; },
         [](LevelSet& s) { cell(s, 6, 1, 5, 5) = 0x20; }, [](LevelSet& s) { cell(s, 6, 1, 5, 5) = 0x20; },
         "merged without conflicts, 0 levels took changes of theirs\n"},
        {"the same cell changed two ways",
         [](LevelSet& s) {
             cell(s, 6, 1, 5, 5) = 0x20;
             cell(s, 6, 0, 0, 0) = 4;
         },
         [](LevelSet& s) {
             cell(s, 6, 1, 5, 5) = 0x21;
             cell(s, 6, 0, 127, 127) = 4;
         },
         [](LevelSet& s) {
             // The conflict is held to its cell: (5, 5) keeps ours' 0x20, while both wall changes
             // go in. Taking the one at (127, 127) makes the level count as having taken changes
             // of theirs despite the conflict.
             cell(s, 6, 1, 5, 5) = 0x20;
             cell(s, 6, 0, 0, 0) = cell(s, 6, 0, 127, 127) = 4;
         },
         "conflict: level 6 \"Six\": object column 5 row 5: base 0003, ours 0020, theirs 0021; ours kept\n"
         "1 conflict (1 cell), ours kept; 1 level took changes of theirs\n"},
        {"a run of cells changed two ways",
         [](LevelSet& s) {
             for (int c = 0; c < 8; ++c) cell(s, 2, 2, c, 3) = 1;
         },
         [](LevelSet& s) {
             // Ours sets columns 0 to 7 and theirs 4 to 11, so 4 to 7 clash. Those four share the
             // same three codes and are reported as one conflict of 4 cells.
             for (int c = 4; c < 12; ++c) cell(s, 2, 2, c, 3) = 2;
         },
         [](LevelSet& s) {
             for (int c = 0; c < 8; ++c) cell(s, 2, 2, c, 3) = 1;
             // Columns 8 to 11 were changed by theirs alone and take its 2.
             for (int c = 8; c < 12; ++c) cell(s, 2, 2, c, 3) = 2;
         },
         "conflict: level 2 \"Two\": info columns 4-7 row 3: base 0000, ours 0001, theirs 0002 (4 cells); "
         "ours "
         "kept\n1 conflict (4 cells), ours kept; 1 level took changes of theirs\n"},
        {"a name changed on one side", [](LevelSet&) {}, [](LevelSet& s) { fixture::set_name(s, 2, "Deux"); },
         [](LevelSet& s) { fixture::set_name(s, 2, "Deux"); },
         "merged without conflicts, 1 level took changes of theirs\n"},
        {"a name changed two ways", [](LevelSet& s) { fixture::set_name(s, 2, "Zwei"); },
         [](LevelSet& s) { fixture::set_name(s, 2, "Deux"); },
         [](LevelSet& s) { fixture::set_name(s, 2, "Zwei"); },
         "conflict: level 2 \"Zwei\": name: base \"Two\", ours \"Zwei\", theirs \"Deux\"; ours kept\n"
         "1 conflict, ours kept; 0 levels took changes of theirs\n"},
        {"header fields, one each side", [](LevelSet& s) { s.levels[6].header.crc = 1; },
         [](LevelSet& s) { s.levels[6].header.map_specials = 2; },
         [](LevelSet& s) {
             // Header fields are merged one by one, so the crc of ours and the map_specials of
             // theirs stand side by side.
             s.levels[6].header.crc = 1;
             s.levels[6].header.map_specials = 2;
         },
         "merged without conflicts, 1 level took changes of theirs\n"},
        {"a header field two ways", [](LevelSet& s) { s.levels[6].header.crc = 1; },
         [](LevelSet& s) { s.levels[6].header.crc = 2; }, [](LevelSet& s) { s.levels[6].header.crc = 1; },
         "conflict: level 6 \"Six\": crc: base 00000000, ours 00000001, theirs 00000002; ours kept\n"
         "1 conflict, ours kept; 0 levels took changes of theirs\n"},
        {"a level made by theirs, another dropped by theirs", [](LevelSet& s) { cell(s, 2, 0, 1, 1) = 0; },
         [](LevelSet& s) {
             fixture::flat_level(s, 40, "Forty");
             drop_level(s, 6);
         },
         [](LevelSet& s) {
             // Ours' own change in level 2 has to survive. The 2 levels reported are 40, made by
             // theirs, and 6, dropped by theirs.
             cell(s, 2, 0, 1, 1) = 0;
             fixture::flat_level(s, 40, "Forty");
             drop_level(s, 6);
         },
         "merged without conflicts, 2 levels took changes of theirs\n"},
        {"the same level made on both sides alike", [](LevelSet& s) { fixture::flat_level(s, 40, "Forty"); },
         [](LevelSet& s) { fixture::flat_level(s, 40, "Forty"); },
         [](LevelSet& s) { fixture::flat_level(s, 40, "Forty"); },
         "merged without conflicts, 0 levels took changes of theirs\n"},
        {"the same slot made two ways", [](LevelSet& s) { fixture::flat_level(s, 40, "Forty"); },
         [](LevelSet& s) { fixture::flat_level(s, 40, "Quarante"); },
         [](LevelSet& s) { fixture::flat_level(s, 40, "Forty"); },
         "conflict: level 40 \"Forty\": base unused, ours made, theirs made; ours kept\n"
         "1 conflict, ours kept; 0 levels took changes of theirs\n"},
        {"a level dropped by ours and changed by theirs", [](LevelSet& s) { drop_level(s, 6); },
         [](LevelSet& s) { cell(s, 6, 0, 3, 3) = 0; }, [](LevelSet& s) { drop_level(s, 6); },
         "conflict: level 6 \"Six\": base used, ours dropped, theirs changed; ours kept\n"
         "1 conflict, ours kept; 0 levels took changes of theirs\n"},
        {"the file header changed by theirs", [](LevelSet&) {}, [](LevelSet& s) { s.file_header[1] = 5; },
         [](LevelSet& s) { s.file_header[1] = 5; },
         "merged without conflicts, 0 levels took changes of theirs\n"},
        {"the file header changed two ways", [](LevelSet& s) { s.file_header[1] = 4; },
         [](LevelSet& s) { s.file_header[1] = 5; }, [](LevelSet& s) { s.file_header[1] = 4; },
         "conflict: file header: base 0000000000000000, ours 0004000000000000, theirs 0005000000000000; ours "
         "kept\n1 conflict, ours kept; 0 levels took changes of theirs\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        LevelSet base, ours, theirs, want;
        for (LevelSet* s : {&base, &ours, &theirs, &want}) base_levels(*s);
        c.ours(ours);
        c.theirs(theirs);
        c.want(want);
        // The merge writes into ours, which is why ours is compared with want afterwards and no
        // longer holds just what c.ours made. r carries what the report needs.
        const MergeResult r = merge_level_sets(base, ours, theirs);
        EXPECT_EQ(merge_report(r), c.report);
        EXPECT_EQ(fixture::difference(ours, want), "");
    }
}

// Random levels changed on both sides: where the sides' diffs from the base touch
// different cells, the merge holds both without conflicts; its diff from ours is theirs'.
TEST(LevelMerge, RandomChangesOfDifferentCellsMergeIntoBoth) {
    for (unsigned seed = 1; seed <= 6; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        // The same seed must give the same set three times over: the test rests on the three
        // starting equal, so that the sides differ from the base just where the loop below changes
        // them.
        auto base = fixture::random_set(seed, 8);
        auto ours = fixture::random_set(seed, 8), theirs = fixture::random_set(seed, 8);
        std::mt19937 rng(seed);
        for (int n = 0; n < LEVEL_COUNT; ++n) {
            if (!level_used(*base, n)) continue;
            // Ours changes the left half of the map, theirs the right half.
            for (int k = 0; k < 200; ++k) {
                const int p = int(rng() % 3), r = int(rng() % 128), c = int(rng() % 64);
                // The mask runs from 1 to 0xfffe and is not zero, so a draw changes the cell's
                // code. Ours gets columns 0 to 63 and theirs 64 to 127, so no cell is changed by
                // both. A cell drawn twice may end at its old code, which does no harm, as the
                // expected result comes from the diffs and not from the number of draws.
                cell(*ours, n, p, c, r) ^= uint16_t(1 + rng() % 0xfffe);
                cell(*theirs, n, p, 64 + c, r) ^= uint16_t(1 + rng() % 0xfffe);
            }
        }
        // merge_level_sets changes its second argument, so a copy is merged and ours stays as it
        // was for the comparison below.
        LevelSet merged;
        for (int n = 0; n < LEVEL_COUNT; ++n)
            if (level_used(*ours, n)) {
                // The slot is put to use before the copy, which writes through merged's own
                // planes. The contents are copied and not the pointer, so the merge doesn't reach
                // the cells of ours.
                use_level(merged, n);
                merged.levels[n].header = ours->levels[n].header;
                *merged.levels[n].planes = *ours->levels[n].planes;
            }
        std::copy_n(ours->file_header, FILE_HEADER_SIZE, merged.file_header);
        const MergeResult r = merge_level_sets(*base, merged, *theirs);
        EXPECT_TRUE(r.conflicts.empty()) << merge_report(r);
        // In the right half ours equals the base, and in the left half the merge must leave ours
        // alone. So going from ours to merged has to show the same runs as going from the base to
        // theirs.
        const FileDiff from_ours = diff_level_sets(*ours, merged),
                       theirs_diff = diff_level_sets(*base, *theirs);
        // Asserted, as the loop indexes both lists with the same i.
        ASSERT_EQ(from_ours.levels.size(), theirs_diff.levels.size());
        for (std::size_t i = 0; i < from_ours.levels.size(); ++i) {
            EXPECT_EQ(from_ours.levels[i].cells, theirs_diff.levels[i].cells);
            ASSERT_EQ(from_ours.levels[i].runs.size(), theirs_diff.levels[i].runs.size());
            for (std::size_t j = 0; j < from_ours.levels[i].runs.size(); ++j)
                EXPECT_EQ(from_ours.levels[i].runs[j].new_code, theirs_diff.levels[i].runs[j].new_code);
        }
    }
}

}  // namespace
