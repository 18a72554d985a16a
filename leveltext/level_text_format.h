// The text form of one level as a format of the editor's Export and Import level (a name
// ending in ".txt"); plandex-levels has export-text and import-text of its own, for
// every level of a file at once.
#pragma once
#include "level/level_format.h"

extern const LevelFormat level_text_format;
