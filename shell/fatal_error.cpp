/*
 * Reports an error the program cannot survive and ends the process, and appends trace lines to log
 * files. The report is printed in text mode and flushed, then waits to be dismissed before the
 * display is closed, so the calls must keep this order. The log uses the same report when one of
 * its files cannot be opened.
 */
#include "shell/fatal_error.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "gfx/mode.h"
#include "gfx/text_screen.h"

namespace {

// A null text becomes an empty one, since %s must not be given null. Text past 511 characters is
// cut.
std::string format(const char* pattern, const char* text) {
    char buffer[512];
    std::snprintf(buffer, sizeof buffer, pattern, text ? text : "");
    return buffer;
}

std::string format(const char* pattern, int number) {
    char buffer[128];
    std::snprintf(buffer, sizeof buffer, pattern, number);
    return buffer;
}

}  // namespace

void fatal_error(int kind, int line, const char* source, const char* message) {
    gfx::set_mode(gfx::MODE_TEXT);
    gfx::text_print("******** ERROR ********\n\n");
    if (kind == FATAL_INTERNAL) {
        gfx::text_print(format("Major error in program file -->> %s\n", source));
        gfx::text_print(format("Error on line number        -->> %d\n", line));
        gfx::text_print(format("Error Message: %s\n", message));
        gfx::text_print("\n\nReport this message to the authors of Plandex.\n");
    } else {
        gfx::text_print(format("Error in program file -->> %s\n", source));
        gfx::text_print(format("Error on line number  -->> %d\n", line));
        gfx::text_print(format("Error Message: %s\n", message));
    }
    // Output sent to a pipe or file is buffered; without the flush it would appear only after the
    // wait.
    std::fflush(stdout);
    // In a window the report would vanish with it: it stays until the person dismisses it.
    gfx::wait_until_dismissed();
    gfx::close_display();
    std::exit(1);
}

void debug_log(int number, const char* text) {
    char name[32];
    // Four digits at least: 7 gives 0007.dbg, 12345 gives 12345.dbg.
    std::snprintf(name, sizeof name, "%04d.dbg", number);
    FILE* f = std::fopen(name, "a");
    if (!f) fatal_error(FATAL_INTERNAL, 60, "debug", "Fopen failed in debug");
    std::fprintf(f, "%s\n", text);
    std::fclose(f);
    f = std::fopen("all.dbg", "a");
    if (!f) fatal_error(FATAL_INTERNAL, 65, "debug", "Fopen failed in debug");
    std::fprintf(f, "%s\n", text);
    std::fclose(f);
}
