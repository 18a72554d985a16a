// The text form of level files, read from any bytes: a refusal names a line of the text
// (or the one past its end) and a reason; what it reads is written and read again
// unchanged, and makes a level file that reads back as the same levels.
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

#include "fuzz/fuzz_support.h"
#include "leveltext/level_set.h"
#include "leveltext/level_text.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    static auto set = std::make_unique<LevelSet>();
    static auto again = std::make_unique<LevelSet>();
    TextRefusal refusal;
    if (!parse_level_text(text, *set, &refusal)) {
        std::size_t lines = 1;
        for (char c : text) lines += c == '\n';
        fuzz::check(refusal.line >= 1 && std::size_t(refusal.line) <= lines + 1,
                    "a refusal outside the text");
        fuzz::check(!refusal.reason.empty(), "a refusal without a reason");
        return 0;
    }
    const std::string written = level_text(*set);
    fuzz::check(parse_level_text(written, *again, &refusal) == 1, "its own text refused");
    fuzz::check(std::memcmp(set->file_header, again->file_header, FILE_HEADER_SIZE) == 0,
                "the file header changed");
    for (int n = 0; n < LEVEL_COUNT; ++n) {
        fuzz::check(level_used(*set, n) == level_used(*again, n), "a level's used flag changed");
        if (!level_used(*set, n)) continue;
        const LevelHeader &a = set->levels[n].header, &b = again->levels[n].header;
        fuzz::check(a.used != 0 && a.used == b.used && a.crc == b.crc && a.rlew_tag == b.rlew_tag &&
                        a.map_specials == b.map_specials &&
                        std::memcmp(a.name, b.name, LEVEL_NAME_SIZE) == 0 && a.name[LEVEL_NAME_SIZE] == 0,
                    "a level's header changed");
        fuzz::check(fuzz::same_planes(set->levels[n].planes->planes, again->levels[n].planes->planes),
                    "a level's planes changed");
    }
    fuzz::check(level_text(*again) == written, "the text written twice differs");
    return 0;
}
