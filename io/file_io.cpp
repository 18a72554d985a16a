#include "io/file_io.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <dirent.h>
#include <random>
#include <utility>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "io/io_hook.h"

namespace {

IoHook io_hook = nullptr;

// True when a test's hook makes `step` fail; errno then holds the hook's error.
bool hooked(IoStep step, const std::string& path) {
    if (!io_hook) return false;
    const int error = io_hook(step, path.c_str());
    if (error == 0) return false;
    errno = error;
    return true;
}

int status_of(const std::string& path, struct stat& st) {
    if (hooked(IoStep::Status, path)) return -1;
    return ::stat(path.c_str(), &st);
}

int flush_fd(int fd, const std::string& path) {
    if (hooked(IoStep::Flush, path)) return -1;
    return ::fsync(fd);
}

int close_written(int fd, const std::string& path) {
    if (hooked(IoStep::Close, path)) {
        const int error = errno;
        ::close(fd);
        errno = error;
        return -1;
    }
    return ::close(fd);
}

int rename_file(const std::string& from, const std::string& to) {
    if (hooked(IoStep::Rename, to)) return -1;
    return ::rename(from.c_str(), to.c_str());
}

int link_file(const std::string& from, const std::string& to) {
    if (hooked(IoStep::Link, to)) return -1;
    return ::link(from.c_str(), to.c_str());
}

int change_mode(const std::string& path, mode_t mode) {
    if (hooked(IoStep::Mode, path)) return -1;
    return ::chmod(path.c_str(), mode);
}

int unlink_file(const std::string& path) {
    if (hooked(IoStep::Remove, path)) return -1;
    return ::unlink(path.c_str());
}

std::string directory_of(const std::string& path) {
    std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

// Prefix for names made beside `path` ("" for the current directory).
std::string prefix_of(const std::string& path) {
    std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// Returns 0 with errno set when not every byte could be written.
int write_all(int fd, const std::string& path, const uint8_t* data, std::size_t size) {
    while (size > 0) {
        if (hooked(IoStep::Write, path)) return 0;
        ssize_t n = ::write(fd, data, size);
        if (n < 0 && errno == EINTR) continue;
        if (n == 0) errno = ENOSPC;  // a write that takes nothing: no room for it
        if (n <= 0) return 0;
        data += n;
        size -= std::size_t(n);
    }
    return 1;
}

// A rename is only durable once the directory itself is flushed. Some file systems
// refuse fsync on directories, and a folder we may write in but not read cannot be opened
// for it: both cost nothing but that durability. Any other failure of the flush (an I/O
// error) is one: 0 with errno.
int sync_directory(const std::string& path) {
    int fd = ::open(directory_of(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return 1;
    const int r = flush_fd(fd, directory_of(path));
    const int error = errno;
    ::close(fd);
    if (r == 0 || error == EINVAL || error == ENOTSUP || error == EOPNOTSUPP) return 1;
    errno = error;
    return 0;
}

// Temporary files are named ".plandex-XXXXXX-NAME" beside the file NAME they will
// replace, so that the leftovers of a run killed in a save can be told apart and found
// again when that file is next opened or saved. Long names are cut to stay within the
// file system's limit on a name.
constexpr const char* TEMP_START = ".plandex-";
constexpr std::size_t TEMP_RANDOM = 6;
constexpr std::size_t TEMP_NAME_KEPT = 200;

std::string base_of(const std::string& path) {
    std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string temp_tail(const std::string& path) {
    std::string tail(1, '-');
    tail += base_of(path).substr(0, TEMP_NAME_KEPT);
    return tail;
}

// An open file that holds an exclusive flock on the temporary file for as long as it is
// being written and waits to be put in place: the lock is what tells another editor's
// clean-up a live temporary file from one whose writer was killed (the kernel drops the
// lock with the last descriptor of a dead process).
// With `wait` unset a lock held by another descriptor is not waited for: the file is
// held by a living process already, which keeps the clean-up away just as well.
int lock_temp(const std::string& temp, bool wait = true) {
    int fd = ::open(temp.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) return -1;
    // A file system without locks cannot have its leftovers told apart either: the
    // clean-up never removes what it cannot lock, so writing on unlocked is safe.
    while (::flock(fd, wait ? LOCK_EX : LOCK_EX | LOCK_NB) != 0 && errno == EINTR) {
    }
    return fd;
}

// 1 when `name` is still the file open as `fd`; 0 when the name is gone or names another
// file; -1, with errno, when the file system cannot say.
int name_check(int fd, const std::string& name) {
    struct stat a, b;
    if (::fstat(fd, &a) != 0) return -1;
    if (hooked(IoStep::Status, name) || ::lstat(name.c_str(), &b) != 0)
        return errno == ENOENT || errno == ENOTDIR ? 0 : -1;
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino ? 1 : 0;
}

bool still_named(int fd, const std::string& name) { return name_check(fd, name) == 1; }

// Creates an empty temporary file beside `path`; returns its fd for writing, or -1. When
// `lock_fd` is given it gets a descriptor holding the file's lock (see lock_temp).
int make_temp(const std::string& path, std::string& temp_name, int* lock_fd = nullptr) {
    const std::string tail = temp_tail(path);
    const std::string templ = prefix_of(path) + TEMP_START + std::string(TEMP_RANDOM, 'X') + tail;
    if (hooked(IoStep::Create, path)) return -1;
    // A clean-up can only take a new file in the moment before it is locked; the name is
    // then gone and a fresh one is made.
    for (int attempt = 0; attempt < 8; ++attempt) {
        std::vector<char> buf(templ.begin(), templ.end());
        buf.push_back('\0');
        int fd = ::mkostemps(buf.data(), int(tail.size()), O_CLOEXEC);
        if (fd < 0) return -1;
        temp_name = buf.data();
        if (!lock_fd) return fd;
        *lock_fd = lock_temp(temp_name);
        int error = *lock_fd < 0 ? errno : 0;
        if (*lock_fd >= 0) {
            int named = name_check(*lock_fd, temp_name);
            if (named == 1) named = name_check(fd, temp_name);
            if (named == 1) return fd;
            error = named == 0 ? ENOENT : errno;
        }
        if (*lock_fd >= 0) ::close(*lock_fd);
        *lock_fd = -1;
        ::close(fd);
        // Anything but a name taken away by a clean-up is a real failure, and the file
        // just made is ours to take away again (a status query that failed says nothing
        // about whether it is still there).
        if (error != ENOENT) {
            ::unlink(temp_name.c_str());
            errno = error;
            return -1;
        }
    }
    errno = EAGAIN;
    return -1;
}

// Links `from` under a fresh temporary name beside `path`, without making a file of its
// own first (a new file costs the file system far more than a name). Returns -1 with errno
// when no link can be made.
int link_to_temp(const std::string& from, const std::string& path, std::string& temp_name) {
    static const char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    static std::mt19937_64 draw{std::random_device{}()};
    const std::string start = prefix_of(path) + TEMP_START, tail = temp_tail(path);
    for (int attempt = 0; attempt < 16; ++attempt) {
        std::string name = start;
        for (std::size_t k = 0; k < TEMP_RANDOM; ++k) name += letters[draw() % (sizeof letters - 1)];
        temp_name = name + tail;
        if (link_file(from, temp_name) == 0) return 0;
        if (errno != EEXIST) return -1;
    }
    return -1;
}

// True for a name of the pattern make_temp uses for `tail`.
bool is_temp_name(const std::string& name, const std::string& tail) {
    const std::size_t start = std::char_traits<char>::length(TEMP_START);
    if (name.size() != start + TEMP_RANDOM + tail.size()) return false;
    if (name.compare(0, start, TEMP_START) != 0) return false;
    for (std::size_t i = start; i < start + TEMP_RANDOM; ++i) {
        const char c = name[i];
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))) return false;
    }
    return name.compare(start + TEMP_RANDOM, std::string::npos, tail) == 0;
}

// What a name that is no regular file is, for the reason of its refusal.
const char* kind_of(mode_t mode) {
    if (S_ISDIR(mode)) return "it is a directory, not a file";
    if (S_ISFIFO(mode)) return "it is a named pipe, not a regular file";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "it is a device, not a regular file";
    if (S_ISSOCK(mode)) return "it is a socket, not a regular file";
    return "it is not a regular file";
}

// 1 when a rename may put a new file at `target` (links already followed): nothing is
// there, or a regular file. 0, with the reason naming `name`, when something else is: a
// rename would put a file in the place of a device or a pipe, whoever runs the program
// (root may), and a folder refuses it anyway. A name whose status cannot be had is left
// to the step that uses it to say why.
int replaceable(const std::string& target, const std::string& name, const char* step, Failure* why) {
    struct stat st;
    if (::lstat(target.c_str(), &st) != 0 || S_ISREG(st.st_mode)) return 1;
    if (S_ISDIR(st.st_mode)) return failed(why, name, step, EISDIR);
    return failed(why, name, step, kind_of(st.st_mode));
}

std::string range_text(uint64_t offset, uint64_t length) {
    return "reading " + std::to_string(length) + " bytes at " + std::to_string(offset);
}


int read_start(const std::string& path, uint64_t limit, bool whole, std::vector<uint8_t>& out, Failure* why) {
    InputFile in;
    if (!open_input(path, in, why)) return 0;
    if (whole && in.size > limit)
        return failed(why, path, "reading",
                      "it holds " + std::to_string(in.size) + " bytes, more than the " +
                          std::to_string(limit) + " it may have");
    return read_range(in, 0, in.size < limit ? in.size : limit, out, why);
}

}  // namespace

int range_inside(const InputFile& file, uint64_t offset, uint64_t length, Failure* why) {
    if (file.fd < 0) return failed(why, file.path, range_text(offset, length), "the file is not open");
    if (offset > file.size || length > file.size - offset)
        return failed(why, file.path, range_text(offset, length),
                      "the file holds only " + std::to_string(file.size) + " bytes");
    return 1;
}

InputFile::~InputFile() {
    if (fd >= 0) ::close(fd);
}

InputFile::InputFile(InputFile&& other) noexcept
    : fd(other.fd), size(other.size), path(std::move(other.path)) {
    other.fd = -1;
    other.size = 0;
}

InputFile& InputFile::operator=(InputFile&& other) noexcept {
    if (this == &other) return *this;
    if (fd >= 0) ::close(fd);
    fd = other.fd;
    size = other.size;
    path = std::move(other.path);
    other.fd = -1;
    other.size = 0;
    return *this;
}

namespace {

void stamp_from(const struct stat& st, FileStamp& stamp) {
    stamp.id.device = uint64_t(st.st_dev);
    stamp.id.inode = uint64_t(st.st_ino);
    stamp.size = uint64_t(st.st_size);
    stamp.modified_s = int64_t(st.st_mtim.tv_sec);
    stamp.modified_ns = int64_t(st.st_mtim.tv_nsec);
}

}  // namespace

int input_stamp(const InputFile& file, FileStamp& stamp) {
    struct stat st;
    if (file.fd < 0 || ::fstat(file.fd, &st) != 0) return 0;
    stamp_from(st, stamp);
    return 1;
}

int file_stamp(const std::string& path, FileStamp& stamp, Failure* why, std::string_view step) {
    struct stat st;
    if (status_of(path, st) != 0) {
        if (errno == ENOENT || errno == ENOTDIR) return 0;
        failed(why, path, step, errno);
        return -1;
    }
    stamp_from(st, stamp);
    return 1;
}

int open_input(const std::string& path, InputFile& file, Failure* why) {
    if (file.fd >= 0) ::close(file.fd);
    file.fd = -1;
    file.size = 0;
    file.path = path;
    // A pipe or a device is refused before it is opened at all: opening one can wait for
    // a writer or have effects of its own.
    struct stat st;
    if (::stat(path.c_str(), &st) != 0) return failed(why, path, "opening", errno);
    if (!S_ISREG(st.st_mode)) return failed(why, path, "opening", kind_of(st.st_mode));
    // O_NONBLOCK still, for a name swapped for a pipe between the look and the open.
    file.fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (file.fd < 0) return failed(why, path, "opening", errno);
    if (::fstat(file.fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        const int error = errno;
        ::close(file.fd);
        file.fd = -1;
        return S_ISREG(st.st_mode) ? failed(why, path, "opening", error)
                                   : failed(why, path, "opening", kind_of(st.st_mode));
    }
    ::fcntl(file.fd, F_SETFL, ::fcntl(file.fd, F_GETFL) & ~O_NONBLOCK);
    file.size = uint64_t(st.st_size);
    return 1;
}

int read_into(const InputFile& file, uint64_t offset, std::span<uint8_t> out, Failure* why) {
    const uint64_t length = out.size();
    if (!range_inside(file, offset, length, why)) return 0;
    std::size_t done = 0;
    while (done < length) {
        ssize_t n = ::pread(file.fd, out.data() + done, std::size_t(length) - done, off_t(offset + done));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return failed(why, file.path, range_text(offset, length), errno);
        // The file shrank under us.
        if (n == 0)
            return failed(why, file.path, range_text(offset, length),
                          "the file ends after " + std::to_string(offset + done) + " bytes");
        done += std::size_t(n);
    }
    return 1;
}

int read_range(const InputFile& file, uint64_t offset, uint64_t length, std::vector<uint8_t>& out,
               Failure* why) {
    out.clear();
    // Checked before the buffer is made: a damaged length must not allocate gigabytes.
    if (!range_inside(file, offset, length, why)) return 0;
    out.resize(std::size_t(length));
    return read_into(file, offset, out, why);
}

int read_file_start(const std::string& path, uint64_t limit, std::vector<uint8_t>& out, Failure* why) {
    return read_start(path, limit, false, out, why);
}

int read_whole_file(const std::string& path, uint64_t limit, std::vector<uint8_t>& out, Failure* why) {
    return read_start(path, limit, true, out, why);
}

std::string resolve_links(const std::string& path) {
    std::string current = path;
    // The same bound the kernel puts on nested links.
    for (int depth = 0; depth < 40; ++depth) {
        struct stat st;
        if (::lstat(current.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return current;
        std::vector<char> target(PATH_MAX + 1);
        ssize_t n = ::readlink(current.c_str(), target.data(), PATH_MAX);
        if (n <= 0) return current;
        std::string link(target.data(), std::size_t(n));
        current = link[0] == '/' ? link : prefix_of(current) + link;
    }
    return current;
}

int same_file(const std::string& a, const std::string& b) {
    struct stat sa, sb;
    if (status_of(a, sa) != 0 || status_of(b, sb) != 0) return 0;
    return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

int same_file_checked(const std::string& a, const std::string& b, Failure* why) {
    struct stat st[2];
    const std::string* names[2] = {&a, &b};
    bool missing = false;
    for (int i = 0; i < 2; ++i) {
        if (status_of(*names[i], st[i]) == 0) continue;
        // A name under something that is no directory does not exist either.
        if (errno != ENOENT && errno != ENOTDIR) {
            failed(why, *names[i], "finding out whether it is the open file", errno);
            return -1;
        }
        missing = true;
    }
    if (missing) return 0;
    return st[0].st_dev == st[1].st_dev && st[0].st_ino == st[1].st_ino;
}

namespace {

// True for a name of the pattern make_temp uses, for any file.
bool is_any_temp_name(const std::string& name) {
    const std::size_t start = std::char_traits<char>::length(TEMP_START);
    if (name.size() < start + TEMP_RANDOM + 2 || name[start + TEMP_RANDOM] != '-') return false;
    return is_temp_name(name, name.substr(start + TEMP_RANDOM));
}

// Removes the candidates (full names) that no living writer holds.
int remove_unheld(const std::vector<std::string>& candidates);

int remove_matching(const std::string& directory, const std::string& prefix, const std::string* tail) {
    DIR* dir = ::opendir(directory.c_str());
    if (!dir) return 0;
    std::vector<std::string> candidates;
    while (struct dirent* e = ::readdir(dir)) {
        std::string name = e->d_name;
        if (tail ? is_temp_name(name, *tail) : is_any_temp_name(name)) candidates.push_back(prefix + name);
    }
    ::closedir(dir);
    return remove_unheld(candidates);
}

}  // namespace

int remove_stale_temporaries(const std::string& path) {
    const std::string target = resolve_links(path);
    const std::string tail = temp_tail(target);
    return remove_matching(directory_of(target), prefix_of(target), &tail);
}

int remove_stale_temporaries_in(const std::string& directory) {
    const std::string prefix = directory.empty() || directory.back() == '/' ? directory : directory + "/";
    return remove_matching(prefix.empty() ? "." : prefix, prefix, nullptr);
}

int file_identity(const std::string& path, FileIdentity& id) {
    struct stat st;
    if (status_of(path, st) != 0) return 0;
    id.device = uint64_t(st.st_dev);
    id.inode = uint64_t(st.st_ino);
    return 1;
}

std::string full_path(const std::string& path) {
    const std::string target = resolve_links(path);
    const std::string base = base_of(target);
    std::string dir = directory_of(target);
    if (target.size() > 0 && target.back() == '/') dir = target;
    if (char* real = ::realpath(dir.c_str(), nullptr)) {
        std::string full = real;
        ::free(real);
        return full == "/" ? "/" + base : full + "/" + base;
    }
    if (!target.empty() && target[0] == '/') return target;
    std::vector<char> cwd(PATH_MAX + 1);
    if (!::getcwd(cwd.data(), cwd.size())) return target;
    return std::string(cwd.data()) + "/" + target;
}

namespace {

int remove_unheld(const std::vector<std::string>& candidates) {
    int removed = 0;
    for (const std::string& name : candidates) {
        // Only regular files are opened at all: a pipe or a device of that name is not ours.
        struct stat named;
        if (::lstat(name.c_str(), &named) != 0 || !S_ISREG(named.st_mode)) continue;
        int fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY);
        if (fd < 0) continue;
        struct stat st;
        // Held by a living writer (or on a file system without locks): not ours to take.
        // Once locked, the name must still be this file: a writer that just put it in
        // place has given the name up.
        if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0 &&
            still_named(fd, name) && unlink_file(name) == 0)
            ++removed;
        ::close(fd);
    }
    return removed;
}

}  // namespace

namespace {

// Drops the pending file's temporary name (when there is one) and its lock.
void discard(PendingFile& pending) {
    if (!pending.temp.empty()) unlink_file(pending.temp);
    pending.temp.clear();
    if (pending.lock >= 0) ::close(pending.lock);
    pending.lock = -1;
}

}  // namespace

PendingFile::~PendingFile() { discard(*this); }

int append_pending(PendingWriter& writer, std::span<const uint8_t> bytes, Failure* why) {
    if (!write_all(writer.fd, writer.temp, bytes.data(), bytes.size()))
        return failed(why, writer.name, "writing the temporary file", errno);
    writer.size += bytes.size();
    return 1;
}

int overwrite_pending(PendingWriter& writer, uint64_t offset, std::span<const uint8_t> bytes, Failure* why) {
    if (offset > writer.size || bytes.size() > writer.size - offset)
        return failed(why, writer.name, "writing the temporary file", "a change past its end");
    const uint8_t* data = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        if (hooked(IoStep::Write, writer.temp))
            return failed(why, writer.name, "writing the temporary file", errno);
        const ssize_t n = ::pwrite(writer.fd, data, left, off_t(offset));
        if (n < 0 && errno == EINTR) continue;
        if (n == 0) errno = ENOSPC;
        if (n <= 0) return failed(why, writer.name, "writing the temporary file", errno);
        data += n;
        left -= std::size_t(n);
        offset += uint64_t(n);
    }
    return 1;
}

int write_pending(const std::string& path, std::span<const uint8_t> bytes, PendingFile& pending,
                  Failure* why) {
    return write_pending_by(
        path, [bytes](PendingWriter& w, Failure* fill_why) { return append_pending(w, bytes, fill_why); },
        pending, why);
}

int write_pending_by(const std::string& path, const std::function<int(PendingWriter&, Failure*)>& fill,
                     PendingFile& pending, Failure* why) {
    discard(pending);
    pending.target = resolve_links(path);
    pending.placed = false;
    pending.written = {};
    // Refused before anything is written; the commit looks again.
    if (!replaceable(pending.target, path, "putting the new file in place", why)) return 0;
    std::string temp;
    int fd = make_temp(pending.target, temp, &pending.lock);
    if (fd < 0) return failed(why, path, "creating the temporary file", errno);
    const char* step = nullptr;
    int error = 0;
    PendingWriter writer{fd, path, temp, 0};
    // The content's own failure (a write, or a read of what it is made from) says why.
    if (!fill(writer, why)) {
        ::close(fd);
        pending.temp = temp;
        discard(pending);
        return 0;
    }
    // Delayed write errors (a full disk, a lost server) only show here.
    else if (flush_fd(fd, temp) != 0)
        step = "flushing the temporary file to disk";
    if (step) error = errno;
    if (close_written(fd, temp) != 0 && !step) {
        step = "closing the temporary file";
        error = errno;
    }
    if (step) {
        pending.temp = temp;
        discard(pending);
        return failed(why, path, step, error);
    }
    // Keep the mode of the file being replaced; mkstemp made the new one private. A new
    // file left private would quietly take the old one's readers away, so a mode that
    // cannot be learnt or given fails the write.
    mode_t mask = ::umask(0);
    ::umask(mask);
    mode_t mode = 0666 & ~mask;
    struct stat st;
    pending.temp = temp;
    if (::stat(pending.target.c_str(), &st) == 0) mode = st.st_mode & 07777;
    else if (errno != ENOENT) {
        const int error = errno;
        discard(pending);
        return failed(why, path, "finding out the old file's permissions", error);
    }
    if (change_mode(temp, mode) != 0) {
        const int error = errno;
        discard(pending);
        return failed(why, path, "giving the new file the old one's permissions", error);
    }
    return 1;
}

int commit_pending(PendingFile& pending, Failure* why) {
    const char* const step = "putting the new file in place";
    if (pending.temp.empty()) return failed(why, pending.target, step, "nothing was written");
    // Something else may have been put under the name while the content was written.
    if (!replaceable(pending.target, pending.target, step, why)) {
        discard(pending);
        return 0;
    }
    struct stat written;
    if (pending.lock < 0 || ::fstat(pending.lock, &written) != 0) {
        const int error = pending.lock < 0 ? EBADF : errno;
        discard(pending);
        return failed(why, pending.target, step, error);
    }
    if (rename_file(pending.temp, pending.target) != 0) {
        const int error = errno;
        discard(pending);
        return failed(why, pending.target, step, error);
    }
    pending.placed = true;
    stamp_from(written, pending.written);
    pending.temp.clear();
    // The lock goes only once the name it guarded is gone.
    discard(pending);
    if (!sync_directory(pending.target))
        return failed(why, pending.target, "flushing its folder to disk", errno);
    // Read back: the name must now hold the file just written, not one put there since.
    struct stat named;
    if (status_of(pending.target, named) != 0)
        return failed(why, pending.target, "reading back the new file", errno);
    if (named.st_dev != written.st_dev || named.st_ino != written.st_ino)
        return failed(why, pending.target, "reading back the new file",
                      "another program put another file under its name at once");
    return 1;
}

int replace_file(const std::string& path, std::span<const uint8_t> bytes, Failure* why) {
    // What a write of this file killed part-way left beside it goes, as at a save of the
    // level file.
    remove_stale_temporaries(path);
    PendingFile pending;
    return write_pending(path, bytes, pending, why) && commit_pending(pending, why);
}

namespace {

int make_backup(const std::string& source, const std::string& backup, bool flush, Failure* why) {
    std::string from = resolve_links(source);
    std::string to = resolve_links(backup);
    if (!replaceable(to, backup, "putting the backup in place", why)) return 0;
    // A second name for the old file costs nothing; where hard links are not to be had,
    // copy the bytes.
    std::string temp;
    if (hooked(IoStep::Create, to)) return failed(why, backup, "creating the backup", errno);
    // The temporary name is a second name of the old file itself, so the lock that marks
    // it as being written is taken on the old file for as long as that name exists. An
    // editor that holds the old file locked already marks it so (and would wait for
    // itself).
    int lock = lock_temp(from, false);
    if (link_to_temp(from, to, temp) == 0) {
        if (rename_file(temp, to) == 0) {
            if (lock >= 0) ::close(lock);
            if (flush && !sync_directory(to))
                return failed(why, backup, "flushing its folder to disk", errno);
            return 1;
        }
        const int error = errno;
        unlink_file(temp);
        if (lock >= 0) ::close(lock);
        return failed(why, backup, "putting the backup in place", error);
    }
    if (lock >= 0) ::close(lock);
    InputFile in;
    std::vector<uint8_t> bytes;
    if (!open_input(from, in, why) || !read_range(in, 0, in.size, bytes, why)) return 0;
    return replace_file(to, bytes, why);
}

}  // namespace

int keep_backup_before_commit(const std::string& source, const std::string& backup,
                              const PendingFile& pending, Failure* why) {
    // The commit flushes its directory; when the backup lies in the same one, that flush
    // makes both renames durable and a flush of its own would only repeat it.
    const bool shared = directory_of(resolve_links(backup)) == directory_of(pending.target);
    return make_backup(source, backup, !shared, why);
}

int remove_file(const std::string& path, Failure* why) {
    if (unlink_file(path) != 0) return failed(why, path, "removing", errno);
    return 1;
}

IoHook set_io_hook(IoHook hook) {
    IoHook old = io_hook;
    io_hook = hook;
    return old;
}
