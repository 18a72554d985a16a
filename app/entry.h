// The editor's entry point: start-up, the main loop and shutdown.
#pragma once
#include <string>
#include <vector>

#include "shell/key_binding.h"

// Runs the editor; returns the process exit status: 0 after a quit, 1 when no display can
// be opened (a fatal error exits with 1 itself), 2 for a bad command line.
int plandex_main(int argc, char** argv);

// The window's title: "Plandex", then the open file's own name (without its directory)
// and a "*" while it has unsaved changes.
std::string window_title_text(const std::string& file_name, bool unsaved);

// The keys the main loop itself takes, wherever the pointer is (F9).
std::vector<ListedKey> main_loop_key_codes();
