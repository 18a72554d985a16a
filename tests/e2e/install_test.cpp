// `cmake --install` into a scratch prefix, and the installed editor started as from a
// desktop menu: headless, in an empty folder, with its own data directory.
#include <gtest/gtest.h>
#include <png.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

#include "designed_texts.h"
#include "harness.h"
#include "temp_dir.h"

namespace fs = std::filesystem;

namespace {

using e2e::read_file;

// Each test installs the finished build into a prefix of its own and then works on the result.
// SetUp runs the install and sets the two paths that run() and the tests share. run() starts the
// installed binary with its data and home directories pointed into the scratch folder, so what it
// creates can be looked up there. The tests compare installed files with their sources, and saved
// levels or screen shots with ones from a plain workspace.
class Installed : public ::testing::Test {
protected:
    void SetUp() override {
        scratch_.emplace(std::string("install_") +
                         ::testing::UnitTest::GetInstance()->current_test_info()->name());
        root_ = scratch_->path();
        // A fatal failure in SetUp keeps the test body from running, so no test goes on with an
        // empty root or a failed install.
        ASSERT_FALSE(root_.empty());
        prefix_ = root_ / "prefix";
        // The command goes through a shell, so each path is quoted to stay one word when it holds
        // spaces. Both output streams go to the log, which becomes the failure message below.
        const std::string command = std::string("'") + CMAKE_COMMAND + "' --install '" + PLANDEX_BUILD_DIR +
                                    "' --prefix '" + prefix_.string() + "' >'" +
                                    (root_ / "install.log").string() + "' 2>&1";
        ASSERT_EQ(std::system(command.c_str()), 0) << read_file(root_ / "install.log");
    }
    void TearDown() override { scratch_.reset(); }
    // Runs the installed editor in `dir` with the event script, the user's data in xdg/.
    e2e::Run run(const fs::path& dir, const std::string& script, const std::vector<std::string>& args = {}) {
        // Succeeds also when the folder is already there, so a test can run the program in the
        // same folder repeatedly.
        fs::create_directories(dir);
        // The temporary stream is closed at the end of this statement, so the script is complete
        // on disk before the program starts. A later run overwrites it.
        std::ofstream(root_ / "script.events") << script;
        // The script's path is absolute because run_in takes a relative one from `dir`, which
        // differs from test to test.
        return e2e::run_in(
            (prefix_ / "bin/plandex").string(), dir.string(), (root_ / "script.events").string(), args,
            {"XDG_DATA_HOME=" + (root_ / "xdg").string(), "HOME=" + (root_ / "home").string()});
    }
    std::optional<TempDir> scratch_;
    fs::path root_, prefix_;
};

TEST_F(Installed, PutsTheProgramsDataSetDesktopEntryAndIconInTheirPlaces) {
    for (const char* file : {"bin/plandex", "bin/plandex-levels"}) {
        EXPECT_TRUE(fs::is_regular_file(prefix_ / file)) << file;
        // A regular file may still lack its execute permission, so that is asked separately.
        EXPECT_EQ(access((prefix_ / file).c_str(), X_OK), 0) << file;
    }
    // The loop goes over the source folder, so a data file newly added there is checked without a
    // change here. One that was not installed reads as an empty string and differs from a source
    // with content.
    for (const auto& entry : fs::directory_iterator(PLANDEX_DATA_DIR)) {
        if (!entry.is_regular_file()) continue;
        const fs::path installed = prefix_ / "share/plandex" / entry.path().filename();
        EXPECT_EQ(read_file(installed), read_file(entry.path())) << installed;
    }
    for (const auto& entry : fs::directory_iterator(fs::path(PLANDEX_DATA_DIR) / "scripts")) {
        const fs::path installed = prefix_ / "share/plandex/scripts" / entry.path().filename();
        EXPECT_EQ(read_file(installed), read_file(entry.path())) << installed;
    }
    const std::string desktop = read_file(prefix_ / "share/applications/plandex.desktop");
    // The newline in each text pins the end of the value: "Icon=plandex.png" would not match
    // "Icon=plandex\n".
    for (const char* line : {"[Desktop Entry]\n", "Type=Application\n", "Name=Plandex\n", "Exec=plandex %f\n",
                             "Icon=plandex\n", "Terminal=false\n"})
        EXPECT_NE(desktop.find(line), std::string::npos) << line;

    png_image icon{};
    // libpng's simplified interface refuses an image whose version field is not set before the
    // first call.
    icon.version = PNG_IMAGE_VERSION;
    const std::string icon_path = (prefix_ / "share/icons/hicolor/64x64/apps/plandex.png").string();
    // This reads only the header, which is enough for the size. As no finishing read follows,
    // png_image_free has to release what it holds.
    ASSERT_TRUE(png_image_begin_read_from_file(&icon, icon_path.c_str())) << icon_path;
    EXPECT_EQ(icon.width, 64u);
    EXPECT_EQ(icon.height, 64u);
    png_image_free(&icon);

    const e2e::Run version = run(root_ / "anywhere", "", {"--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out, "Plandex Version 1.0a\n");
}

TEST_F(Installed, StartedInAnEmptyFolderItMakesItsWorkingFolderOnceAndStartsThere) {
    const fs::path work = root_ / "xdg/plandex";
    const fs::path empty = root_ / "empty";
    const std::string shot = (root_ / "main.pgm").string();
    // The shot gets an absolute path, since the program works in xdg/plandex and not in the folder
    // it was started in.
    const e2e::Run first = run(empty, e2e::start_keys('1') + "idle 2\nshot " + shot + "\nclose\nkey 13\n");
    ASSERT_EQ(first.status, 0) << first.err << first.out;
    EXPECT_NE(first.err.find("plandex: working in " + work.string()), std::string::npos) << first.err;
    // The whole data set, and the editor's screen as on the data set itself.
    for (const char* name : {"mapdata.kvr", "objdata.kvr", "infodata.kvr", "pc6x8.fnt", "draw.fnt",
                             "velkrin.rtl", "velkrin.wad", "title.bmp", "palette.def"})
        EXPECT_EQ(read_file(work / name), read_file(fs::path(PLANDEX_DATA_DIR) / name)) << name;
    EXPECT_FALSE(fs::exists(empty / "velkrin.rtl")) << "nothing is copied into the folder it was started in";
    // The reference picture comes from a run in a folder that already holds the data set, with the
    // same keys up to the shot.
    e2e::Workspace plain;
    ASSERT_EQ(plain.run(e2e::start_keys('1') + "idle 2\nshot main.pgm\nclose\nkey 13\n").status, 0);
    std::ifstream a(shot, std::ios::binary), b(plain.path("main.pgm"), std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(a), {}),
              std::string(std::istreambuf_iterator<char>(b), {}));

    // The user's own changes in the working folder are theirs: a second start keeps them
    // and says nothing more.
    std::ofstream(work / "plandex.ini") << "grid=false\n";
    // One file changed and one removed tell apart the two ways a second start could go wrong:
    // copying everything again would lose the ini line, copying nothing would leave the gap.
    fs::remove(work / "velkrin.wad");
    const e2e::Run second = run(empty, e2e::start_keys('1') + "idle 2\nclose\nkey 13\n");
    ASSERT_EQ(second.status, 0) << second.err;
    EXPECT_EQ(second.err.find("working in"), std::string::npos) << second.err;
    EXPECT_EQ(read_file(work / "plandex.ini"), "grid=false\n");
    EXPECT_TRUE(fs::exists(work / "velkrin.wad")) << "a missing file is copied again";

    // A level file named relative to the folder it was started in is that one.
    fs::create_directories(empty / "mine");
    // The data set has no mine/my.rtl, so the name can only be found from the start folder, not
    // from the working folder.
    fs::copy_file(fs::path(PLANDEX_DATA_DIR) / "velkrin.rtl", empty / "mine/my.rtl");
    const e2e::Run named = run(empty, e2e::start_keys('1') + "idle 2\nclose\nkey 13\n", {"mine/my.rtl"});
    ASSERT_EQ(named.status, 0) << named.err;
    EXPECT_EQ(named.err.find(TEXT_ERROR_OPENING), std::string::npos) << named.err;
}

// F10 finds an installed example by its bare name, and the words after it are its
// arguments: a room of 5 x 5 cells at 10,10 of level 0.
TEST_F(Installed, RunScriptFindsTheInstalledExamples) {
    e2e::Workspace ws;
    // After the script has run, the level file is saved as room.rtl, leaving velkrin.rtl in the
    // workspace as the state to compare with.
    const e2e::Run r =
        run(ws.dir(), e2e::start_keys('1') + "key 324\nidle 1\ntype room_generator.lua 0 10 10 5 5\n" +
                          "key 13\nkey 13\n" + "key 289\ntype a\nidle 1\nkey 8\ntype room.rtl\n" +
                          "key 13\nkey 13\nclose\nkey 13\n");
    ASSERT_EQ(r.status, 0) << r.err;
    const e2e::Planes before = e2e::level_planes(ws, "velkrin.rtl"),
                      after = e2e::level_planes(ws, "room.rtl");
    int changed = 0;
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 128; ++x) {
            // Five cells from 10 on are columns and rows 10 to 14; 15 is already outside.
            const bool in_room = x >= 10 && x < 15 && y >= 10 && y < 15;
            changed += after[0][y * 128 + x] != before[0][y * 128 + x];
            if (!in_room) {
                // Stops at the first stray cell instead of reporting up to 16,359 of them.
                ASSERT_EQ(after[0][y * 128 + x], before[0][y * 128 + x]) << x << "," << y;
            }
        }
    // Without this, a script that did nothing would pass the comparison outside the room.
    EXPECT_GT(changed, 0);
    EXPECT_EQ(after[1], before[1]);
}

TEST_F(Installed, AFolderWithTheDataSetIsUsedAsItIs) {
    e2e::Workspace ws;
    const e2e::Run r = run(ws.dir(), e2e::start_keys('1') + "idle 2\nclose\nkey 13\n");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_FALSE(fs::exists(root_ / "xdg/plandex"));
}

}  // namespace
