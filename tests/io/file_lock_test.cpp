// The lock that keeps a file to one editor, and the clean-up of what killed writers left:
// a lock outlives the renames of its file and dies with its holder; temporary files of
// any writer go once nobody holds them, and a failed check never leaves one behind.
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "io/file_io.h"
#include "io/file_lock.h"
#include "io/io_hook.h"
#include "temp_dir.h"

namespace {

using FileLocks = TempDirTest;

const std::vector<uint8_t> BYTES = {1, 2, 3};

// What take_file_lock returns in another process, as that process's exit status.
int take_in_child(const std::string& path, LockReach reach = LockReach::NAME) {
    const pid_t child = fork();
    if (child == 0) {
        FileLock lock;
        const int taken = take_file_lock(path, lock, nullptr, reach);
        release_file_lock(lock);
        _exit(taken + 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) - 1 : -9;
}

// A process that takes the lock of `path`, says so through a pipe and waits to be killed.
pid_t holder(const std::string& path, LockReach reach = LockReach::NAME) {
    int ready[2];
    if (pipe(ready) != 0) return -1;
    const pid_t child = fork();
    if (child == 0) {
        FileLock lock;
        const char got = char('0' + take_file_lock(path, lock, nullptr, reach));
        if (write(ready[1], &got, 1) != 1) _exit(1);
        for (;;) pause();
    }
    char got = 0;
    close(ready[1]);
    if (read(ready[0], &got, 1) != 1 || got != '1') got = 0;
    close(ready[0]);
    return got ? child : -1;
}

void end(pid_t child) {
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
}

bool exists(const std::string& name) {
    return std::filesystem::exists(std::filesystem::symlink_status(name));
}

// A writer's lock covers the file itself as well: the same file under a second name (a
// hard link) is refused too, which the name's lock alone does not see. After a save put a
// new file under the name, the lock follows it, and the old file (the backup now) is free.
TEST_F(FileLocks, ALockOnTheFileItselfRefusesItsSecondNames) {
    const auto both = LockReach::NAME_AND_FILE;
    write_file("a.rtl", BYTES);
    write_file("c.rtl", BYTES);
    std::filesystem::create_hard_link("a.rtl", "b.rtl");
    const pid_t child = holder("a.rtl", both);
    ASSERT_GT(child, 0);
    EXPECT_EQ(take_in_child("b.rtl", both), 0);
    EXPECT_EQ(take_in_child("b.rtl"), 1) << "the name's lock alone does not see the file";
    EXPECT_EQ(take_in_child("c.rtl", both), 1);
    end(child);
    EXPECT_EQ(take_in_child("b.rtl", both), 1);

    FileLock lock;
    ASSERT_EQ(take_file_lock("a.rtl", lock, nullptr, both), 1);
    EXPECT_GE(lock.file_fd, 0);
    const std::vector<uint8_t> next = {4, 5};
    ASSERT_EQ(replace_file("a.rtl", next), 1);
    EXPECT_EQ(take_in_child("b.rtl", both), 0) << "b.rtl still names the file locked";
    ASSERT_EQ(relock_file(lock), 1);
    EXPECT_EQ(take_in_child("b.rtl", both), 1);
    std::filesystem::create_hard_link("a.rtl", "d.rtl");
    EXPECT_EQ(take_in_child("d.rtl", both), 0) << "the new file is the one locked";
    release_file_lock(lock);
    EXPECT_EQ(lock.file_fd, -1);
    EXPECT_EQ(take_in_child("d.rtl", both), 1);
}

TEST_F(FileLocks, OneHolderAtATimeWhateverTheSpelling) {
    write_file("a.rtl", BYTES);
    std::filesystem::create_directory("sub");
    std::filesystem::create_symlink("../a.rtl", "sub/link.rtl");
    FileLock lock;
    ASSERT_EQ(take_file_lock("a.rtl", lock), 1);
    EXPECT_TRUE(exists(".a.rtl.plandex-lock"));
    EXPECT_EQ(lock_file_name("./a.rtl"), "./.a.rtl.plandex-lock");
    EXPECT_EQ(lock_file_name("sub/link.rtl"), "sub/../.a.rtl.plandex-lock");
    for (const char* name : {"a.rtl", "./a.rtl", "sub/link.rtl", "sub/../a.rtl"})
        EXPECT_EQ(take_in_child(name), 0) << name;
    write_file("b.rtl", BYTES);
    EXPECT_EQ(take_in_child("b.rtl"), 1) << "another file is free";
    // The file replaced by a save keeps its lock: the lock is not on the file itself.
    write_file("new.rtl", BYTES);
    std::filesystem::rename("new.rtl", "a.rtl");
    EXPECT_EQ(take_in_child("a.rtl"), 0);
    release_file_lock(lock);
    EXPECT_FALSE(exists(".a.rtl.plandex-lock")) << "a released lock leaves no file";
    EXPECT_EQ(take_in_child("a.rtl"), 1);
    EXPECT_FALSE(exists(".a.rtl.plandex-lock"));
}

TEST_F(FileLocks, TheLockDiesWithItsHolder) {
    write_file("a.rtl", BYTES);
    const pid_t child = holder("a.rtl");
    ASSERT_GT(child, 0);
    FileLock lock;
    EXPECT_EQ(take_file_lock("a.rtl", lock), 0);
    EXPECT_EQ(lock.fd, -1);
    end(child);
    // Its lock file is left, held by nobody: the next editor takes it over.
    EXPECT_TRUE(exists(".a.rtl.plandex-lock"));
    EXPECT_EQ(take_file_lock("a.rtl", lock), 1);
    release_file_lock(lock);
    EXPECT_FALSE(exists(".a.rtl.plandex-lock"));
}

TEST_F(FileLocks, AFolderWithoutRoomForALockFileLocksTheFileItself) {
    if (geteuid() == 0) GTEST_SKIP() << "the superuser writes in any folder";
    std::filesystem::create_directory("ro");
    write_file("ro/a.rtl", BYTES);
    ASSERT_EQ(chmod("ro", 0555), 0);
    FileLock lock;
    EXPECT_EQ(take_file_lock("ro/a.rtl", lock), 1);
    EXPECT_TRUE(lock.lock_path.empty());
    EXPECT_EQ(take_in_child("ro/a.rtl"), 0);
    release_file_lock(lock);
    EXPECT_EQ(take_in_child("ro/a.rtl"), 1);
    Failure why;
    EXPECT_EQ(take_file_lock("ro/none.rtl", lock, &why), -1);
    EXPECT_NE(why.what.find("ro/none.rtl: locking it for this editor: No such file or directory"),
              std::string::npos)
        << why.what;
    chmod("ro", 0755);
}

// Leftovers of killed writes of every kind of file: removed by a sweep of their folder
// or by the next write of the same file, but never while their writer holds them.
TEST_F(FileLocks, EveryWritersLeftoversGoOnceNobodyHoldsThem) {
    const char* stale[] = {".plandex-AbC123-level000.sav", ".plandex-Zz0099-plandex.jnl",
                           ".plandex-QwErTy-plandex.ini",  ".plandex-aaaaaa-pick.pic",
                           ".plandex-bbbbbb-level003.lvl", ".plandex-cccccc-level001-2.sav"};
    const char* kept[] = {".plandex-AbC12-level000.sav", "plandex-AbC123-level000.sav",
                          ".plandex-AbC_23-pick.pic", ".plandex-AbC123-", ".plandex-lock-x"};
    for (const char* name : stale) write_file(name, BYTES);
    for (const char* name : kept) write_file(name, BYTES);
    write_file(".plandex-Held12-pick.pic", BYTES);
    const int held = open(".plandex-Held12-pick.pic", O_RDONLY);
    ASSERT_EQ(flock(held, LOCK_EX), 0);
    EXPECT_EQ(remove_stale_temporaries_in("./"), int(std::size(stale)));
    for (const char* name : stale) EXPECT_FALSE(exists(name)) << name;
    for (const char* name : kept) EXPECT_TRUE(exists(name)) << name;
    EXPECT_TRUE(exists(".plandex-Held12-pick.pic"));
    close(held);
    // The next write of that file takes its own leftover away, and only that one.
    write_file(".plandex-Other1-plandex.ini", BYTES);
    ASSERT_EQ(replace_file("pick.pic", BYTES), 1);
    EXPECT_FALSE(exists(".plandex-Held12-pick.pic"));
    EXPECT_TRUE(exists(".plandex-Other1-plandex.ini"));
    // A folder named with or without its slash.
    std::filesystem::create_directory("exports");
    write_file("exports/.plandex-AbC123-level000.lvl", BYTES);
    EXPECT_EQ(remove_stale_temporaries_in("exports"), 1);
}

// A writer killed with its temporary file half written: the next write of the same file
// clears it away.
TEST_F(FileLocks, AKilledWritersTemporaryFileGoesAtTheNextWrite) {
    const pid_t child = fork();
    if (child == 0) {
        set_io_hook([](IoStep step, const char*) -> int {
            if (step == IoStep::Write) ::kill(::getpid(), SIGKILL);
            return 0;
        });
        replace_file("plandex.jnl", BYTES);
        _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status));
    int left = 0;
    for (auto& e : std::filesystem::directory_iterator("."))
        left += e.path().filename().string().rfind(".plandex-", 0) == 0;
    ASSERT_EQ(left, 1);
    ASSERT_EQ(replace_file("plandex.jnl", BYTES), 1);
    left = 0;
    for (auto& e : std::filesystem::directory_iterator("."))
        left += e.path().filename().string().rfind(".plandex-", 0) == 0;
    EXPECT_EQ(left, 0);
}

// The status query that checks a new temporary file is still the one locked can fail
// (an I/O error): the write fails with that reason and no empty file is left.
int temp_status_fails(IoStep step, const char* path) {
    return step == IoStep::Status && std::strstr(path, ".plandex-") ? EIO : 0;
}

TEST_F(FileLocks, AFailedCheckOfTheNewTemporaryFileLeavesNothing) {
    set_io_hook(temp_status_fails);
    Failure why;
    const int ok = replace_file("data.bin", BYTES, &why);
    set_io_hook(nullptr);
    EXPECT_EQ(ok, 0);
    EXPECT_EQ(why.what, "data.bin: creating the temporary file: Input/output error");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator("."), {}), 0) << "no empty temporary file";
}

}  // namespace
