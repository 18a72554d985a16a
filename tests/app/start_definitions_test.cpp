#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/screen_setup.h"
#include "not_a_file.h"
#include "temp_dir.h"

namespace {

void write(const char* name, const std::string& text) {
    FILE* f = std::fopen(name, "wb");
    ASSERT_NE(f, nullptr);
    std::fwrite(text.data(), 1, text.size(), f);
    std::fclose(f);
}

class StartDefinitions : public TempDirTest {};

// Start-up makes a definition file that cannot be read the fatal report of its unit and line.
TEST_F(StartDefinitions, MissingFileIsFatal) {
    struct Case {
        bool map, obj;
        const char* report;
    } cases[] = {
        {false, false, "def_file.*\n.*126.*\n.*failed open of mapdata file"},
        {true, false, "def_file.*\n.*197.*\n.*failed open of objdata file"},
        {true, true, "def_file.*\n.*268.*\n.*failed open of infodata file"},
    };
    for (const Case& c : cases) {
        // A pipe or a directory in the missing file's place changes nothing, and never
        // makes the reading wait.
        for (int in_place : {-1, 0, 1}) {
            SCOPED_TRACE(in_place < 0 ? "missing" : describe(not_files[in_place]));
            for (const char* name : {"mapdata.kvr", "objdata.kvr", "infodata.kvr"})
                std::filesystem::remove_all(name);
            if (c.map) write("mapdata.kvr", "");
            if (c.obj) write("objdata.kvr", "");
            const char* missing = !c.map ? "mapdata.kvr" : !c.obj ? "objdata.kvr" : "infodata.kvr";
            if (in_place >= 0) {
                ASSERT_TRUE(make_not_a_file(missing, not_files[in_place]));
            }
            // The report goes to standard output; the death test looks at standard error.
            EXPECT_EXIT(
                {
                    alarm(20);
                    dup2(2, 1);
                    read_start_definitions();
                    std::exit(7);  // returned: not fatal
                },
                ::testing::ExitedWithCode(1), c.report);
        }
    }
}

// Files that are all there are read, and start-up goes on.
TEST_F(StartDefinitions, ReadableFilesAreNoFatalError) {
    for (const char* name : {"mapdata.kvr", "objdata.kvr", "infodata.kvr"}) write(name, "");
    EXPECT_EXIT(
        {
            alarm(20);
            read_start_definitions();
            std::exit(7);
        },
        ::testing::ExitedWithCode(7), "");
}

}  // namespace
