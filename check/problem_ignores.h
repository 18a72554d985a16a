// The findings a builder marked as intended ("ignored"), kept beside the level file in a
// small text file (docs/files-and-settings.md): one line a finding, "LEVEL X Y TEXT".
#pragma once
#include <string>
#include <vector>

#include "check/finding.h"
#include "io/failure.h"

constexpr std::size_t IGNORES_FILE_LIMIT = 1 << 20;  // a larger file is refused
constexpr const char* IGNORES_SUFFIX = ".ignore";

// The ignores file of a level file: its name with IGNORES_SUFFIX.
std::string ignores_path(const std::string& level_file);

// Reads the ignores of `path` into `out` (replacing it). A missing file is no ignore and
// returns 1. Returns 0, with the reason in *why and `out` empty, for a file that cannot be
// read or is too large; lines that are not ignores are skipped and counted in *skipped.
int read_ignores(const std::string& path, std::vector<Finding>& out, Failure* why, int* skipped = nullptr);
// Writes `ignores` to `path` through the common writer (replaced whole); an empty list
// removes the file. Returns 0 with the reason, the old file kept.
int write_ignores(const std::string& path, const std::vector<Finding>& ignores, Failure* why);

// Marks every finding of `findings` that `ignores` holds as ignored.
void apply_ignores(std::vector<Finding>& findings, const std::vector<Finding>& ignores);
