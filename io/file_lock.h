// Locks that say a file is in use by a running editor. The lock is an flock on a hidden
// file beside it (".NAME.plandex-lock"), so that it outlives the renames that replace the
// file itself at every save; the kernel drops it when its holder dies, whatever the way.
#pragma once
#include <string>

#include "io/failure.h"

struct FileLock {
    int fd = -1;
    std::string lock_path;  // the lock file; empty when the file itself is locked
    std::string of;         // the file the lock is for, as given
    FileLock() = default;
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;
    ~FileLock();  // releases
};

// The name of the lock file of `path` (links followed): ".NAME.plandex-lock" beside it.
std::string lock_file_name(const std::string& path);

// Takes the lock of the file `path` for as long as `lock` holds it (an older lock it held
// is released first). Returns 1 taken; 0 when another process holds it; -1 when no lock
// can be had (a file system without locks, a directory that allows neither a lock file
// nor opening the file), with the reason in *why.
int take_file_lock(const std::string& path, FileLock& lock, Failure* why = nullptr);

// Removes the lock file and drops the lock; nothing when none is held. Returns 0, the
// lock dropped all the same, with the reason when the lock file could not be removed.
int release_file_lock(FileLock& lock, Failure* why = nullptr);
