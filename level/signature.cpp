/*
 * Builds the two texts, each from its own banner followed by the same credit name and credit line.
 * The assertions fix every part's width at compile time, so the totals hold: 36 + 32 + 36 = 104
 * and 35 + 32 + 36 = 103.
 */
#include "level/signature.h"

#include <string>

namespace {

constexpr std::string_view level_file_banner = "Level File Written by Plandex Editor";
constexpr std::string_view single_level_banner = "Level Written by PLANDEX.  Software";
constexpr std::string_view credit_name = "The Plandex Editor  Version 1.0a";
constexpr std::string_view credit_line = "Written for level makers everywhere.";

// The game's tools may look for these exact widths.
static_assert(level_file_banner.size() == 36);
static_assert(single_level_banner.size() == 35);
static_assert(credit_name.size() == 32);
static_assert(credit_line.size() == 36);

}  // namespace

std::string_view level_file_signature() {
    // Built on the first call and kept, so the returned view stays valid after the function
    // returns.
    static const std::string text =
        std::string(level_file_banner) + std::string(credit_name) + std::string(credit_line);
    return text;
}

std::string_view single_level_signature() {
    static const std::string text =
        std::string(single_level_banner) + std::string(credit_name) + std::string(credit_line);
    return text;
}
