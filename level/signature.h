// The texts written after the planes of saved files; nothing reads them back.
#pragma once
#include <string_view>

// 104 bytes after the planes of a level file.
std::string_view level_file_signature();
// 103 bytes after the planes of a single-level file.
std::string_view single_level_signature();
