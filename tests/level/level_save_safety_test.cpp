// A save interrupted at every step it takes, by a failing system call or by the process
// being killed there: the level file is always the complete old or the complete new one,
// its ".bak" follows the rule, and leftovers of killed saves go away at the next open.
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "io/file_io.h"
#include "io/io_hook.h"
#include "level/level_file.h"
#include "level/level_workspace.h"
#include "level/paths.h"
#include "level_fixture.h"
#include "not_a_file.h"

namespace {

const uint16_t T = 0x4344;
const Bytes PREVIOUS_BACKUP = {'p', 'r', 'e', 'v'};

Bytes two_levels() {
    FixtureLevel a{0, "one", T, 0, 0, {flat_stream(T, 1), flat_stream(T, 2), flat_stream(T, 3)}};
    FixtureLevel b{1, "two", T, 0, 0, {flat_stream(T, 4), flat_stream(T, 5), flat_stream(T, 6)}};
    return build_level_file({a, b});
}

int leftover_temporaries() {
    int n = 0;
    for (auto& e : std::filesystem::directory_iterator("."))
        n += e.path().filename().string().rfind(".plandex-", 0) == 0;
    return n;
}

// The hook's plan: the step numbered `at` (counted from 1 over every step) fails with
// `error`, or kills the process when `kill` is set; `steps` counts what was seen.
struct Plan {
    int at = 0;
    int error = EIO;
    bool kill = false;
    int steps = 0;
};
Plan plan;

int planned(IoStep, const char*) {
    if (++plan.steps != plan.at) return 0;
    if (plan.kill) ::kill(::getpid(), SIGKILL);
    return plan.error;
}

struct HookScope {
    HookScope() { set_io_hook(planned); }
    ~HookScope() { set_io_hook(nullptr); }
};

class SaveSafety : public LevelDirTest {
protected:
    // The old file on disk with an older ".bak"; level 0 changed and left, so it lives in
    // its swap file; level 1 changed and current.
    std::unique_ptr<LevelFile> start() {
        for (auto& e : std::filesystem::directory_iterator(".")) std::filesystem::remove_all(e.path());
        write_bytes("velkrin.rtl", original);
        write_bytes("velkrin.bak", PREVIOUS_BACKUP);
        auto lf = open_level_file("velkrin.rtl");
        EXPECT_EQ(lf->is_open, 1u);
        EXPECT_EQ(switch_level(*lf, 0, 0), 1);
        lf->planes[0].cells[9] = 99;
        EXPECT_EQ(mark_modified(*lf), 1);
        EXPECT_EQ(switch_level(*lf, 1, 0), 1);
        lf->planes[2].cells[3] = 7;
        EXPECT_EQ(mark_modified(*lf), 1);
        swap = read_bytes("level000.sav");
        EXPECT_FALSE(swap.empty());
        return lf;
    }

    // The state on disk after a save that failed or was cut off, whatever the step.
    void expect_old_or_new(const char* when) {
        SCOPED_TRACE(when);
        const Bytes now = read_bytes("velkrin.rtl");
        if (now == saved) {
            // The new file only ever replaces the old one once the old one is its ".bak".
            EXPECT_EQ(read_bytes("velkrin.bak"), original);
        } else {
            ASSERT_EQ(now, original) << "neither the old nor the new file";
            const Bytes backup = read_bytes("velkrin.bak");
            EXPECT_TRUE(backup == PREVIOUS_BACKUP || backup == original);
            // The changes of the level that was left are still in its swap file.
            EXPECT_EQ(read_bytes("level000.sav"), swap);
        }
    }

    const Bytes original = two_levels();
    Bytes saved;  // the file a save that runs to its end writes
    Bytes swap;   // level 0's swap file before the save
    int save_steps = 0;

    void SetUp() override {
        LevelDirTest::SetUp();
        auto lf = start();
        plan = Plan{};
        {
            HookScope hook;
            ASSERT_EQ(save_level_file(*lf, "velkrin.rtl"), 1);
        }
        save_steps = plan.steps;
        saved = read_bytes("velkrin.rtl");
        ASSERT_NE(saved, original);
        ASSERT_EQ(read_bytes("velkrin.bak"), original);
        // Status queries, the temporary file, its write, flush and close, the backup's
        // name and rename, the commit, the directory flush, the swap file's removal.
        ASSERT_GE(save_steps, 10);
    }
};

TEST_F(SaveSafety, AFailureAtAnyStepKeepsTheOldFileOrFinishesTheNew) {
    int failed_after_commit = 0;
    for (int n = 1; n <= save_steps; ++n) {
        SCOPED_TRACE("step " + std::to_string(n));
        auto lf = start();
        plan = Plan{};
        plan.at = n;
        Failure why;
        int ok;
        {
            HookScope hook;
            ok = save_level_file(*lf, "velkrin.rtl", &why);
        }
        expect_old_or_new("after the failed step");
        // Once the new file is in place the save still fails when its folder cannot be
        // flushed or the name read back: it is not known to be there for good.
        const bool after_commit = why.what.find("flushing its folder to disk") != std::string::npos ||
                                  why.what.find("reading back the new file") != std::string::npos;
        if (ok) {
            EXPECT_EQ(read_bytes("velkrin.rtl"), saved);
            EXPECT_EQ(lf->level_state[1].modified, 0u);
        } else {
            EXPECT_EQ(read_bytes("velkrin.rtl"), after_commit ? saved : original) << why.what;
            failed_after_commit += after_commit;
            EXPECT_NE(why.what.find("Input/output error"), std::string::npos) << why.what;
            // The image still holds every change, so the save can be tried again.
            EXPECT_EQ(lf->level_state[0].modified, 1u);
            EXPECT_EQ(lf->level_state[1].modified, 1u);
            EXPECT_EQ(lf->planes[2].cells[3], 7);
        }
        EXPECT_EQ(leftover_temporaries(), 0);
        // And it can: the same save without the failure writes the same file.
        ASSERT_EQ(save_level_file(*lf, "velkrin.rtl"), 1);
        EXPECT_EQ(read_bytes("velkrin.rtl"), saved);
    }
    // The folder's flush and the read back are steps of their own.
    EXPECT_EQ(failed_after_commit, 2);
}

TEST_F(SaveSafety, AKillAtAnyStepLeavesTheOldOrTheNewFileWhole) {
    int cut_off_with_leftovers = 0;
    for (int n = 1; n <= save_steps + 1; ++n) {
        SCOPED_TRACE("killed before step " + std::to_string(n));
        auto lf = start();
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            plan = Plan{};
            plan.at = n;
            plan.kill = true;
            set_io_hook(planned);
            _exit(save_level_file(*lf, "velkrin.rtl") ? 0 : 1);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        if (n <= save_steps) {
            ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
        } else {
            ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
            EXPECT_EQ(read_bytes("velkrin.rtl"), saved);
        }
        expect_old_or_new("after the kill");
        cut_off_with_leftovers += leftover_temporaries() > 0;
        // The next start of the editor finds what the killed one left and clears it away.
        auto again = open_level_file("velkrin.rtl");
        EXPECT_EQ(again->is_open, 1u);
        EXPECT_EQ(leftover_temporaries(), 0);
    }
    // Some kills fell between making the temporary file and putting it in place.
    EXPECT_GT(cut_off_with_leftovers, 0);
}

// The file system cannot tell whether the name is the open file (an I/O error, a
// permission taken away in between): the save must not guess that it is another file.
int status_fails(IoStep step, const char* path) {
    return step == IoStep::Status && std::strcmp(path, "./velkrin.rtl") == 0 ? EIO : 0;
}

TEST_F(SaveSafety, AFailedStatusQueryStopsTheSaveUnderItsOwnName) {
    auto lf = start();
    Failure why;
    set_io_hook(status_fails);
    const int ok = save_level_file(*lf, "velkrin.rtl", &why);
    set_io_hook(nullptr);
    EXPECT_EQ(ok, 0);
    EXPECT_EQ(why.what, "velkrin.rtl: finding out whether it is the open file: Input/output error");
    EXPECT_EQ(read_bytes("velkrin.rtl"), original);
    EXPECT_EQ(read_bytes("velkrin.bak"), PREVIOUS_BACKUP);
    EXPECT_EQ(lf->level_state[1].modified, 1u);
    EXPECT_EQ(leftover_temporaries(), 0);
}

TEST_F(SaveSafety, ANameTheSystemCannotResolveIsNotReplaced) {
    auto lf = start();
    // A link to itself: every status query of it fails, and not because it is missing.
    ASSERT_EQ(symlink("loop.rtl", "loop.rtl"), 0);
    Failure why;
    EXPECT_EQ(save_level_file(*lf, "loop.rtl", &why), 0);
    EXPECT_EQ(why.what,
              "loop.rtl: finding out whether it is the open file: Too many levels of symbolic links");
    struct stat st;
    ASSERT_EQ(lstat("loop.rtl", &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    EXPECT_EQ(lf->file_name, "velkrin.rtl");
    EXPECT_EQ(leftover_temporaries(), 0);
}

// A swap file that became a directory or a named pipe: the level it holds cannot be
// entered or saved, each says why at once, and the level file stays as it was.
TEST_F(SaveSafety, ASwapFileThatIsNoFileIsRefused) {
    HangGuard guard;
    for (NotAFile kind : not_files) {
        SCOPED_TRACE(describe(kind));
        auto lf = start();
        ASSERT_TRUE(make_not_a_file("level000.sav", kind));
        const std::string reason = kind == NotAFile::Pipe ? "it is a named pipe, not a regular file"
                                                          : "it is a directory, not a file";
        Failure switched, saved;
        EXPECT_EQ(switch_level(*lf, 0, 0, &switched), 0);
        EXPECT_EQ(switched.what, "level000.sav: opening: " + reason);
        EXPECT_EQ(lf->current_level, 1u);
        EXPECT_EQ(lf->planes[2].cells[3], 7);
        EXPECT_EQ(save_level_file(*lf, "velkrin.rtl", &saved), 0);
        EXPECT_EQ(saved.what, "level000.sav: opening: " + reason);
        EXPECT_EQ(read_bytes("velkrin.rtl"), original);
        EXPECT_EQ(leftover_temporaries(), 0);
    }
}

// Leftovers are removed only for the file being opened or saved, only when they have the
// editor's own pattern, and never while a writer holds them.
TEST_F(SaveSafety, OnlyUnheldLeftoversOfThisFileAreRemoved) {
    auto lf = start();
    const char* stale[] = {".plandex-AbC123-velkrin.rtl", ".plandex-XyZ789-velkrin.bak"};
    const char* kept[] = {
        ".plandex-AbC123-other.rtl",    // another file's
        ".plandex-AbC12-velkrin.rtl",   // not the pattern: five random characters
        ".plandex-AbC_23-velkrin.rtl",  // not the pattern: a character mkstemp never makes
        "plandex-AbC123-velkrin.rtl",   // not hidden
        ".plandex-AbC123-velkrin.rtl~",
    };
    for (const char* name : stale) write_bytes(name, original);
    for (const char* name : kept) write_bytes(name, original);
    std::filesystem::create_directory(".plandex-DiR123-velkrin.rtl");
    // A living writer's temporary file: locked by its own open file.
    write_bytes(".plandex-Held12-velkrin.rtl", original);
    int held = open(".plandex-Held12-velkrin.rtl", O_RDONLY);
    ASSERT_GE(held, 0);
    ASSERT_EQ(flock(held, LOCK_EX), 0);

    auto other = open_level_file("velkrin.rtl");
    ASSERT_EQ(other->is_open, 1u);
    for (const char* name : stale) EXPECT_FALSE(exists(name)) << name;
    for (const char* name : kept) EXPECT_TRUE(exists(name)) << name;
    EXPECT_TRUE(std::filesystem::is_directory(".plandex-DiR123-velkrin.rtl"));
    EXPECT_TRUE(exists(".plandex-Held12-velkrin.rtl"));

    // Its writer gone, the next save of the file takes it away.
    close(held);
    ASSERT_EQ(save_level_file(*lf, "velkrin.rtl"), 1);
    EXPECT_FALSE(exists(".plandex-Held12-velkrin.rtl"));
    for (const char* name : kept) EXPECT_TRUE(exists(name)) << name;
}

// The lock is the writer's from the moment its temporary file exists: a clean-up run
// while a save waits to be put in place leaves its file alone.
int clean_up_during_write(IoStep step, const char* path) {
    // Before each rename both temporary files (the new file's and the backup's second
    // name of the old one) exist and are held.
    if (step == IoStep::Write || step == IoStep::Rename) {
        EXPECT_EQ(remove_stale_temporaries("./velkrin.rtl"), 0) << path;
        EXPECT_EQ(remove_stale_temporaries("./velkrin.bak"), 0) << path;
        EXPECT_GT(leftover_temporaries(), 0);
    }
    return 0;
}

TEST_F(SaveSafety, ACleanUpNeverTakesAFileBeingWritten) {
    auto lf = start();
    set_io_hook(clean_up_during_write);
    const int ok = save_level_file(*lf, "velkrin.rtl");
    set_io_hook(nullptr);
    EXPECT_EQ(ok, 1);
    EXPECT_EQ(read_bytes("velkrin.rtl"), saved);
    EXPECT_EQ(read_bytes("velkrin.bak"), original);
}

}  // namespace
