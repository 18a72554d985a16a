#include "exchange/level_formats.h"

#include "level/single_level_format.h"
#include "leveltext/level_text_format.h"
#include "tiled/tmx_format.h"

namespace {

// A new format: its folder's LevelFormat, one line here. The first is what every name
// no other format's extension ends is taken for.
const LevelFormat* const registered[] = {
    &single_level_format,
    &tmx_format,
    &level_text_format,
};

}  // namespace

std::span<const LevelFormat* const> level_formats() { return registered; }

const LevelFormat& format_for_name(std::string_view name) {
    for (const LevelFormat* f : registered)
        if (has_extension(name, f->extension)) return *f;
    return *registered[0];
}

const LevelFormat* format_for_tool_word(std::string_view word) {
    for (const LevelFormat* f : registered)
        if (f->tool.word && word == f->tool.word) return f;
    return nullptr;
}

std::vector<std::string> format_extensions() {
    std::vector<std::string> out;
    for (const LevelFormat* f : registered) out.emplace_back(f->extension);
    return out;
}
