// The findings a builder marked as intended ("ignored"), kept beside the level file in a
// small text file (docs/files-and-settings.md): one line a finding, "LEVEL X Y TEXT".
#pragma once
#include <string>
#include <string_view>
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

// The ignores of a file's text into `out` (replacing it); returns how many lines that are
// not comments or empty were left out as no ignore (a field out of range, a control
// character, a missing text). Reads nothing else; never fails.
int parse_ignores(std::string_view text, std::vector<Finding>& out);
// The file's text of `ignores`, a head comment first; control characters of a text
// written as '?', so that each ignore stays one line.
std::string format_ignores(const std::vector<Finding>& ignores);

// Marks every finding of `findings` that `ignores` holds as ignored.
void apply_ignores(std::vector<Finding>& findings, const std::vector<Finding>& ignores);
