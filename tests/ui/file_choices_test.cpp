// The names a prompt offers and its Tab completion, on a folder made here.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "temp_dir.h"
#include "ui/file_choices.h"

namespace {

// Fills a new folder with names that differ in ending, letter case aside: matching files, other
// endings, a hidden file, subfolders and a name with a tab, which is in none of the expected
// lists.
class Choices : public TempDirTest {
protected:
    void SetUp() override {
        // Comes first because the names below are relative and have to end up in the temporary
        // folder.
        TempDirTest::SetUp();
        for (const char* f :
             {"velkrin.rtl", "velkrin1.rtl", "mine.rtl", "level003.lvl", "notes.txt", ".hidden.rtl"})
            std::ofstream(f) << "x";
        // Makes levels and deep in one call, before the files in levels, as a stream does not
        // create folders.
        std::filesystem::create_directories("levels/deep");
        std::ofstream("levels/a.rtl") << "x";
        std::ofstream("levels/b.lvl") << "x";
        std::ofstream(std::string("bad\tname.rtl")) << "x";
    }
};

TEST_F(Choices, NamesOfTheRightKindThatStartWithWhatIsTyped) {
    using V = std::vector<std::string>;
    // The three parts are the folder to look in, the endings to offer (none means any) and the
    // recent names. Subfolders are offered whatever the ending, with a slash behind them.
    const FileChoices rtl{"", {".rtl"}, {}};
    const struct {
        FileChoices choices;
        const char* typed;
        V names;
    } cases[] = {
        {rtl, "", {"levels/", "mine.rtl", "velkrin.rtl", "velkrin1.rtl"}},
        {rtl, "vel", {"velkrin.rtl", "velkrin1.rtl"}},
        {rtl, "levels/", {"levels/a.rtl", "levels/deep/"}},
        {rtl, ".h", {".hidden.rtl"}},
        {rtl, "nothing", {}},
        {FileChoices{"", {".lvl"}, {}}, "", {"level003.lvl", "levels/"}},
        {FileChoices{"levels/", {".lvl"}, {}}, "", {"b.lvl", "deep/"}},
        {FileChoices{"", {}, {}}, "n", {"notes.txt"}},
        // Recent files first, then the folder's, each once.
        {FileChoices{"", {".rtl"}, {"/else/where.rtl", "mine.rtl"}},
         "",
         {"/else/where.rtl", "mine.rtl", "levels/", "velkrin.rtl", "velkrin1.rtl"}},
        {FileChoices{"missing/", {".rtl"}, {}}, "", {}},
    };
    // Comparing vectors checks the order too.
    for (const auto& c : cases) EXPECT_EQ(matching_names(c.choices, c.typed), c.names) << c.typed;
    EXPECT_EQ(matching_names(rtl, "", 2).size(), 2u);
    const std::string abs = dir_.string() + "/levels/";
    // A typed absolute path takes the place of the folder in the choices, and the names come back
    // with that path in front.
    EXPECT_EQ(matching_names(FileChoices{"elsewhere/", {".rtl"}, {}}, abs),
              (V{abs + "a.rtl", abs + "deep/"}));
}

TEST_F(Choices, CompletionGoesAsFarAsEveryNameAgrees) {
    using V = std::vector<std::string>;
    // The two names agree up to the '.' against the '1', so seven letters can be filled in.
    EXPECT_EQ(completed_name("v", V{"velkrin.rtl", "velkrin1.rtl"}), "velkrin");
    EXPECT_EQ(completed_name("m", V{"mine.rtl"}), "mine.rtl");
    EXPECT_EQ(completed_name("velkrin", V{"velkrin.rtl", "velkrin1.rtl"}), "velkrin");
    // With no name to agree on, the typed text comes back unchanged.
    EXPECT_EQ(completed_name("x", V{}), "x");
    EXPECT_EQ(completed_name("", V{"a.rtl", "b.rtl"}), "");
}

}  // namespace
