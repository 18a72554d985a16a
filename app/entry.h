// The editor's entry point: start-up, the main loop and shutdown.
#pragma once


// Runs the editor; returns the process exit status (0, also after a start-up failure;
// 1 only when no display can be opened at all).
int plandex_main(int argc, char** argv);

// The level file name from the command line: the one argument, else "velkrin.rtl".
const char* level_file_argument(int argc, char** argv);
