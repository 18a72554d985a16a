// The entry point's reading of the command line and the window's title.
#include <gtest/gtest.h>

#include <vector>

#include "app/command_line.h"
#include "app/entry.h"

namespace {

// Builds an argument vector as main gets it: the program name first, and a null after the last
// pointer that the count leaves out.
CommandLine parse(std::vector<std::string> args) {
    args.insert(args.begin(), "plandex");
    std::vector<char*> argv;
    // The loop needs references, since data() of a copy would dangle after its pass. The program
    // name goes in before any pointer is taken, as the insertion can move the strings.
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    return parse_command_line(static_cast<int>(args.size()), argv.data());
}

// Each row is a command line and what it must parse to. A level file may stand before or after
// --mode, -- lets a name start with a dash, and --help wins over a file name already given.
TEST(CommandLine, NamesTheLevelFileOrAsksForHelpVersionOrIsBad) {
    const struct {
        std::vector<std::string> args;
        CommandAction action;
        const char* file;   // for Run
        const char* error;  // for Bad
        // Stays 0 in the rows that leave it out, where no valid --mode was given.
        int mode = 0;       // for Run
    } cases[] = {
        {{}, CommandAction::Run, "velkrin.rtl", ""},
        {{"maps.rtl"}, CommandAction::Run, "maps.rtl", ""},
        {{"/home/me/levels/mine.rtl"}, CommandAction::Run, "/home/me/levels/mine.rtl", ""},
        {{"--", "-odd.rtl"}, CommandAction::Run, "-odd.rtl", ""},
        {{"-"}, CommandAction::Run, "-", ""},
        {{"--help"}, CommandAction::Help, "", ""},
        {{"-h"}, CommandAction::Help, "", ""},
        {{"maps.rtl", "--help"}, CommandAction::Help, "", ""},
        {{"--version"}, CommandAction::Version, "", ""},
        {{"-x"}, CommandAction::Bad, "", "unknown option \"-x\""},
        {{"--verbose", "maps.rtl"}, CommandAction::Bad, "", "unknown option \"--verbose\""},
        {{"maps.rtl", "other.rtl"}, CommandAction::Bad, "", "only one level file can be opened"},
        {{""}, CommandAction::Bad, "", "the level file name is empty"},
        {{"--mode", "2"}, CommandAction::Run, "velkrin.rtl", "", 2},
        {{"--mode=3", "maps.rtl"}, CommandAction::Run, "maps.rtl", "", 3},
        {{"maps.rtl", "--mode", "1"}, CommandAction::Run, "maps.rtl", "", 1},
        {{"--mode", "4"},
         CommandAction::Bad,
         "",
         "--mode takes 1 (640 x 480), 2 (800 x 600) or 3 (1024 x 768), not \"4\""},
        {{"--mode"},
         CommandAction::Bad,
         "",
         "--mode takes 1 (640 x 480), 2 (800 x 600) or 3 (1024 x 768), not \"\""},
        {{"--mode=12"},
         CommandAction::Bad,
         "",
         "--mode takes 1 (640 x 480), 2 (800 x 600) or 3 (1024 x 768), not \"12\""},
    };
    for (const auto& c : cases) {
        std::string line;
        // Brackets show where each argument starts and ends, so an empty one prints as [].
        for (const std::string& a : c.args) line += "[" + a + "]";
        const CommandLine cl = parse(c.args);
        EXPECT_EQ(cl.action, c.action) << line;
        // The file and mode are compared only for Run and the error only for Bad; elsewhere the
        // empty strings are fillers.
        if (c.action == CommandAction::Run) {
            EXPECT_EQ(cl.level_file, c.file) << line;
            EXPECT_EQ(cl.mode, c.mode) << line;
        }
        if (c.action == CommandAction::Bad) {
            EXPECT_EQ(cl.error, c.error) << line;
        }
    }
}

TEST(CommandLine, HelpNamesTheEnvironmentTheFilesAndTheExitStatuses) {
    // Searching for fragments leaves the wording around them free to change.
    const std::string help = help_text();
    for (const char* word :
         {"PLANDEX_DISPLAY=sdl|headless", "PLANDEX_EVENTS", "PLANDEX_SCALE", "mapdata.kvr", "pc6x8.fnt",
          "plandex.ini", "velkrin.wad", "*.hhh", "Exit status: 0 after a quit, 1 after a fatal error"})
        EXPECT_NE(help.find(word), std::string::npos) << word;
    EXPECT_EQ(version_text(), "Plandex Version 1.0a\n");
}

// Only the last path component is shown, and the star comes from the second argument.
TEST(WindowTitle, NamesTheFileWithoutItsDirectoryAndMarksUnsavedChanges) {
    EXPECT_EQ(window_title_text("", false), "Plandex");
    EXPECT_EQ(window_title_text("velkrin.rtl", false), "Plandex - velkrin.rtl");
    EXPECT_EQ(window_title_text("velkrin.rtl", true), "Plandex - velkrin.rtl *");
    EXPECT_EQ(window_title_text("/home/me/levels/mine.rtl", true), "Plandex - mine.rtl *");
}

}  // namespace
