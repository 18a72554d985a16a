// The editor's entry point: start-up, the main loop and shutdown.
#pragma once

#include "gfx/context.h"

// A context over the whole screen, made once the screen mode is set: the parent of the
// dialogs and of the main screen's panels. Owned by the entry point; null before.
extern gfx::Context* screen_context;

// Runs the editor; returns the process exit status (0, also after a start-up failure;
// 1 only when no display can be opened at all).
int plandex_main(int argc, char** argv);

// The level file name from the command line: the one argument, else "velkrin.rtl".
const char* level_file_argument(int argc, char** argv);
