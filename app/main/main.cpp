/*
 * Installs the SDL display, then runs plandex_main and returns its status.
 */
#include "app/entry.h"
#include "gfx/sdl/sdl_display.h"

int main(int argc, char** argv) {
    gfx::install_sdl_display();
    return plandex_main(argc, argv);
}
