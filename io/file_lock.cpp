#include "io/file_lock.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <utility>

#include "io/file_io.h"

namespace {

constexpr const char* LOCK_END = ".plandex-lock";

bool still_named(int fd, const std::string& name) {
    struct stat a, b;
    return ::fstat(fd, &a) == 0 && ::lstat(name.c_str(), &b) == 0 && a.st_dev == b.st_dev &&
           a.st_ino == b.st_ino;
}

int open_quietly(const std::string& path, int flags) {
    return ::open(path.c_str(), flags | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY, 0644);
}

// -1, with the reason: no lock can be had.
template <typename Reason>
int no_lock(Failure* why, const std::string& name, Reason reason) {
    failed(why, name, "locking it for this editor", reason);
    return -1;
}

bool regular(int fd) {
    struct stat st;
    return ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
}

// Locks the regular file `path` itself into *fd: 1 locked, or nothing to lock (no file,
// no regular file: its reader refuses it; one that cannot be opened: its reader fails
// too; a file system without locks); 0 when another process holds it.
int lock_the_file(const std::string& path, int* fd) {
    *fd = -1;
    struct stat st;
    // Only a regular file is opened at all: opening a device can have effects of its own.
    if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return 1;
    const int f = open_quietly(path, O_RDONLY);
    if (f < 0) return 1;
    if (!regular(f)) {
        ::close(f);
        return 1;
    }
    int r;
    while ((r = ::flock(f, LOCK_EX | LOCK_NB)) != 0 && errno == EINTR) {
    }
    if (r != 0) {
        const int error = errno;
        ::close(f);
        return error == EWOULDBLOCK ? 0 : 1;
    }
    *fd = f;
    return 1;
}

}  // namespace

FileLock::~FileLock() { release_file_lock(*this); }

std::string lock_file_name(const std::string& path) {
    const std::string target = resolve_links(path);
    const std::size_t slash = target.rfind('/');
    const std::string prefix = slash == std::string::npos ? std::string() : target.substr(0, slash + 1);
    const std::string base = slash == std::string::npos ? target : target.substr(slash + 1);
    // Cut as the temporary files' names are, to stay within the limit on a name.
    return prefix + "." + base.substr(0, 200) + LOCK_END;
}

int take_file_lock(const std::string& path, FileLock& lock, Failure* why, LockReach reach) {
    release_file_lock(lock);
    const std::string name = lock_file_name(path);
    // A holder that releases removes its lock file: whoever opened that file just before
    // finds the name gone (or another file under it) once locked, and tries again.
    for (int attempt = 0; attempt < 8; ++attempt) {
        std::string locked = name;
        int fd = open_quietly(name, O_RDWR | O_CREAT);
        // A folder we may not write in: an existing lock file can still be locked, and
        // without one the file itself (nobody can save it there, so it keeps its inode).
        if (fd < 0 && (errno == EACCES || errno == EROFS || errno == EPERM)) {
            fd = open_quietly(name, O_RDONLY);
            if (fd < 0 && errno == ENOENT) {
                locked.clear();
                fd = open_quietly(resolve_links(path), O_RDONLY);
            }
        }
        if (fd < 0) return no_lock(why, path, errno);
        if (!regular(fd)) {
            ::close(fd);
            return no_lock(why, locked.empty() ? path : locked, "it is not a regular file");
        }
        int r;
        while ((r = ::flock(fd, LOCK_EX | LOCK_NB)) != 0 && errno == EINTR) {
        }
        if (r != 0) {
            const int error = errno;
            ::close(fd);
            if (error == EWOULDBLOCK) return 0;
            return no_lock(why, path, error);
        }
        if (!locked.empty() && !still_named(fd, locked)) {
            ::close(fd);
            continue;
        }
        // Without a lock file the lock is on the file itself already.
        int file_fd = -1;
        if (reach == LockReach::NAME_AND_FILE && !locked.empty() &&
            lock_the_file(resolve_links(path), &file_fd) == 0) {
            ::close(fd);
            return 0;
        }
        lock.fd = fd;
        lock.file_fd = file_fd;
        lock.lock_path = locked;
        lock.of = path;
        return 1;
    }
    return no_lock(why, path, EAGAIN);
}

int relock_file(FileLock& lock, Failure* why) {
    if (lock.fd < 0 || lock.lock_path.empty()) return 1;
    if (lock.file_fd >= 0) ::close(lock.file_fd);
    lock.file_fd = -1;
    if (lock_the_file(resolve_links(lock.of), &lock.file_fd)) return 1;
    return failed(why, lock.of, "locking it for this editor", HELD_BY_ANOTHER_EDITOR);
}

void pass_file_lock(FileLock& from, FileLock& to) {
    if (&from == &to) return;
    release_file_lock(to);
    to.fd = from.fd;
    to.file_fd = from.file_fd;
    to.lock_path = std::move(from.lock_path);
    to.of = std::move(from.of);
    from.fd = from.file_fd = -1;
    from.lock_path.clear();
    from.of.clear();
}

int release_file_lock(FileLock& lock, Failure* why) {
    if (lock.file_fd >= 0) ::close(lock.file_fd);
    lock.file_fd = -1;
    if (lock.fd < 0) return 1;
    // Removed while still held, so nobody can take a lock on a name about to go.
    Failure removing;
    const bool removed = lock.lock_path.empty() || remove_file(lock.lock_path, &removing) ||
                         ::access(lock.lock_path.c_str(), F_OK) != 0;
    ::close(lock.fd);
    lock.fd = -1;
    lock.lock_path.clear();
    lock.of.clear();
    if (removed) return 1;
    if (why) *why = removing;
    return 0;
}
