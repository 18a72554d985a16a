// Text files as DOS text mode read them, so files made on DOS read the same here.
#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "io/failure.h"

// The bytes with every carriage return that stands just before a line feed dropped.
std::string text_from_bytes(std::span<const uint8_t> bytes);

// The lines of text, without their line feeds; a last line with no line feed is kept.
std::vector<std::string> text_lines(std::string_view text);

// The first `limit` bytes of the regular file `path` as text (see text_from_bytes).
// Returns 0 when it cannot be opened or read.
int read_text_start(const std::string& path, uint64_t limit, std::string& text, Failure* why = nullptr);
// The whole regular file `path` as text. Returns 0 when it cannot be opened or read, or
// holds more than `limit` bytes.
int read_text_file(const std::string& path, uint64_t limit, std::string& text, Failure* why = nullptr);
