#include "level/recovery_journal.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>

#include <unistd.h>

#include "io/file_io.h"
#include "io/text_file.h"
#include "level/level_workspace.h"
#include "level/paths.h"
#include "level/single_level.h"

namespace {

constexpr std::string_view FIRST_LINE = "plandex journal 1";
// A journal of 100 levels is a few hundred bytes; anything far larger is no journal.
constexpr uint64_t JOURNAL_LIMIT = 64 * 1024;

std::string journal_path() { return work_path + JOURNAL_NAME; }

int bad(std::string* why, int line, std::string_view what) {
    if (why) *why = "line " + std::to_string(line) + ": " + std::string(what);
    return 0;
}


}  // namespace

std::string journal_text(const RecoveryJournal& journal) {
    std::string text = std::string(FIRST_LINE) + "\nfile " + journal.level_file + "\n";
    for (int n : journal.levels) text += "level " + std::to_string(n) + "\n";
    return text;
}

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
        if (line.rfind("file ", 0) == 0 && !has_file) {
            got.level_file = line.substr(5);
            has_file = !got.level_file.empty();
            if (!has_file) return bad(why, number, "the level file has no name");
        } else if (line.rfind("level ", 0) == 0) {
            const char* first = line.data() + 6;
            const char* last = line.data() + line.size();
            int n = -1;
            const auto r = std::from_chars(first, last, n);
            if (r.ec != std::errc() || r.ptr != last || n < 0 || n >= LEVEL_COUNT)
                return bad(why, number, "no level number 0..99");
            if (std::find(got.levels.begin(), got.levels.end(), n) == got.levels.end())
                got.levels.push_back(n);
        } else {
            return bad(why, number, "unknown line");
        }
    }
    if (!has_file) return bad(why, int(lines.size()), "it names no level file");
    std::sort(got.levels.begin(), got.levels.end());
    journal = got;
    return 1;
}

RecoveryJournal journal_of(const LevelFile& lf, bool current_kept) {
    RecoveryJournal j;
    j.level_file = lf.file_name;
    for (int n = 0; n < LEVEL_COUNT; ++n) {
        const LevelState& st = lf.level_state[n];
        if (!st.modified || st.swap_name.empty()) continue;
        if (uint32_t(n) == lf.current_level && !current_kept) continue;
        j.levels.push_back(n);
    }
    return j;
}

int write_journal(const RecoveryJournal& journal, Failure* why) {
    const std::string text = journal_text(journal);
    return replace_file(journal_path(), std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()),
                        why);
}

int read_journal(RecoveryJournal& journal, Failure* why) {
    const std::string path = journal_path();
    InputFile probe;
    Failure opening;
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

int remove_journal() {
    const std::string path = journal_path();
    if (access(path.c_str(), F_OK) != 0) return 1;
    return remove_file(path);
}

int journal_is_for(const RecoveryJournal& journal, const LevelFile& lf) {
    if (journal.level_file == lf.file_name) return 1;
    return same_file(level_path(journal.level_file), level_path(lf.file_name));
}

RecoveryReport recover_levels(LevelFile& lf, const RecoveryJournal& journal) {
    RecoveryReport report;
    std::unique_ptr<ThreePlanes> got(new (std::nothrow) ThreePlanes);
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
        entry.name[sizeof entry.name - 1] = '\0';
        entry.rlew_tag = header.rlew_tag;
        entry.used = 1;
        LevelState& st = lf.level_state[n];
        st.modified = 1;
        st.swap_name = name;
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
