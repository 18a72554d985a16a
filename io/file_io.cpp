#include "io/file_io.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::string directory_of(const std::string& path)
{
    std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

// Prefix for names made beside `path` ("" for the current directory).
std::string prefix_of(const std::string& path)
{
    std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// Returns 0 with errno set when not every byte could be written.
int write_all(int fd, const uint8_t* data, std::size_t size)
{
    while (size > 0) {
        ssize_t n = ::write(fd, data, size);
        if (n < 0 && errno == EINTR) continue;
        if (n == 0) errno = ENOSPC;  // a write that takes nothing: no room for it
        if (n <= 0) return 0;
        data += n;
        size -= std::size_t(n);
    }
    return 1;
}

// A rename is only durable once the directory itself is flushed; some file systems
// refuse fsync on directories, which costs nothing but that durability.
void sync_directory(const std::string& path)
{
    int fd = ::open(directory_of(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

// Creates an empty temporary file beside `path`; returns its fd or -1.
int make_temp(const std::string& path, std::string& temp_name)
{
    std::string templ = prefix_of(path) + ".plandex-XXXXXX";
    std::vector<char> buf(templ.begin(), templ.end());
    buf.push_back('\0');
    int fd = ::mkostemp(buf.data(), O_CLOEXEC);
    if (fd < 0) return -1;
    temp_name = buf.data();
    return fd;
}

// What a name that is no regular file is, for the reason of its refusal.
const char* kind_of(mode_t mode)
{
    if (S_ISDIR(mode)) return "it is a directory, not a file";
    if (S_ISFIFO(mode)) return "it is a named pipe, not a regular file";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "it is a device, not a regular file";
    if (S_ISSOCK(mode)) return "it is a socket, not a regular file";
    return "it is not a regular file";
}

std::string range_text(uint64_t offset, uint64_t length)
{
    return "reading " + std::to_string(length) + " bytes at " + std::to_string(offset);
}

int range_inside(const InputFile& file, uint64_t offset, uint64_t length, Failure* why)
{
    if (file.fd < 0) return failed(why, file.path, range_text(offset, length), "the file is not open");
    if (offset > file.size || length > file.size - offset)
        return failed(why, file.path, range_text(offset, length),
                      "the file holds only " + std::to_string(file.size) + " bytes");
    return 1;
}

int read_start(const std::string& path, uint64_t limit, bool whole, std::vector<uint8_t>& out,
               Failure* why)
{
    InputFile in;
    if (!open_input(path, in, why)) return 0;
    if (whole && in.size > limit)
        return failed(why, path, "reading",
                      "it holds " + std::to_string(in.size) + " bytes, more than the " +
                          std::to_string(limit) + " it may have");
    return read_range(in, 0, in.size < limit ? in.size : limit, out, why);
}

}  // namespace

InputFile::~InputFile()
{
    if (fd >= 0) ::close(fd);
}

int open_input(const std::string& path, InputFile& file, Failure* why)
{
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

int read_into(const InputFile& file, uint64_t offset, std::span<uint8_t> out, Failure* why)
{
    const uint64_t length = out.size();
    if (!range_inside(file, offset, length, why)) return 0;
    std::size_t done = 0;
    while (done < length) {
        ssize_t n = ::pread(file.fd, out.data() + done, std::size_t(length) - done,
                            off_t(offset + done));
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
               Failure* why)
{
    out.clear();
    // Checked before the buffer is made: a damaged length must not allocate gigabytes.
    if (!range_inside(file, offset, length, why)) return 0;
    out.resize(std::size_t(length));
    return read_into(file, offset, out, why);
}

int read_file_start(const std::string& path, uint64_t limit, std::vector<uint8_t>& out, Failure* why)
{
    return read_start(path, limit, false, out, why);
}

int read_whole_file(const std::string& path, uint64_t limit, std::vector<uint8_t>& out, Failure* why)
{
    return read_start(path, limit, true, out, why);
}

std::string resolve_links(const std::string& path)
{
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

int same_file(const std::string& a, const std::string& b)
{
    struct stat sa, sb;
    if (::stat(a.c_str(), &sa) != 0 || ::stat(b.c_str(), &sb) != 0) return 0;
    return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

PendingFile::~PendingFile()
{
    if (!temp.empty()) ::unlink(temp.c_str());
}

int write_pending(const std::string& path, std::span<const uint8_t> bytes, PendingFile& pending,
                  Failure* why)
{
    if (!pending.temp.empty()) ::unlink(pending.temp.c_str());
    pending.temp.clear();
    pending.target = resolve_links(path);
    std::string temp;
    int fd = make_temp(pending.target, temp);
    if (fd < 0) return failed(why, path, "creating the temporary file", errno);
    const char* step = nullptr;
    int error = 0;
    if (!write_all(fd, bytes.data(), bytes.size())) step = "writing the temporary file";
    // Delayed write errors (a full disk, a lost server) only show here.
    else if (::fsync(fd) != 0) step = "flushing the temporary file to disk";
    if (step) error = errno;
    if (::close(fd) != 0 && !step) {
        step = "closing the temporary file";
        error = errno;
    }
    if (step) {
        ::unlink(temp.c_str());
        return failed(why, path, step, error);
    }
    // Keep the mode of the file being replaced; mkstemp made the new one private.
    mode_t mask = ::umask(0);
    ::umask(mask);
    mode_t mode = 0666 & ~mask;
    struct stat st;
    if (::stat(pending.target.c_str(), &st) == 0) mode = st.st_mode & 07777;
    ::chmod(temp.c_str(), mode);
    pending.temp = temp;
    return 1;
}

int commit_pending(PendingFile& pending, Failure* why)
{
    if (pending.temp.empty())
        return failed(why, pending.target, "putting the new file in place", "nothing was written");
    if (::rename(pending.temp.c_str(), pending.target.c_str()) != 0) {
        const int error = errno;
        ::unlink(pending.temp.c_str());
        pending.temp.clear();
        return failed(why, pending.target, "putting the new file in place", error);
    }
    pending.temp.clear();
    sync_directory(pending.target);
    return 1;
}

int replace_file(const std::string& path, std::span<const uint8_t> bytes, Failure* why)
{
    PendingFile pending;
    return write_pending(path, bytes, pending, why) && commit_pending(pending, why);
}

namespace {

int make_backup(const std::string& source, const std::string& backup, bool flush, Failure* why)
{
    std::string from = resolve_links(source);
    std::string to = resolve_links(backup);
    // A second name for the old file costs nothing; where hard links are not to be had,
    // copy the bytes.
    std::string temp;
    int fd = make_temp(to, temp);
    if (fd < 0) return failed(why, backup, "creating the backup", errno);
    ::close(fd);
    ::unlink(temp.c_str());
    if (::link(from.c_str(), temp.c_str()) == 0) {
        if (::rename(temp.c_str(), to.c_str()) == 0) {
            if (flush) sync_directory(to);
            return 1;
        }
        const int error = errno;
        ::unlink(temp.c_str());
        return failed(why, backup, "putting the backup in place", error);
    }
    InputFile in;
    std::vector<uint8_t> bytes;
    if (!open_input(from, in, why) || !read_range(in, 0, in.size, bytes, why)) return 0;
    return replace_file(to, bytes, why);
}

}  // namespace

int keep_backup(const std::string& source, const std::string& backup, Failure* why)
{
    return make_backup(source, backup, true, why);
}

int keep_backup_before_commit(const std::string& source, const std::string& backup,
                              const PendingFile& pending, Failure* why)
{
    // The commit flushes its directory; when the backup lies in the same one, that flush
    // makes both renames durable and a flush of its own would only repeat it.
    const bool shared = directory_of(resolve_links(backup)) == directory_of(pending.target);
    return make_backup(source, backup, !shared, why);
}

int remove_file(const std::string& path, Failure* why)
{
    if (::unlink(path.c_str()) != 0) return failed(why, path, "removing", errno);
    return 1;
}
