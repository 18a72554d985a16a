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

int write_all(int fd, const uint8_t* data, std::size_t size)
{
    while (size > 0) {
        ssize_t n = ::write(fd, data, size);
        if (n < 0 && errno == EINTR) continue;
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

}  // namespace

InputFile::~InputFile()
{
    if (fd >= 0) ::close(fd);
}

int open_input(const std::string& path, InputFile& file)
{
    if (file.fd >= 0) ::close(file.fd);
    // Without O_NONBLOCK, opening a named pipe waits for a writer that may never come.
    file.fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (file.fd < 0) return 0;
    struct stat st;
    if (::fstat(file.fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(file.fd);
        file.fd = -1;
        return 0;
    }
    ::fcntl(file.fd, F_SETFL, ::fcntl(file.fd, F_GETFL) & ~O_NONBLOCK);
    file.size = uint64_t(st.st_size);
    return 1;
}

int read_range(const InputFile& file, uint64_t offset, uint64_t length, std::vector<uint8_t>& out)
{
    if (file.fd < 0 || offset > file.size || length > file.size - offset) return 0;
    out.resize(std::size_t(length));
    std::size_t done = 0;
    while (done < length) {
        ssize_t n = ::pread(file.fd, out.data() + done, std::size_t(length) - done,
                            off_t(offset + done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return 0;  // the file shrank under us, or an I/O error
        done += std::size_t(n);
    }
    return 1;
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

int write_pending(const std::string& path, std::span<const uint8_t> bytes, PendingFile& pending)
{
    if (!pending.temp.empty()) ::unlink(pending.temp.c_str());
    pending.temp.clear();
    pending.target = resolve_links(path);
    std::string temp;
    int fd = make_temp(pending.target, temp);
    if (fd < 0) return 0;
    int ok = write_all(fd, bytes.data(), bytes.size());
    // Delayed write errors (a full disk, a lost server) only show here.
    if (ok && ::fsync(fd) != 0) ok = 0;
    if (::close(fd) != 0) ok = 0;
    if (!ok) {
        ::unlink(temp.c_str());
        return 0;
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

int commit_pending(PendingFile& pending)
{
    if (pending.temp.empty()) return 0;
    if (::rename(pending.temp.c_str(), pending.target.c_str()) != 0) {
        ::unlink(pending.temp.c_str());
        pending.temp.clear();
        return 0;
    }
    pending.temp.clear();
    sync_directory(pending.target);
    return 1;
}

int replace_file(const std::string& path, std::span<const uint8_t> bytes)
{
    PendingFile pending;
    return write_pending(path, bytes, pending) && commit_pending(pending);
}

namespace {

int make_backup(const std::string& source, const std::string& backup, bool flush)
{
    std::string from = resolve_links(source);
    std::string to = resolve_links(backup);
    // A second name for the old file costs nothing; where hard links are not to be had,
    // copy the bytes.
    std::string temp;
    int fd = make_temp(to, temp);
    if (fd < 0) return 0;
    ::close(fd);
    ::unlink(temp.c_str());
    if (::link(from.c_str(), temp.c_str()) == 0) {
        if (::rename(temp.c_str(), to.c_str()) == 0) {
            if (flush) sync_directory(to);
            return 1;
        }
        ::unlink(temp.c_str());
        return 0;
    }
    InputFile in;
    std::vector<uint8_t> bytes;
    if (!open_input(from, in) || !read_range(in, 0, in.size, bytes)) return 0;
    return replace_file(to, bytes);
}

}  // namespace

int keep_backup(const std::string& source, const std::string& backup)
{
    return make_backup(source, backup, true);
}

int keep_backup_before_commit(const std::string& source, const std::string& backup,
                              const PendingFile& pending)
{
    // The commit flushes its directory; when the backup lies in the same one, that flush
    // makes both renames durable and a flush of its own would only repeat it.
    const bool shared = directory_of(resolve_links(backup)) == directory_of(pending.target);
    return make_backup(source, backup, !shared);
}

int remove_file(const std::string& path)
{
    return ::unlink(path.c_str()) == 0;
}
