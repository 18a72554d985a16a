#include "exchange/level_formats.h"

#include <gtest/gtest.h>

#include "level/single_level_format.h"
#include "leveltext/level_text_format.h"
#include "tiled/tmx_format.h"

namespace {

// A name ending in ".tmx" in any case is a Tiled map, one ending in ".txt" a level's text;
// every other name, whatever it ends in, is a single-level file.
TEST(LevelFormats, TheNameChoosesTheFormatAndTheSingleLevelFileTakesTheRest) {
    for (const char* yes : {"a.tmx", "LEVEL000.TMX", ".tmx", "dir/b.TmX"})
        EXPECT_EQ(&format_for_name(yes), &tmx_format) << yes;
    for (const char* text : {"a.txt", "LEVEL000.TXT", "dir/a.tmx.Txt"})
        EXPECT_EQ(&format_for_name(text), &level_text_format) << text;
    for (const char* no : {"a.lvl", "LEVEL000.LVL", "tmx", "a.tmx.lvl", "a.tm", "", "a.text", "a.txt.lvl"})
        EXPECT_EQ(&format_for_name(no), &single_level_format) << no;
}

// The single-level files and the Tiled maps first, as the prompts always listed them,
// then any other format's, in the order of the list.
TEST(LevelFormats, ThePromptsListEveryFormatsFilesTheSingleLevelFileFirst) {
    const std::vector<std::string> extensions = format_extensions();
    ASSERT_EQ(extensions.size(), level_formats().size());
    ASSERT_GE(extensions.size(), 2u);
    EXPECT_EQ(extensions[0], ".lvl");
    EXPECT_EQ(extensions[1], ".tmx");
    EXPECT_EQ(level_formats()[0], &single_level_format);
    EXPECT_EQ(level_formats()[1], &tmx_format);
    for (std::size_t i = 0; i < extensions.size(); ++i) {
        EXPECT_EQ(extensions[i], level_formats()[i]->extension);
        // Each name goes to one format: no extension ends another.
        for (std::size_t j = 0; j < extensions.size(); ++j) {
            if (i != j) {
                EXPECT_FALSE(has_extension(extensions[i], extensions[j])) << extensions[i];
            }
        }
    }
}

TEST(LevelFormats, EveryFormatGivesItsNameFunctionsAndFailureTexts) {
    for (const LevelFormat* f : level_formats()) {
        ASSERT_NE(f->name, nullptr);
        EXPECT_NE(f->write, nullptr) << f->name;
        EXPECT_NE(f->read, nullptr) << f->name;
        ASSERT_NE(f->written_files, nullptr) << f->name;
        EXPECT_EQ(f->written_files("x")[0], "x") << f->name;
        EXPECT_STREQ(f->export_failure, "Error Exporting %s") << f->name;
        EXPECT_STREQ(f->import_failure, "Error Importing %s") << f->name;
        EXPECT_EQ(f->extension[0], '.') << f->name;
    }
    EXPECT_EQ(tmx_format.written_files("m.tmx"), (std::vector<std::string>{"m.tmx", "m.tsx", "m.png"}));
}

// plandex-levels offers export-tmx and import-tmx, and nothing for the single-level file.
TEST(LevelFormats, TheToolFindsAFormatByItsWordOnly) {
    EXPECT_EQ(format_for_tool_word("tmx"), &tmx_format);
    for (const char* no : {"lvl", "", "TMX", "tm", "tmxx"})
        EXPECT_EQ(format_for_tool_word(no), nullptr) << no;
}

}  // namespace
