// The event-script parser, on any text. Asserts: a refused script names its line and
// what is wrong there, and every command kept comes from a line before it.
#include <string>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "gfx/event_script.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::vector<gfx::ScriptCommand> commands;
    int line = 0;
    std::string error;
    if (gfx::parse_event_script(text, &commands, &line, &error)) return 0;
    fuzz::check(line >= 1 && !error.empty(), "a refused script names no line");
    for (const gfx::ScriptCommand& c : commands)
        fuzz::check(c.line >= 1 && c.line < line, "a command after the bad line");
    return 0;
}
