/*
 * Keeps a small text journal of the levels whose edits sit in swap files, and brings those edits
 * back after a run was cut off. journal_of collects the state of the open image, and journal_text
 * and write_journal put it on disk; read_journal returns it through parse_journal. Before a
 * recovery, slots_in_use finds slots by file name, and the journal_is_ checks tell whether a
 * journal fits the open file and still matters. recover_levels then changes the image in memory.
 * Paths are work_path plus a name made from a slot number, and swap_slot stands for the running
 * program's own slot.
 */
#include "level/recovery_journal.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>

#include <dirent.h>
#include <unistd.h>

#include "io/file_io.h"
#include "io/text_file.h"
#include "level/level_slots.h"
#include "level/level_workspace.h"
#include "level/paths.h"
#include "level/single_level.h"

namespace {

// Compared as a whole line by parse_journal, so a journal with another number at its end is
// refused and not half understood.
constexpr std::string_view FIRST_LINE = "plandex journal 1";
// A journal of 100 levels is a few hundred bytes; anything far larger is no journal.
constexpr uint64_t JOURNAL_LIMIT = 64 * 1024;

// Slot 0 is a real slot, so "this run's slot" has to be a negative number.
std::string journal_path(int slot) { return work_path + journal_name(slot < 0 ? swap_slot : slot); }

constexpr std::string_view LOCK_END = ".plandex-lock";

// The slot a swap file's, journal's or journal lock's name belongs to; -1 for any other
// name.
int slot_of_name(std::string name) {
    // A run's hold on its slot is the lock of its journal's name (io/file_lock.h).
    if (name.size() > LOCK_END.size() + 1 && name[0] == '.' &&
        name.compare(name.size() - LOCK_END.size(), LOCK_END.size(), LOCK_END) == 0) {
        // Takes off the leading dot and the ending, so ".plandex-2.jnl.plandex-lock" becomes
        // "plandex-2.jnl" and goes through the same tests as a journal's own name.
        name = name.substr(1, name.size() - 1 - LOCK_END.size());
        // Only a journal's lock marks a slot as held. Without this test the lock of some swap
        // file's name would pass the checks below.
        if (name.size() < 4 || name.compare(name.size() - 4, 4, ".jnl") != 0) return -1;
    }
    if (name == JOURNAL_NAME) return 0;
    int slot = -1;
    // Reads name[from, end) as a slot number of one or two digits, 1 to 99. A leading zero is
    // refused because journal_name never writes one: "plandex-07.jnl" is not the journal of slot
    // 7. Slot 0 has the plain names and so never appears as a number.
    auto number = [&](std::size_t from, std::size_t end) {
        if (end <= from || end - from > 2 || name[from] == '0') return -1;
        int n = 0;
        for (std::size_t i = from; i < end; ++i) {
            if (name[i] < '0' || name[i] > '9') return -1;
            n = n * 10 + (name[i] - '0');
        }
        return n > 0 && n < RECOVERY_SLOTS ? n : -1;
    };
    // The prefix has 8 characters and ".jnl" 4, so more than 12 leaves at least one for the
    // number. In "plandex-12.jnl" the digits are at 8 and 9.
    if (name.rfind("plandex-", 0) == 0 && name.size() > 12 && name.compare(name.size() - 4, 4, ".jnl") == 0)
        return number(8, name.size() - 4);
    // "level%03d.sav" or "level%03d-k.sav"
    if (name.size() < 12 || name.rfind("level", 0) != 0 || name.compare(name.size() - 4, 4, ".sav") != 0)
        return -1;
    // The three digits of the level must be digits, but their value does not matter here: only the
    // slot is wanted.
    for (std::size_t i = 5; i < 8; ++i)
        if (name[i] < '0' || name[i] > '9') return -1;
    // 5 letters, 3 digits and ".sav" make 12 characters: a plain name, which is slot 0. A longer
    // one needs the dash, as in "level005-3.sav" for slot 3.
    if (name.size() == 12) return 0;
    if (name[8] != '-') return -1;
    slot = number(9, name.size() - 4);
    return slot;
}

// Returns 0 so that parse_journal can report and refuse in one statement; why may be null.
int bad(std::string* why, int line, std::string_view what) {
    if (why) *why = "line " + std::to_string(line) + ": " + std::string(what);
    return 0;
}


}  // namespace

std::string journal_name(int slot) {
    if (slot <= 0) return JOURNAL_NAME;
    return "plandex-" + std::to_string(slot) + ".jnl";
}

// One entry a line, a keyword and its value, in the form parse_journal takes apart. The identity
// is written only along with a path, since journal_is_for needs both.
std::string journal_text(const RecoveryJournal& journal) {
    std::string text = std::string(FIRST_LINE) + "\nfile " + journal.level_file + "\n";
    if (!journal.full_path.empty()) {
        text += "path " + journal.full_path + "\n";
        text += "identity " + std::to_string(journal.identity.device) + " " +
                std::to_string(journal.identity.inode) + "\n";
    }
    for (int n : journal.levels) text += "level " + std::to_string(n) + "\n";
    for (int n : journal.emptied) text += "empty " + std::to_string(n) + "\n";
    return text;
}

// Works on a copy, got, and assigns it to journal only at the end, so a refused text leaves the
// caller's journal as it was. One unknown or malformed line refuses the whole text.
int parse_journal(std::string_view text, RecoveryJournal& journal, std::string* why) {
    std::vector<std::string> lines = text_lines(text);
    // A journal copied through DOS keeps its carriage returns.
    for (std::string& line : lines)
        if (!line.empty() && line.back() == '\r') line.pop_back();
    if (lines.empty() || lines[0] != FIRST_LINE) return bad(why, 1, "it is no journal of this editor");
    RecoveryJournal got;
    bool has_file = false;
    for (std::size_t i = 1; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        const int number = int(i + 1);
        if (line.empty()) continue;
        // A second "file" line fails the has_file test, falls through to the last branch and is
        // refused as unknown. The same goes for a second "path".
        if (line.rfind("file ", 0) == 0 && !has_file) {
            got.level_file = line.substr(5);
            has_file = !got.level_file.empty();
            if (!has_file) return bad(why, number, "the level file has no name");
        } else if (line.rfind("path /", 0) == 0 && got.full_path.empty()) {
            got.full_path = line.substr(5);
        } else if (line.rfind("identity ", 0) == 0) {
            const char* first = line.data() + 9;
            const char* last = line.data() + line.size();
            auto r = std::from_chars(first, last, got.identity.device);
            // The end is tested before *r.ptr is read, as a line may stop right after the device
            // number. For "identity 5 77" the first call stops at the space, the second reads 77
            // and must reach the end of the line.
            const bool two = r.ec == std::errc() && r.ptr != last && *r.ptr == ' ';
            if (two) r = std::from_chars(r.ptr + 1, last, got.identity.inode);
            if (!two || r.ec != std::errc() || r.ptr != last)
                return bad(why, number, "no device and inode number");
        } else if (line.rfind("level ", 0) == 0 || line.rfind("empty ", 0) == 0) {
            const char* first = line.data() + 6;
            const char* last = line.data() + line.size();
            int n = -1;
            const auto r = std::from_chars(first, last, n);
            // from_chars accepts a minus sign and stops at the first character that is no digit,
            // hence the tests for a negative number and for leftovers. Later code uses n as an
            // index.
            if (r.ec != std::errc() || r.ptr != last || n < 0 || n >= LEVEL_COUNT)
                return bad(why, number, "no level number 0..99");
            std::vector<int>& list = line[0] == 'l' ? got.levels : got.emptied;
            // A repeated number is kept once, so no level is recovered or reported twice.
            if (std::find(list.begin(), list.end(), n) == list.end()) list.push_back(n);
        } else {
            return bad(why, number, "unknown line");
        }
    }
    if (!has_file) return bad(why, int(lines.size()), "it names no level file");
    // The order is also needed by the binary_search below, which works only on sorted levels. With
    // levels 3 and emptied 3, 7, only 7 stays emptied.
    std::sort(got.levels.begin(), got.levels.end());
    std::sort(got.emptied.begin(), got.emptied.end());
    // A slot the journal has both emptied and changed holds the level of its swap file.
    std::erase_if(got.emptied,
                  [&](int n) { return std::binary_search(got.levels.begin(), got.levels.end(), n); });
    journal = got;
    return 1;
}

RecoveryJournal journal_of(const LevelFile& lf, bool current_kept) {
    RecoveryJournal j;
    j.level_file = lf.file_name;
    const std::string path = level_path(lf.file_name);
    j.full_path = full_path(path);
    // A failed lookup must not leave a half-filled identity behind, so it is set back to the
    // default one.
    if (!file_identity(path, j.identity)) j.identity = FileIdentity{};
    for (int n = 0; n < LEVEL_COUNT; ++n) {
        const LevelState& st = lf.level_state[n];
        // A slot emptied and then changed again counts as a changed level, not as an emptied one.
        if (st.emptied && !st.modified) j.emptied.push_back(n);
        // Without a swap file there is nothing on disk to bring the changes back from, so such a
        // level is left out.
        if (!st.modified || st.swap_name.empty()) continue;
        // The current level's latest changes may still be only in memory; listing it then would
        // promise an outdated swap file.
        if (uint32_t(n) == lf.current_level && !current_kept) continue;
        j.levels.push_back(n);
    }
    return j;
}

int write_journal(const RecoveryJournal& journal, Failure* why) {
    const std::string text = journal_text(journal);
    return replace_file(journal_path(-1),
                        std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()), why);
}

int read_journal(RecoveryJournal& journal, Failure* why, int slot) {
    const std::string path = journal_path(slot);
    InputFile probe;
    Failure opening;
    // Opened first only to tell a missing journal (0) from one that is there but cannot be opened
    // (-1); the text itself is read by read_text_file below.
    if (!open_input(path, probe, &opening)) {
        // Only a journal that is not there at all is no journal; anything else in its
        // place is reported.
        if (access(path.c_str(), F_OK) != 0) return 0;
        if (why) *why = opening;
        return -1;
    }
    std::string text;
    if (!read_text_file(path, JOURNAL_LIMIT, text, why)) return -1;
    std::string reason;
    if (!parse_journal(text, journal, &reason)) {
        failed(why, path, "reading the journal", reason);
        return -1;
    }
    return 1;
}

// A journal that is not there counts as removed, so calling this twice does no harm.
int remove_journal(int slot, Failure* why) {
    const std::string path = journal_path(slot);
    if (access(path.c_str(), F_OK) != 0) return 1;
    return remove_file(path, why);
}

// One swap file that is still there is enough for 0. Numbers outside the level range are passed
// over.
int journal_is_spent(const RecoveryJournal& journal, int slot) {
    for (int n : journal.levels)
        if (n >= 0 && n < LEVEL_COUNT && access((work_path + swap_file_name(n, slot)).c_str(), F_OK) == 0)
            return 0;
    return 1;
}

int journal_is_for(const RecoveryJournal& journal, const LevelFile& lf) {
    // A bare name says nothing about the folder it was in: only the absolute name and
    // the file's identity tie a journal to a file.
    if (journal.full_path.empty()) return 0;
    const std::string path = level_path(lf.file_name);
    FileIdentity now;
    if (!file_identity(path, now)) return 0;
    return journal.full_path == full_path(path) && journal.identity == now;
}

// Compares contents, not the identity, because a save that puts a new file in place can change
// that. Whatever prevents the comparison, be it memory, a missing swap file or an unreadable
// level, gives 0, so the journal is not taken for saved on a guess.
int journal_is_saved(const RecoveryJournal& journal, const LevelFile& lf, int slot) {
    if (journal.full_path.empty() || journal.full_path != full_path(level_path(lf.file_name))) return 0;
    std::unique_ptr<ThreePlanes> swapped(new (std::nothrow) ThreePlanes);
    std::unique_ptr<ThreePlanes> in_file(new (std::nothrow) ThreePlanes);
    if (!swapped || !in_file) return 0;
    for (int n : journal.emptied)
        if (n < 0 || n >= LEVEL_COUNT || lf.directory[n].used) return 0;
    for (int n : journal.levels) {
        LevelHeader header;
        if (n < 0 || n >= LEVEL_COUNT || !lf.directory[n].used) return 0;
        if (!read_single_level(work_path + swap_file_name(n, slot), header, swapped->planes)) return 0;
        if (!load_level_planes(lf, n, in_file->planes)) return 0;
        for (int p = 0; p < PLANE_COUNT; ++p)
            if (std::memcmp(swapped->planes[p].cells, in_file->planes[p].cells, sizeof(MapPlane::cells)) != 0)
                return 0;
    }
    return 1;
}

// Tries the name of every level instead of asking a journal, so swap files that no journal lists
// go too.
int remove_swap_files(int slot, Failure* why) {
    int removed = 0;
    bool failed_once = false;
    for (int n = 0; n < LEVEL_COUNT; ++n) {
        const std::string path = work_path + swap_file_name(n, slot);
        if (access(path.c_str(), F_OK) != 0) continue;
        Failure removing;
        if (remove_file(path, &removing)) {
            ++removed;
        } else if (!failed_once) {
            failed_once = true;
            if (why) *why = removing;
        }
    }
    return removed;
}

std::vector<int> slots_in_use() {
    std::vector<int> slots;
    // An empty work_path means the current folder when it is joined to a name, but opendir needs
    // it spelled out.
    DIR* dir = ::opendir(work_path.empty() ? "." : work_path.c_str());
    if (!dir) return slots;
    while (struct dirent* e = ::readdir(dir)) {
        const int slot = slot_of_name(e->d_name);
        // A slot usually has several files, such as "plandex-2.jnl" and "level005-2.sav"; it is
        // listed once.
        if (slot >= 0 && std::find(slots.begin(), slots.end(), slot) == slots.end()) slots.push_back(slot);
    }
    ::closedir(dir);
    std::sort(slots.begin(), slots.end());
    return slots;
}

// Emptied slots come first, so a level that is in both lists ends up with its swap file's
// contents. If memory for the planes runs out, the listed levels are reported as unreadable and
// left alone.
RecoveryReport recover_levels(LevelFile& lf, const RecoveryJournal& journal) {
    RecoveryReport report;
    std::unique_ptr<ThreePlanes> got(new (std::nothrow) ThreePlanes);
    for (int n : journal.emptied) {
        if (n < 0 || n >= LEVEL_COUNT) continue;
        clear_slot(lf, n);
        report.emptied.push_back(n);
    }
    for (int n : journal.levels) {
        if (n < 0 || n >= LEVEL_COUNT) continue;
        const std::string name = swap_file_name(n);
        LevelHeader header;
        // Read whole, so that only a swap file that can be used later counts.
        if (!got || !read_single_level(work_path + name, header, got->planes)) {
            report.unreadable.push_back(name);
            continue;
        }
        LevelHeader& entry = lf.directory[n];
        std::memcpy(entry.name, header.name, sizeof entry.name);
        // The name comes from a file and may fill the array without a terminator.
        entry.name[sizeof entry.name - 1] = '\0';
        entry.rlew_tag = header.rlew_tag;
        entry.used = 1;
        LevelState& st = lf.level_state[n];
        st.modified = 1;
        // For a level that is not the current one, the planes read here are dropped; the swap file
        // stays their only copy and swap_name leads back to it.
        st.swap_name = name;
        // Steps made on what the level held before would take the recovered one apart.
        clear_history(lf.kept_history[n]);
        // The current level is shown from lf.planes, so its cells must be replaced at once, and
        // its live history cleared as well as the kept one above.
        if (uint32_t(n) == lf.current_level) {
            std::copy(got->planes, got->planes + PLANE_COUNT, lf.planes);
            lf.loaded = 1;
            clear_history(lf.history);
            ++lf.change_count;
            recount(lf);
        }
        report.recovered.push_back(n);
    }
    return report;
}
