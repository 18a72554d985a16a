// The Tiled map as a format of the Export and Import commands and of plandex-levels'
// export-tmx and import-tmx (tiled/tmx_level.h).
#pragma once
#include "level/level_format.h"

extern const LevelFormat tmx_format;
