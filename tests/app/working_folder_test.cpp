/*
 * Checks how fill_working_folder copies a data set from one folder to another. Each test builds
 * its source by relative path, calls the function, then looks at the returned 1 or 0, the message
 * in why and what landed in the target.
 */
#include "app/working_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "temp_dir.h"

namespace {

namespace fs = std::filesystem;

class WorkingFolder : public TempDirTest {};

std::string contents(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST_F(WorkingFolder, CopiesTheDataSetPassingOverWhatIsNoRegularFile) {
    fs::create_directory("data");
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // copy starts.
    std::ofstream("data/mapdata.kvr") << "walls";
    std::ofstream("data/velkrin.rtl") << "levels";
    // Entries that are no files to copy, listed in any order among the files.
    fs::create_symlink("missing-target", "data/dangling");
    fs::create_directory("data/sub");
    std::string why;
    ASSERT_EQ(fill_working_folder("data", "work", &why), 1) << why;
    EXPECT_EQ(contents("work/mapdata.kvr"), "walls");
    EXPECT_EQ(contents("work/velkrin.rtl"), "levels");
    // symlink_status looks at the link itself. A plain exists would follow it to the missing
    // target and give false even if the link had been copied.
    EXPECT_FALSE(fs::exists(fs::symlink_status("work/dangling")));
    EXPECT_FALSE(fs::exists("work/sub"));
    // A file of the user's own stays as it is.
    std::ofstream("work/mapdata.kvr", std::ios::app) << " changed";
    ASSERT_EQ(fill_working_folder("data", "work", &why), 1) << why;
    EXPECT_EQ(contents("work/mapdata.kvr"), "walls changed");
}

TEST_F(WorkingFolder, ADataSetOfOnlyADanglingLinkCopiesNothingAndSucceeds) {
    fs::create_directory("data");
    fs::create_symlink("missing-target", "data/dangling");
    std::string why;
    EXPECT_EQ(fill_working_folder("data", "work", &why), 1) << why;
    // is_empty throws on a missing path, so the folder must be created even with nothing to copy.
    EXPECT_TRUE(fs::is_empty("work"));
}

TEST_F(WorkingFolder, AMissingDataSetIsReported) {
    std::string why;
    EXPECT_EQ(fill_working_folder("nowhere", "work", &why), 0);
    EXPECT_NE(why.find("nowhere: reading the installed data set"), std::string::npos) << why;
}

}  // namespace
