/*
 * Turns a LevelSet into its text form and back. Writing starts in level_text, which appends the
 * opening lines, then each chosen level's header line and plane rows, then "end". Reading starts
 * in parse_level_text: a Reader takes non-blank lines from Lines one after another and fills the
 * set in a single pass, so the levels' planes are stored as their rows are read. The first mistake
 * ends the pass: refuse notes the reason with the number of the line last taken, and the 0 it
 * returns is handed up through the callers.
 */
#include "leveltext/level_text.h"

#include <cstdio>
#include <cstring>

#include "level/text_words.h"

namespace {

// Both the writer and the reader take the words from here, in plane order. Changing one would make
// the reader refuse texts already written.
const char* const PLANE_WORDS[PLANE_COUNT] = {"wall", "object", "info"};
const char HEX[] = "0123456789abcdef";

// Goes from the highest digit down: 0x4344 in 4 digits is shifted by 12, 8, 4 and 0 and gives
// "4344". Digits above the asked width are dropped, so the caller chooses one that fits; beyond 8
// digits the shift would exceed the 32 bits of v.
void append_hex(std::string& out, uint32_t v, int digits) {
    for (int d = digits - 1; d >= 0; --d) out += HEX[(v >> (4 * d)) & 0xf];
}

}  // namespace

const char* plane_word(int plane) { return PLANE_WORDS[plane]; }

std::string hex_digits(uint32_t v, int digits) {
    std::string out;
    append_hex(out, v, digits);
    return out;
}

std::string quoted_name(const char* name) {
    // Only the zeros at the end are cut off. One between other bytes is written as \x00, so that
    // read_name gives back the same bytes.
    std::string out;
    std::size_t length = LEVEL_NAME_SIZE;
    while (length > 0 && name[length - 1] == '\0') --length;
    out += '"';
    for (std::size_t i = 0; i < length; ++i) {
        const unsigned char c = static_cast<unsigned char>(name[i]);
        // Tested before the printable range, which holds both characters too: unescaped, a quote
        // would end the name early and a backslash would start an escape.
        if (c == '"' || c == '\\') {
            out += '\\';
            out += char(c);
        } else if (c >= 0x20 && c < 0x7f) {
            out += char(c);
        } else {
            out += "\\x";
            append_hex(out, c, 2);
        }
    }
    out += '"';
    return out;
}

std::string shown_name(const char* name) {
    // The extra byte keeps a name that fills all its 24 bytes terminated. strncpy stops at the
    // first zero and pads with zeros, which quoted_name then trims: "Room", a zero and "old" show
    // as "Room", where quoted_name alone would write "Room\x00old".
    char shown[LEVEL_NAME_SIZE + 1] = {};
    std::strncpy(shown, name, LEVEL_NAME_SIZE);
    return quoted_name(shown);
}

namespace {

// The level must be used, as its planes are read without a test.
void append_level(std::string& out, int n, const SetLevel& level) {
    const LevelHeader& h = level.header;
    out += "level " + std::to_string(n) + ' ';
    out += quoted_name(h.name);
    out += " tag ";
    // Four digits for a tag that fits 16 bits, eight for a larger one: 0x4344 gives "4344",
    // 0x14344 gives "00014344". With four digits alone the upper half would be lost.
    append_hex(out, h.rlew_tag, 4 + 4 * (h.rlew_tag > 0xffff));
    out += " crc ";
    append_hex(out, h.crc, 8);
    out += " specials ";
    append_hex(out, h.map_specials, 8);
    // Left out for the usual flag 1, which the reader assumes when the word is missing.
    if (h.used != 1) {
        out += " used ";
        append_hex(out, h.used, 8);
    }
    out += '\n';
    // A row is 128 codes of four digits and their blanks: written straight into place.
    constexpr std::size_t ROW = MAP_SIDE * 5;
    for (int p = 0; p < PLANE_COUNT; ++p) {
        out += "plane ";
        out += PLANE_WORDS[p];
        out += '\n';
        const uint16_t* cells = level.planes->planes[p].cells;
        // The offset is kept rather than a pointer, because resize may move the string's buffer;
        // the pointer is taken afterwards. A plane takes 128 rows of 640 characters, 81920 in all.
        std::size_t at = out.size();
        out.resize(at + ROW * MAP_SIDE);
        char* o = out.data() + at;
        for (int r = 0; r < MAP_SIDE; ++r)
            for (int c = 0; c < MAP_SIDE; ++c) {
                const uint16_t v = *cells++;
                o[0] = HEX[v >> 12];
                o[1] = HEX[(v >> 8) & 0xf];
                o[2] = HEX[(v >> 4) & 0xf];
                o[3] = HEX[v & 0xf];
                // The line end takes the place of the last code's blank, so each row fills exactly
                // ROW characters and the pointer ends where the resized string does.
                o[4] = c == MAP_SIDE - 1 ? '\n' : ' ';
                o += 5;
            }
    }
}

// The reader: lines with their numbers, blank ones passed over.
struct Lines {
    // A view only: the caller's text must outlive the reader and the lines and words cut from it.
    std::string_view text;
    std::size_t pos = 0;
    int number = 0;

    // The next line that is not blank; false at the end of the text.
    bool next(std::string_view* line) {
        while (pos < text.size()) {
            std::size_t e = text.find('\n', pos);
            if (e == std::string_view::npos) e = text.size();
            std::string_view l = text.substr(pos, e - pos);
            // Without a final line end this goes one past the text's size, which the loop's test
            // takes as the end.
            pos = e + 1;
            // Counted before the blank test, so that the numbers in refusals agree with those an
            // editor shows.
            ++number;
            if (!l.empty() && l.back() == '\r') l.remove_suffix(1);
            if (!is_blank_line(l)) {
                *line = l;
                return true;
            }
        }
        ++number;  // the end: the line after the last
        return false;
    }
};

// A word of the text in quotes, for a refusal. Built in steps: GCC 12 warns of a false
// overlap in the sum "\"" + std::string(word).
std::string in_quotes(std::string_view word) {
    std::string out(1, '"');
    out += word;
    out += '"';
    return out;
}

struct Reader {
    Lines lines;
    TextRefusal* refusal;

    // Returns 0 in every case, so that a caller can refuse and return in one statement. The line
    // number is that of the last line taken, so a mistake must be refused before the next line is
    // read.
    int refuse(const std::string& reason) {
        if (refusal) {
            refusal->line = lines.number;
            refusal->reason = reason;
        }
        return 0;
    }

    // The quoted name from *pos on into name (24 bytes, the rest zeros).
    int read_name(std::string_view line, std::size_t* pos, char* name) {
        std::size_t i = *pos;
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
        if (i >= line.size() || line[i] != '"')
            return refuse("the level number is not followed by a quoted name");
        ++i;
        std::size_t length = 0;
        // Each round yields one byte of the name, plain or from an escape. Escapes are decoded in
        // their own branch, so an escaped quote does not close the name and \x may give bytes the
        // printable test would refuse.
        while (true) {
            if (i >= line.size()) return refuse("the name has no closing quote");
            char c = line[i++];
            if (c == '"') break;
            if (c == '\\') {
                if (i >= line.size()) return refuse("the name has no closing quote");
                const char e = line[i++];
                if (e == 'x') {
                    uint32_t v = 0;
                    // The bounds test comes first because substr would return a shorter piece at
                    // the end of the line.
                    if (i + 2 > line.size() || !read_hex(line.substr(i, 2), 2, &v))
                        return refuse("\\x in the name is not followed by two hexadecimal digits");
                    i += 2;
                    c = char(v);
                } else if (e == '"' || e == '\\') {
                    c = e;
                } else {
                    return refuse(std::string("the name holds an unknown escape \\") + e);
                }
            } else if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) >= 0x7f) {
                return refuse("the name holds a byte that is no printable character; write it as \\xHH");
            }
            // Tested after decoding, so it counts bytes and not characters of the text: \x41 is
            // one. A closing quote right after the 24th byte is still accepted.
            if (length == LEVEL_NAME_SIZE)
                return refuse("the name is longer than " + std::to_string(LEVEL_NAME_SIZE) + " bytes");
            name[length++] = c;
        }
        std::memset(name + length, 0, LEVEL_NAME_SIZE + 1 - length);
        *pos = i;
        return 1;
    }

    // Reads the number and the name, then pairs of a key and a hexadecimal value, in whatever
    // order, until the line ends. `previous` is the last level read, or -1 before the first, which
    // lets level 0 pass.
    int read_level_line(std::string_view line, int previous, int* n, LevelHeader* h) {
        std::size_t at = 0;
        next_word(line, &at);  // "level"
        const std::string_view number = next_word(line, &at);
        if (!read_decimal(number, 2, n) || *n >= LEVEL_COUNT)
            return refuse("the level number " + in_quotes(number.substr(0, 16)) + " is not one of 0 to 99");
        if (*n <= previous)
            return refuse("level " + std::to_string(*n) + " follows level " + std::to_string(previous) +
                          ": the levels must be in ascending order, each once");
        *h = LevelHeader{};
        // Defaults for a line typed by hand: only the number and the name are required, and a key
        // left out keeps the value set here.
        h->used = 1;
        h->rlew_tag = NEW_LEVEL_TAG;
        if (!read_name(line, &at, h->name)) return 0;
        bool seen[4] = {};
        while (true) {
            const std::string_view key = next_word(line, &at);
            if (key.empty()) return 1;
            const std::string_view word = next_word(line, &at);
            // The index picks both the entry of `seen` and the one of `fields` below, so the two
            // orders must agree.
            int which = key == "tag" ? 0 : key == "crc" ? 1 : key == "specials" ? 2 : key == "used" ? 3 : -1;
            if (which < 0)
                return refuse(in_quotes(key.substr(0, 16)) + " is none of tag, crc, specials and used");
            if (seen[which]) return refuse(std::string(key) + " is given twice");
            seen[which] = true;
            uint32_t v = 0;
            if (!read_hex(word, 8, &v))
                return refuse(std::string(key) + " is not followed by 1 to 8 hexadecimal digits");
            // Only the flag is refused at zero: the slot is about to get planes, and its header
            // must not call it unused.
            if (which == 3 && v == 0) return refuse("used 0 would make the level unused");
            uint32_t* fields[] = {&h->rlew_tag, &h->crc, &h->map_specials, &h->used};
            *fields[which] = v;
        }
    }

    // Takes the plane's title line and then its 128 rows, storing the codes row after row.
    int read_plane_rows(int n, int p, MapPlane& plane) {
        std::string_view line;
        const std::string where = " of level " + std::to_string(n);
        if (!lines.next(&line))
            return refuse("the text ends before the " + std::string(PLANE_WORDS[p]) + " plane" + where);
        std::size_t at = 0;
        // The three calls run from left to right, each going on from where the last one stopped:
        // the word "plane", the plane's own word, then nothing more.
        if (next_word(line, &at) != "plane" || next_word(line, &at) != PLANE_WORDS[p] ||
            !next_word(line, &at).empty())
            return refuse("\"plane " + std::string(PLANE_WORDS[p]) + "\" was expected" + where);
        uint16_t* cells = plane.cells;
        for (int r = 0; r < MAP_SIDE; ++r) {
            if (!lines.next(&line))
                return refuse("the text ends after " + std::to_string(r) + " of the 128 rows of the " +
                              PLANE_WORDS[p] + " plane" + where);
            at = 0;
            for (int c = 0; c < MAP_SIDE; ++c) {
                const std::string_view word = next_word(line, &at);
                uint32_t v = 0;
                if (!read_hex(word, 4, &v)) {
                    const std::string row =
                        "row " + std::to_string(r) + " of the " + PLANE_WORDS[p] + " plane" + where;
                    // An empty word means that the row ended early, and c is then the number of
                    // codes it held. Other words that fail are quoted, cut to 16 characters.
                    if (word.empty()) return refuse(row + " holds " + std::to_string(c) + " codes, not 128");
                    return refuse(row + ": \"" + std::string(word.substr(0, 16)) + "\" at column " +
                                  std::to_string(c) + " is no code of 1 to 4 hexadecimal digits");
                }
                *cells++ = uint16_t(v);
            }
            if (!next_word(line, &at).empty())
                return refuse("row " + std::to_string(r) + " of the " + PLANE_WORDS[p] + " plane" + where +
                              " holds more than 128 codes");
        }
        return 1;
    }

    int read(LevelSet& out) {
        std::string_view line;
        if (!lines.next(&line) || !looks_like_level_text(line))
            return refuse("this is not the text form of a level file (\"" + std::string(LEVEL_TEXT_NAME) +
                          " 1\" is missing)");
        std::size_t at = 0;
        next_word(line, &at);
        const std::string_view version = next_word(line, &at);
        // Compared as text, so "01" is refused. The writer takes its number from
        // LEVEL_TEXT_VERSION, so a new version needs a change here as well.
        if (version != "1" || !next_word(line, &at).empty())
            return refuse("version \"" + std::string(version.substr(0, 16)) +
                          "\" of the text form is not known; this program reads version 1");
        std::memset(out.file_header, 0, FILE_HEADER_SIZE);
        // Whatever `out` held before is dropped, so that slots the text does not name end up
        // unused.
        for (int n = 0; n < LEVEL_COUNT; ++n) drop_level(out, n);
        int previous = -1;
        bool header_seen = false;
        while (lines.next(&line)) {
            at = 0;
            const std::string_view word = next_word(line, &at);
            if (word == "end") {
                if (!next_word(line, &at).empty()) return refuse("\"end\" is followed by more");
                // Blank lines may still follow; the refusal carries the number of the first line
                // that is not blank.
                if (lines.next(&line)) return refuse("the text goes on after \"end\"");
                return 1;
            }
            if (word == "file-header") {
                if (header_seen || previous >= 0)
                    return refuse("file-header must come once, before the levels");
                header_seen = true;
                const std::string_view bytes = next_word(line, &at);
                // Two digits for each of the 8 bytes, written as one word, with the first pair
                // giving byte 0.
                if (bytes.size() != 2 * FILE_HEADER_SIZE || !next_word(line, &at).empty())
                    return refuse("file-header is not followed by 16 hexadecimal digits");
                for (std::size_t i = 0; i < FILE_HEADER_SIZE; ++i) {
                    uint32_t v = 0;
                    if (!read_hex(bytes.substr(2 * i, 2), 2, &v))
                        return refuse("file-header is not followed by 16 hexadecimal digits");
                    out.file_header[i] = uint8_t(v);
                }
                continue;
            }
            if (word != "level")
                return refuse(in_quotes(word.substr(0, 16)) + " is none of level, file-header and end");
            int n = 0;
            LevelHeader h;
            if (!read_level_line(line, previous, &n, &h)) return 0;
            MapPlane* planes = use_level(out, n);
            if (!planes) return refuse("there is not enough memory for level " + std::to_string(n));
            // Set after use_level, which keeps the slot's old header fields.
            out.levels[n].header = h;
            for (int p = 0; p < PLANE_COUNT; ++p)
                if (!read_plane_rows(n, p, planes[p])) return 0;
            previous = n;
        }
        // Catches a text cut off exactly after a complete level, which would otherwise pass as
        // whole.
        return refuse("the text ends without \"end\"");
    }
};

}  // namespace

std::string level_text(const LevelSet& set, int only) {
    int count = 0;
    for (int n = 0; n < LEVEL_COUNT; ++n)
        if (level_used(set, n) && (only < 0 || only == n)) ++count;
    std::string out;
    // Room for everything at once, so that the string need not grow on the way: for one level 64 +
    // 200 + 3 * (16 + 81920) = 246072 characters.
    out.reserve(64 + std::size_t(count) * (200 + PLANE_COUNT * (16 + MAP_SIDE * MAP_SIDE * 5)));
    out += std::string(LEVEL_TEXT_NAME) + " " + std::to_string(LEVEL_TEXT_VERSION) + "\nfile-header ";
    for (uint8_t b : set.file_header) append_hex(out, b, 2);
    out += '\n';
    for (int n = 0; n < LEVEL_COUNT; ++n)
        if (level_used(set, n) && (only < 0 || only == n)) append_level(out, n, set.levels[n]);
    out += "end\n";
    return out;
}

bool looks_like_level_text(std::string_view text) {
    std::size_t at = 0;
    return next_word(text.substr(0, text.find('\n')), &at) == LEVEL_TEXT_NAME;
}

int parse_level_text(std::string_view text, LevelSet& out, TextRefusal* refusal) {
    Reader reader{Lines{text}, refusal};
    if (text.size() > LEVEL_TEXT_LIMIT) {
        reader.lines.number = 1;
        return reader.refuse("the text is longer than " + std::to_string(LEVEL_TEXT_LIMIT >> 20) + " MB");
    }
    return reader.read(out);
}

std::string refusal_text(const TextRefusal& r) { return "line " + std::to_string(r.line) + ": " + r.reason; }

// With levels 3 and 5 in the text, slot 5 gets level 5 and slot 7 gets -1, as the choice would be
// open. With level 3 alone, slot 7 gets level 3. An n outside 0 to 99 goes straight to the
// single-level case.
int text_level_for(const LevelSet& text, int n) {
    if (n >= 0 && n < LEVEL_COUNT && level_used(text, n)) return n;
    int only = -1;
    for (int k = 0; k < LEVEL_COUNT; ++k)
        if (level_used(text, k)) {
            if (only >= 0) return -1;
            only = k;
        }
    return only;
}
