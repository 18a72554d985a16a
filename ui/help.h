// The help files "*.hhh" of the working directory: the Help menu's items and the viewer.
#pragma once
#include "gfx/context.h"
#include "ui/menu_items.h"

constexpr int HELP_NAME_SIZE = 256;
constexpr int HELP_TITLE_CHARS = 29;   // read of a file's first line (its last is dropped)
constexpr int HELP_TEXT_SIZE = 65535;  // most of a file's text the viewer shows

// The file behind help item i; empty when none was listed there.
extern char help_names[HELP_ITEM_COUNT][HELP_NAME_SIZE];

// Lists the regular "*.hhh" files in name order (the first 24; files that cannot be read
// are left out): item i of help_items gets file i's first line and is enabled. Returns the
// number listed.
int list_help_files();
// Shows the file of help item command - 161 in the help viewer, a child of parent (null:
// the screen), until it is closed. A file that can no longer be opened gives an error box;
// a command of no listed file, nothing.
void show_help(int command, gfx::Context* parent);

// Reads a help file as text (a carriage return before a line feed dropped): the first
// line as the menu shows it into title (HELP_TITLE_CHARS bytes or more), and, when text is
// not null, what follows into text (text_size bytes, the rest zero). 0 when it cannot be
// opened.
int read_help_file(const char* name, char* title, char* text, int text_size);
