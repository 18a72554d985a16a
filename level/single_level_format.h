// The single-level file as a format of the Export and Import commands: one level's header
// and its three planes (level/single_level.h), under any name no other format claims.
#pragma once
#include "level/level_format.h"

extern const LevelFormat single_level_format;
