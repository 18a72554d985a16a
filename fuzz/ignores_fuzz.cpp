// The reader of the ignores file kept beside a level file (check/problem_ignores.h).
// Asserts: every ignore taken has its level, cell and text in range and one line; written
// out, the ignores read back the same with nothing left out.
#include <string>
#include <string_view>
#include <vector>

#include "check/problem_ignores.h"
#include "fuzz/fuzz_support.h"
#include "level/level_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::vector<Finding> ignores;
    fuzz::check(parse_ignores(text, ignores) >= 0, "a negative count of lines left out");
    for (const Finding& f : ignores) {
        fuzz::check(f.level >= 0 && f.level < LEVEL_COUNT, "an ignore of a level outside 0..99");
        fuzz::check(f.x >= -1 && f.x < MAP_SIDE && f.y >= -1 && f.y < MAP_SIDE,
                    "an ignore's cell off the map");
        fuzz::check((f.x < 0) == (f.y < 0), "half a cell");
        fuzz::check(!f.text.empty(), "an ignore without its text");
        for (char c : f.text)
            fuzz::check(static_cast<unsigned char>(c) >= 0x20 && c != 0x7f, "a control character");
        fuzz::check(f.ignored, "an ignore not marked ignored");
    }
    std::vector<Finding> again;
    fuzz::check(parse_ignores(format_ignores(ignores), again) == 0, "a written ignore left out");
    fuzz::check(again.size() == ignores.size(), "the ignores written do not read back");
    for (std::size_t i = 0; i < again.size() && i < ignores.size(); ++i)
        fuzz::check(same_finding(again[i], ignores[i]), "an ignore read back otherwise");
    return 0;
}
