/*
 * Passes tone, wait and clock requests on to the display, and reads the available memory from
 * /proc/meminfo.
 */
#include "gfx/system.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

#include "gfx/display.h"

namespace gfx {

namespace {
bool trace_tone() {
    // Read once, on the first call; unset, empty and exactly "0" mean off.
    static const bool on = [] {
        const char* v = std::getenv("PLANDEX_TRACE_TONE");
        return v && *v && std::strcmp(v, "0") != 0;
    }();
    return on;
}
}  // namespace

void tone_on(int hz) {
    if (trace_tone()) std::fprintf(stderr, "tone %d\n", hz);
    display().tone(hz > 0 ? hz : 0);
}

void tone_off() {
    if (trace_tone()) std::fprintf(stderr, "tone off\n");
    display().tone(0);
}

void wait_ms(int ms) {
    if (ms > 0) display().sleep(ms);
}

int32_t ticks_ms() { return display().ticks(); }

uint64_t free_memory() {
    std::ifstream in("/proc/meminfo");
    std::string key;
    uint64_t value = 0;
    std::string unit;
    while (in >> key >> value) {
        // Drops the unit, so the next read starts at a key.
        std::getline(in, unit);
        // The file counts in kB: 2048 becomes 2097152 bytes.
        if (key == "MemAvailable:") return value * 1024;
    }
    return 0;
}

}  // namespace gfx
