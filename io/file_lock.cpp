#include "io/file_lock.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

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

int take_file_lock(const std::string& path, FileLock& lock, Failure* why) {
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
        lock.fd = fd;
        lock.lock_path = locked;
        lock.of = path;
        return 1;
    }
    return no_lock(why, path, EAGAIN);
}

int release_file_lock(FileLock& lock, Failure* why) {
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
