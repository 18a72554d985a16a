/*
 * Converts the pick lists to and from text that names each favourite by its position in the full
 * list. Loading takes two steps: parse_pick_file checks everything into a PickFileBlocks without
 * touching the lists, then apply_pick_file rebuilds them. The positions mean something only
 * against the same full lists, so build_full_lists has to run before either direction.
 */
#include "pick/pick_file.h"

#include <algorithm>
#include <string_view>
#include <vector>

#include "io/text_file.h"

namespace {

constexpr long NUMBER_CAP = 1000000;  // beyond every count and position

const char* const plane_names[PICK_PLANES] = {"wall", "object", "info"};

// The lines of a file's text (io/text_file.h), taken one after another.
struct LineReader {
    explicit LineReader(std::span<const uint8_t> bytes) : lines(text_lines(text_from_bytes(bytes))) {}
    // The next line without its end; false when the text is used up.
    bool next(std::string_view& line) {
        if (taken >= lines.size()) return false;
        line = lines[taken++];
        return true;
    }
    // Lines taken so far, which is also the number, from 1, of the line last returned.
    int number() const { return int(taken); }

    std::vector<std::string> lines;
    size_t taken = 0;
};

// The number at the start of the next line, after any blanks.
int read_number(LineReader& r, long& value, std::string& error) {
    std::string_view line;
    if (!r.next(line)) {
        error = "it ends after line " + std::to_string(r.number()) + ", codes are missing";
        return 0;
    }
    const std::string at = "line " + std::to_string(r.number());
    // What one read of 19 characters takes, the line feed included.
    if (line.size() > size_t(PICK_LINE_CHARS - 1)) {
        error = at + " is too long";
        return 0;
    }
    size_t i = 0;
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    bool negative = false;
    // Either sign is stepped over, but only a minus is remembered.
    if (i < line.size() && (line[i] == '-' || line[i] == '+')) negative = line[i++] == '-';
    if (i >= line.size() || line[i] < '0' || line[i] > '9') {
        error = at + " holds no number";
        return 0;
    }
    // Capping at each digit keeps long numbers from overflowing, and the capped value still fails
    // the range checks. Whatever follows the digits is ignored: "+12 x" gives 12.
    long v = 0;
    for (; i < line.size() && line[i] >= '0' && line[i] <= '9'; ++i)
        v = std::min(v * 10 + (line[i] - '0'), NUMBER_CAP);
    value = negative ? -v : v;
    return 1;
}

}  // namespace

std::string format_pick_file(const PickLists& lists) {
    std::string out;
    for (int i = 0; i < PICK_PLANES; ++i) {
        const int n = std::clamp(int(lists.pick_view[i].count), 0, PICK_LIST_SIZE);
        // A plane with no favourites still writes its count of 0, since the reader expects three
        // blocks. Counts of 1, 0 and 0 give four lines.
        out += std::to_string(n) + "\r\n";
        for (int k = 0; k < n; ++k)
            out += std::to_string(full_list_position(lists, i + 1, lists.pick[i][k].code)) + "\r\n";
    }
    return out;
}

int parse_pick_file(std::span<const uint8_t> bytes, const PickLists& lists, PickFileBlocks& out,
                    std::string& error) {
    LineReader r(bytes);
    for (int i = 0; i < PICK_PLANES; ++i) {
        long n = 0;
        if (!read_number(r, n, error)) return 0;
        // Checked before the positions are read, because n bounds the writes into the 20 places of
        // out.position.
        if (n < 0 || n > PICK_LIST_SIZE) {
            error = "line " + std::to_string(r.number()) +
                    (n < 0 ? " gives a count below 0" : " gives more than 20 ") +
                    (n < 0 ? "" : std::string(plane_names[i]) + " codes");
            return 0;
        }
        out.count[i] = int(n);
        const long size = lists.full_view[i].count;
        for (int k = 0; k < n; ++k) {
            long p = 0;
            if (!read_number(r, p, error)) return 0;
            if (p < 0 || p >= size) {
                error = "line " + std::to_string(r.number()) + ": no " + plane_names[i] +
                        " code at position " + std::to_string(p);
                return 0;
            }
            out.position[i][k] = int(p);
        }
    }
    return 1;
}

void apply_pick_file(PickLists& lists, const PickFileBlocks& blocks) {
    // All planes are cleared first, since the loop below uses picked to recognise a repeated
    // position.
    for (auto& list : lists.full)
        for (PickEntry& e : list) e.picked = 0;
    for (int i = 0; i < PICK_PLANES; ++i) {
        int n = 0;
        const int size = std::min(int(lists.full_view[i].count), FULL_LIST_SIZE);
        for (int k = 0; k < std::min(blocks.count[i], PICK_LIST_SIZE); ++k) {
            const int p = blocks.position[i][k];
            // Positions 4, 7, 4 leave two entries, in file order; n advances only for those kept,
            // so no gap arises.
            if (p < 0 || p >= size || lists.full[i][p].picked) continue;  // kept once
            lists.full[i][p].picked = 1;
            lists.pick[i][n++] = PickEntry{lists.full[i][p].code, 0};
        }
        PickView& v = lists.pick_view[i];
        v.count = v.page = n;
        // The last position is inclusive, and an empty list uses 0 as well.
        v.bottom = std::max(0, n - 1);
    }
}
