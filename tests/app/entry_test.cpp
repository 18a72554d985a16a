// The entry point's reading of the command line.
#include <gtest/gtest.h>

#include "app/entry.h"

namespace {

TEST(CommandLine, OnlyASingleArgumentNamesTheLevelFile) {
    char program[] = "plandex", first[] = "maps.rtl", second[] = "other.rtl";
    char* argv[] = {program, first, second, nullptr};
    const struct { int argc; const char* name; } cases[] = {
        {1, "velkrin.rtl"}, {2, "maps.rtl"}, {3, "velkrin.rtl"}};
    for (const auto& c : cases)
        EXPECT_STREQ(level_file_argument(c.argc, argv), c.name) << c.argc;
}

}  // namespace
