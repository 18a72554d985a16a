// A save of the real program under a file-size limit: the write fails and the save says
// so, instead of the kernel's SIGXFSZ ending the program half-way.
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sys/resource.h>

#include "designed_texts.h"
#include "harness.h"

namespace {

using e2e::read_file;

TEST(SaveLimit, AFileSizeLimitFailsTheSaveWithoutKillingTheProgram) {
    e2e::Workspace ws;
    const std::string before = read_file(ws.path("velkrin.rtl"));
    // The program must ignore the signal itself: started with the default action, as a
    // shell starts it (an ignored signal would be inherited and prove nothing).
    auto old_handler = std::signal(SIGXFSZ, SIG_DFL);
    struct rlimit old_limit;
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old_limit), 0);
    struct rlimit small = old_limit;
    small.rlim_cur = 8192;  // less than the level file, more than the traces
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    // Alt+F, " file Save ": the game's own file is saved as "velkrin1.rtl".
    const e2e::Run r =
        ws.run(e2e::start_keys('1') + "idle 2\nkey 289\ntype s\nidle 2\nkey 13\nidle 2\nclose\nkey 13\n", {},
               {"PLANDEX_TRACE_DIALOGS=1"});
    setrlimit(RLIMIT_FSIZE, &old_limit);
    std::signal(SIGXFSZ, old_handler);

    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find("dialog " TITLE_ERROR " | " TEXT_ERROR_SAVING " velkrin1.rtl | "
                         "velkrin1.rtl: writing the temporary file: File too large\n"),
              std::string::npos)
        << r.err;
    EXPECT_FALSE(ws.exists("velkrin1.rtl"));
    EXPECT_EQ(read_file(ws.path("velkrin.rtl")), before);
    for (const auto& e : std::filesystem::directory_iterator(ws.dir()))
        EXPECT_EQ(e.path().filename().string().find(".plandex-"), std::string::npos) << e.path();
}

}  // namespace
