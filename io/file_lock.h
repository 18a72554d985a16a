// Locks that say a file is in use by a running editor. The lock is an flock on a hidden
// file beside it (".NAME.plandex-lock"), so that it outlives the renames that replace the
// file itself at every save; the kernel drops it when its holder dies, whatever the way.
// A writer of the file itself also locks the file (an flock on it), so that the same file
// reached by a second name (a hard link) is refused as well.
#pragma once
#include <string>

#include "io/failure.h"

// The reason a lock held by another process gives.
inline constexpr const char* HELD_BY_ANOTHER_EDITOR = "another editor has it open";

struct FileLock {
    int fd = -1;
    int file_fd = -1;       // the lock on the file itself; -1 when none is held
    std::string lock_path;  // the lock file; empty when the file itself is locked
    std::string of;         // the file the lock is for, as given
    FileLock() = default;
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;
    ~FileLock();  // releases
};

// What a lock covers: the name only, or the name and the file under it.
enum class LockReach { NAME, NAME_AND_FILE };

// The name of the lock file of `path` (links followed): ".NAME.plandex-lock" beside it.
std::string lock_file_name(const std::string& path);

// Takes the lock of the file `path` for as long as `lock` holds it (an older lock it held
// is released first); with NAME_AND_FILE the regular file under the name is locked too,
// when there is one. Returns 1 taken; 0 when another process holds either; -1 when no
// lock can be had (a file system without locks, a directory that allows neither a lock
// file nor opening the file), with the reason in *why.
int take_file_lock(const std::string& path, FileLock& lock, Failure* why = nullptr,
                   LockReach reach = LockReach::NAME);

// After the file under a held lock's name was replaced (by this process's save): the lock
// on the file itself moves to the file now there. Returns 1, or 0 with the reason when
// another process holds that file; the name's lock stays held either way.
int relock_file(FileLock& lock, Failure* why = nullptr);

// Makes `to` hold what `from` held (releasing what `to` held first); `from` is left empty.
void pass_file_lock(FileLock& from, FileLock& to);

// Removes the lock file and drops the lock; nothing when none is held. Returns 0, the
// lock dropped all the same, with the reason when the lock file could not be removed.
int release_file_lock(FileLock& lock, Failure* why = nullptr);
