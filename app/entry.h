// The editor's entry point: start-up, the main loop and shutdown.
#pragma once

// Runs the editor; returns the process exit status (0, also after a start-up failure).
int plandex_main(int argc, char** argv);
