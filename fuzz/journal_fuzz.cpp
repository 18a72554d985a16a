// The recovery journal with its swap files: the input is the journal's text, a zero byte,
// then the bytes given to every swap file it names. The journal is read as a start reads
// it, and its levels are brought back into the open file. Asserts: a journal
// read names levels 0..99 in ascending order and its text, for names without control
// characters, reads back the same (the file's name, its absolute name and identity, the
// levels); one that
// cannot be read gives a reason; every level named is either brought back or reported
// unreadable (its swap file's name), exactly when the swap file reader refuses it; a level
// brought back is modified, used and names its swap file, and when it is current the planes
// are the swap file's; no other level changes.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "fuzz/fuzz_support.h"
#include "level/level_file.h"
#include "level/level_workspace.h"
#include "level/paths.h"
#include "level/single_level.h"
#include "level/recovery_journal.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::enter_scratch_directory();
    game_path = export_path = work_path = "";
    const uint8_t* zero = static_cast<const uint8_t*>(std::memchr(data, 0, size));
    const size_t text_size = zero ? size_t(zero - data) : size;
    const uint8_t* swap = zero ? zero + 1 : data + size;
    const size_t swap_size = size_t(data + size - swap);
    fuzz::write_input(JOURNAL_NAME, data, text_size);

    // The level file the journals of the seeds are for: levels 0 and 3, made once.
    static bool made = false;
    if (!made) {
        made = true;
        std::unique_ptr<LevelFile> f = new_level_file("fuzz.rtl");
        for (int n : {0, 3}) {
            fuzz::check(switch_level(*f, n, 1) == 1, "making the level file");
            f->planes[0].cells[n] = uint16_t(n + 1);
            fuzz::check(mark_modified(*f) == 1, "making the level file");
        }
        fuzz::check(save_level_file(*f, "fuzz.rtl") == 1, "making the level file");
    }
    RecoveryJournal journal;
    Failure why;
    const int found = read_journal(journal, &why);
    fuzz::check(found != 0, "a journal file was taken for none");
    if (found < 0) {
        fuzz::check(!why.what.empty(), "an unreadable journal gave no reason");
        return 0;
    }
    fuzz::check(std::is_sorted(journal.levels.begin(), journal.levels.end()) &&
                    std::adjacent_find(journal.levels.begin(), journal.levels.end()) == journal.levels.end(),
                "the levels are not in ascending order");
    for (int n : journal.levels) fuzz::check(n >= 0 && n < LEVEL_COUNT, "a level outside 0..99");
    // A name with a control character in it is no name this editor gives a file (a
    // carriage return at its end would read back without it, as a DOS line end).
    bool plain_name = true;
    for (const std::string* name : {&journal.level_file, &journal.full_path})
        for (unsigned char c : *name) plain_name = plain_name && c >= 32 && c != 127;
    RecoveryJournal again;
    // The whole journal: a writer that left out the absolute name or the identity would
    // give a journal offered for no file.
    if (plain_name)
        fuzz::check(parse_journal(journal_text(journal), again) == 1 &&
                        again.level_file == journal.level_file && again.levels == journal.levels &&
                        again.full_path == journal.full_path && again.identity == journal.identity &&
                        again.emptied == journal.emptied,
                    "the journal's text reads back different");

    // Made above and never changed: its levels are not checked again at every open (the
    // level file target fuzzes that), which was a sixth of an input's time.
    std::unique_ptr<LevelFile> lf = open_level_file("fuzz.rtl", nullptr, 0);
    fuzz::check(lf && lf->is_open, "the level file cannot be opened");
    fuzz::check(switch_level(*lf, 0, 0) == 1, "level 0 cannot be entered");
    // A journal names its file by absolute path and identity, which no seed can know in
    // a scratch directory made at start: the fuzzed journal's levels are taken for the
    // open file under its own name and identity, which must then be for it.
    if (!journal_is_for(journal, *lf)) {
        const RecoveryJournal own = journal_of(*lf, true);
        journal.level_file = own.level_file;
        journal.full_path = own.full_path;
        journal.identity = own.identity;
        fuzz::check(journal_is_for(journal, *lf) == 1, "the journal of the open file is not for it");
    }
    // Every level the journal names gets the same swap file; levels beyond the first few
    // would only repeat the reading, and have none (not one an earlier input left).
    for (size_t i = 0; i < journal.levels.size(); ++i) {
        const std::string name = swap_file_name(journal.levels[i]);
        if (i < 4) fuzz::write_input(name.c_str(), swap, swap_size);
        else std::remove(name.c_str());
    }
    static MapPlane read[PLANE_COUNT];
    LevelHeader header;
    const int swap_readable = read_single_level(swap_file_name(0), header, read) == 1;
    static LevelHeader directory[LEVEL_COUNT];
    std::copy(lf->directory, lf->directory + LEVEL_COUNT, directory);
    const RecoveryReport report = recover_levels(*lf, journal);
    fuzz::check(report.recovered.size() + report.unreadable.size() == journal.levels.size(),
                "a level was neither brought back nor reported");
    for (int n : report.recovered) {
        fuzz::check(std::find(journal.levels.begin(), journal.levels.end(), n) != journal.levels.end(),
                    "a level brought back that the journal does not name");
        const LevelState& st = lf->level_state[n];
        fuzz::check(st.modified == 1 && lf->directory[n].used == 1 && st.swap_name == swap_file_name(n),
                    "a level brought back is not marked");
        if (n == 0) {
            fuzz::check(swap_readable, "a swap file the reader refuses was used");
            fuzz::check(fuzz::same_planes(lf->planes, read), "the current level is not the swap file's");
        }
    }
    fuzz::check(report.emptied == journal.emptied,
                "a slot emptied that the journal does not name, or one left");
    for (int n : report.emptied)
        fuzz::check(
            lf->directory[n].used == 0 && lf->level_state[n].modified == 0 && lf->level_state[n].emptied == 1,
            "a slot emptied again is not marked");
    for (const std::string& name : report.unreadable) {
        if (name == swap_file_name(0)) fuzz::check(!swap_readable, "a readable swap file was reported");
    }
    for (int n = 0; n < LEVEL_COUNT; ++n) {
        if (std::find(report.recovered.begin(), report.recovered.end(), n) != report.recovered.end() ||
            std::find(report.emptied.begin(), report.emptied.end(), n) != report.emptied.end())
            continue;
        fuzz::check(std::memcmp(&lf->directory[n], &directory[n], sizeof directory[n]) == 0 &&
                        lf->level_state[n].modified == 0,
                    "a level not brought back changed");
    }
    return 0;
}
