// The checked opener, bounded reads, text mode and little-endian numbers under every reader.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "io/byte_order.h"
#include "io/failure.h"
#include "io/file_io.h"
#include "io/io_hook.h"
#include "io/text_file.h"
#include "not_a_file.h"
#include "temp_dir.h"

namespace {

// Puts small files, links, pipes, sockets and folders under bare names in the working directory,
// then runs the readers and writers on them. Most checks come in pairs: the 1 or 0 a call returns,
// and the exact text it leaves in a Failure, built as name, step and reason. After refused writes
// the tests also look at what is on disk, since a refusal must leave the old file in place and no
// temporary file beside it. Tests that set the I/O hook must take it out again.
class FileIo : public TempDirTest {
protected:
    static void write(const std::string& name, const std::string& text) {
        write_file(name.c_str(), std::vector<uint8_t>(text.begin(), text.end()));
    }
};

// Uses EXPECT because gtest's ASSERT macros work only in functions returning void. After a failed
// read the caller still gets whatever is in out, so its own comparison runs too. Files over 1 <<
// 20, that is 1048576 bytes, are refused here.
std::vector<uint8_t> read_whole(const FileIo&, const std::string& name) {
    std::vector<uint8_t> out;
    EXPECT_EQ(read_whole_file(name, 1 << 20, out), 1) << name;
    return out;
}

TEST_F(FileIo, OnlyRegularFilesOpenAndNothingWaits) {
    HangGuard guard;
    // A plain blocking open of a pipe for reading waits until some process opens it for writing,
    // and none does here, so an opener without its own precaution would hang on this name.
    ASSERT_TRUE(make_not_a_file("pipe", NotAFile::Pipe));
    ASSERT_TRUE(make_not_a_file("dir", NotAFile::Directory));
    write("file", "abc");
    std::filesystem::create_symlink("file", "link");
    std::filesystem::create_symlink("pipe", "pipe_link");
    // The expected text carries the name that was asked for and the kind of what it leads to:
    // pipe_link is reported under its own name, yet as a named pipe.
    const struct {
        const char* name;
        bool opens;
        const char* why;
    } cases[] = {
        {"file", true, ""},
        {"link", true, ""},
        {"pipe", false, "pipe: opening: it is a named pipe, not a regular file"},
        {"pipe_link", false, "pipe_link: opening: it is a named pipe, not a regular file"},
        {"dir", false, "dir: opening: it is a directory, not a file"},
        {"/dev/null", false, "/dev/null: opening: it is a device, not a regular file"},
        {"none", false, "none: opening: No such file or directory"},
        {"file/x", false, "file/x: opening: Not a directory"},
    };
    // The InputFile and the Failure are new in each pass, so the empty text expected after a
    // successful open cannot hide one left by an earlier case.
    for (const auto& c : cases) {
        InputFile in;
        Failure why;
        EXPECT_EQ(open_input(c.name, in, &why), c.opens ? 1 : 0) << c.name;
        EXPECT_EQ(why.what, c.why);
        // A refused open leaves the descriptor negative and the size 0. The 3 expected otherwise
        // is the length of "abc", also when it is reached through the link.
        EXPECT_EQ(in.fd >= 0, c.opens) << c.name;
        EXPECT_EQ(in.size, c.opens ? 3u : 0u) << c.name;
        std::vector<uint8_t> bytes;
        EXPECT_EQ(read_whole_file(c.name, 100, bytes), c.opens ? 1 : 0) << c.name;
        EXPECT_EQ(read_file_start(c.name, 100, bytes), c.opens ? 1 : 0) << c.name;
    }
}

TEST_F(FileIo, ReadsAreBoundedAndAShortReadFails) {
    write("file", "0123456789");
    InputFile in;
    ASSERT_EQ(open_input("file", in), 1);
    std::vector<uint8_t> bytes;
    // Bytes 8 and 9 are the last two of ten, so this range ends exactly at the end of the file.
    ASSERT_EQ(read_range(in, 8, 2, bytes), 1);
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "89");
    // An empty range may start at the very end, offset 10, but not beyond it: offset 11 with
    // length 0 is refused in the table below.
    ASSERT_EQ(read_range(in, 10, 0, bytes), 1);
    EXPECT_TRUE(bytes.empty());
    Failure why;
    // The last row guards against overflow: 1 + UINT64_MAX wraps round to 0 in 64 bits, so a check
    // that compared offset + length with the size would let it pass.
    const struct {
        uint64_t offset, length;
        const char* why;
    } outside[] = {
        {8, 3, "file: reading 3 bytes at 8: the file holds only 10 bytes"},
        {11, 0, "file: reading 0 bytes at 11: the file holds only 10 bytes"},
        {1, UINT64_MAX, "file: reading 18446744073709551615 bytes at 1: the file holds only 10 bytes"},
    };
    for (const auto& c : outside) {
        EXPECT_EQ(read_range(in, c.offset, c.length, bytes, &why), 0);
        EXPECT_EQ(why.what, c.why);
        EXPECT_TRUE(bytes.empty()) << "nothing is allocated for a range outside the file";
    }
    // The file shrinks after it was opened: the read comes up short.
    ASSERT_EQ(truncate("file", 4), 0);
    // The array gives the number of bytes to read, which is 6 in spite of its name.
    uint8_t four[6];
    // The range 2 to 8 lies within the 10 bytes the file had when it was opened, so only the read
    // itself can find that the data now stops at 4.
    EXPECT_EQ(read_into(in, 2, four, &why), 0);
    EXPECT_EQ(why.what, "file: reading 6 bytes at 2: the file ends after 4 bytes");
    // An InputFile that was never opened refuses even an empty range at 0, which an open file
    // would grant.
    InputFile closed;
    EXPECT_EQ(read_range(closed, 0, 0, bytes), 0);
}

TEST_F(FileIo, WholeFilesAndFileStartsHaveTheirLimits) {
    write("ten", "0123456789");
    std::vector<uint8_t> bytes;
    // For a file start the number is a cut and not a limit on the file: 4 gives the first four of
    // ten bytes, and 40 gives all ten without failing.
    ASSERT_EQ(read_file_start("ten", 4, bytes), 1);
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "0123");
    ASSERT_EQ(read_file_start("ten", 40, bytes), 1);
    EXPECT_EQ(bytes.size(), 10u);
    // The limit for a whole file is inclusive: 10 bytes pass with a limit of 10 and fail with 9.
    // By the same rule an empty file passes with a limit of 0.
    ASSERT_EQ(read_whole_file("ten", 10, bytes), 1);
    EXPECT_EQ(bytes.size(), 10u);
    Failure why;
    EXPECT_EQ(read_whole_file("ten", 9, bytes, &why), 0);
    EXPECT_EQ(why.what, "ten: reading: it holds 10 bytes, more than the 9 it may have");
    write("empty", "");
    ASSERT_EQ(read_whole_file("empty", 0, bytes), 1);
    EXPECT_TRUE(bytes.empty());
}

TEST_F(FileIo, TextModeDropsOnlyACarriageReturnBeforeALineFeed) {
    // In the third row the first carriage return is followed by another one and stays, while the
    // second stands before a line feed and goes. A line feed ends a line and does not begin a new
    // one, so "a\nb\n" is two lines and the empty text is none.
    const struct {
        std::string bytes, text;
        std::vector<std::string> lines;
    } cases[] = {
        {"a\r\nb\r\n", "a\nb\n", {"a", "b"}},
        {"a\rb\r", "a\rb\r", {"a\rb\r"}},
        {"\r\r\n\n", "\r\n\n", {"\r", ""}},
        {"last", "last", {"last"}},
        {"", "", {}},
    };
    for (const auto& c : cases) {
        const std::vector<uint8_t> bytes(c.bytes.begin(), c.bytes.end());
        EXPECT_EQ(text_from_bytes(bytes), c.text);
        // The lines are split from the expected text, not from the result above, so a fault in one
        // function does not show up as a failure of the other.
        EXPECT_EQ(text_lines(c.text), c.lines);
    }
    write("dos.txt", "one\r\ntwo\r\n");
    std::string text;
    ASSERT_EQ(read_text_file("dos.txt", 100, text), 1);
    EXPECT_EQ(text, "one\ntwo\n");
    // The start of a file cut between a carriage return and its line feed keeps it.
    ASSERT_EQ(read_text_start("dos.txt", 4, text), 1);
    EXPECT_EQ(text, "one\r");
    // The file holds 10 bytes. Reading it whole with a limit of 3 fails, where reading its start
    // would cut it.
    EXPECT_EQ(read_text_file("dos.txt", 3, text), 0);
}

TEST(ByteOrder, LittleEndianReadsStopAtTheEndOfTheSpan) {
    // The reads below use offset 0, then 1, then 2 to 3 as ff ff, which is -1, then 4 to 7 as 78
    // 56 34 12, low byte first. That leaves the single byte at offset 8.
    const uint8_t bytes[] = {0x01, 0x80, 0xff, 0xff, 0x78, 0x56, 0x34, 0x12, 0xfe};
    ByteReader r{bytes};
    EXPECT_EQ(r.u8(), 0x01);
    EXPECT_EQ(r.u8(), 0x80);
    EXPECT_EQ(r.s16(), -1);
    EXPECT_EQ(r.u32(), 0x12345678u);
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(r.u16(), 0) << "one byte left is not a word";
    EXPECT_FALSE(r.ok);
    // The byte at offset 8 was not used up by the failed word read and would fit a u8, so the 0
    // comes from the reader having failed before.
    EXPECT_EQ(r.u8(), 0) << "once past the end, every read gives 0";
    // Starting at offset 1 the bytes are 80 ff, giving 0xff80, which is -128 as a signed word. The
    // offsets 1 and 2 also show that values need no alignment.
    EXPECT_EQ((ByteReader{bytes, 1}.u16()), 0xff80);
    EXPECT_EQ((ByteReader{bytes, 1}.s16()), -128);
    EXPECT_EQ((ByteReader{bytes, 4}.s32()), 0x12345678);
    EXPECT_EQ((ByteReader{bytes, 2}.s32()), 0x5678ffff);
    ByteReader far{bytes, 100};
    EXPECT_EQ(far.u8(), 0);
    EXPECT_FALSE(far.ok);
    uint8_t out[4] = {9, 9, 9, 9};
    // From offset 6 only three of the nine bytes remain, so a take of four must fail as a whole
    // and not copy those three.
    ByteReader t{bytes, 6};
    t.take(out, 4);
    EXPECT_FALSE(t.ok);
    EXPECT_EQ(out[0], 9) << "a take past the end copies nothing";
}

TEST_F(FileIo, FailedWritesNameTheStepAndLeaveNothingBehind) {
    write("plain", "x");
    Failure why;
    const std::vector<uint8_t> bytes = {1, 2, 3};
    EXPECT_EQ(replace_file("nodir/f", bytes, &why), 0);
    EXPECT_EQ(why.what, "nodir/f: creating the temporary file: No such file or directory");
    EXPECT_EQ(replace_file("plain/f", bytes, &why), 0);
    EXPECT_EQ(why.what, "plain/f: creating the temporary file: Not a directory");
    std::filesystem::create_directory("adir");
    // Here the temporary file can be created, as the folder around adir is writable, and the
    // failure comes only when it is put in place. This is the case where a leftover could remain
    // for the count below.
    EXPECT_EQ(replace_file("adir", bytes, &why), 0);
    EXPECT_EQ(why.what, "adir: putting the new file in place: Is a directory");
    EXPECT_EQ(remove_file("none", &why), 0);
    EXPECT_EQ(why.what, "none: removing: No such file or directory");
    int n = 0;
    // Temporary names begin with a dot, and directory_iterator skips the entries "." and "..", so
    // any dot name counted is a leftover.
    for (auto& e : std::filesystem::directory_iterator(".")) n += e.path().filename().string()[0] == '.';
    EXPECT_EQ(n, 0) << "no temporary file is left";
    ASSERT_EQ(replace_file("./good", bytes, &why), 1);
}

TEST_F(FileIo, SameFileSaysWhenTheSystemCannotTell) {
    write("file", "abc");
    std::filesystem::create_hard_link("file", "second");
    std::filesystem::create_symlink("file", "link");
    // A link to itself can never be resolved, so the system answers with an error that says
    // neither same nor different.
    std::filesystem::create_symlink("loop", "loop");
    write("other", "abc");
    write("plain", "x");
    // The answer has three values: 1 for the same file, 0 for another, -1 when it cannot be found
    // out. Only -1 comes with a reason. The file "other" has the same content as "file" and still
    // gives 0, so identity counts and not content.
    const struct {
        const char *a, *b;
        int same;
        const char* why;
    } cases[] = {
        {"file", "second", 1, ""},
        {"link", "file", 1, ""},
        {"file", "other", 0, ""},
        {"file", "none", 0, ""},        // a missing name is another file
        {"plain/none", "file", 0, ""},  // so is one under a file
        {"loop", "file", -1,
         "loop: finding out whether it is the open file: Too many levels of symbolic links"},
        {"file", "loop", -1,
         "loop: finding out whether it is the open file: Too many levels of symbolic links"},
    };
    for (const auto& c : cases) {
        Failure why;
        EXPECT_EQ(same_file_checked(c.a, c.b, &why), c.same) << c.a << " " << c.b;
        EXPECT_EQ(why.what, c.why) << c.a << " " << c.b;
    }
}

TEST_F(FileIo, TemporaryFilesCarryTheirTargetsNameAndAreHeldUntilPutInPlace) {
    const std::vector<uint8_t> bytes = {1, 2, 3};
    PendingFile pending;
    ASSERT_EQ(write_pending("./data.bin", bytes, pending), 1);
    const std::string temp = std::filesystem::path(pending.temp).filename().string();
    // The six X stand for characters that differ from run to run, so only the length and the fixed
    // parts can be compared. The "./" of the target is not part of the name.
    EXPECT_EQ(temp.size(), std::string(".plandex-XXXXXX-data.bin").size()) << temp;
    EXPECT_EQ(temp.rfind(".plandex-", 0), 0u) << temp;
    // The prefix ".plandex-" takes 9 characters and the varying part 6, so the target's name
    // starts after position 15 with its dash.
    EXPECT_EQ(temp.substr(15), "-data.bin");
    // Held: no clean-up takes it.
    EXPECT_EQ(remove_stale_temporaries("data.bin"), 0);
    EXPECT_TRUE(std::filesystem::exists(pending.temp));
    ASSERT_EQ(commit_pending(pending), 1);
    EXPECT_EQ(read_whole(*this, "data.bin"), bytes);
    // A very long name is cut in the temporary name, which still fits the system's limit.
    const std::string long_name(250, 'n');
    // Uncut, the temporary name would have 16 + 250 = 266 characters, more than the 255 that
    // common Linux file systems allow.
    ASSERT_EQ(replace_file(long_name, bytes), 1);
    EXPECT_EQ(read_whole(*this, long_name), bytes);
}

// A hook's return value is the errno its step is to fail with, and 0 lets the step go on. Only the
// permission step fails here.
int mode_fails(IoStep step, const char*) { return step == IoStep::Mode ? EPERM : 0; }

// A replaced file keeps its permissions; when the new file cannot be given them the
// replacement fails, saying so, and the old file stays as it was.
TEST_F(FileIo, AReplacedFileKeepsItsModeOrTheWriteFails) {
    const std::vector<uint8_t> bytes = {1, 2, 3};
    write("shared", "old");
    // Mode 0640 is neither 0600 nor 0644, which new files commonly get, so finding it afterwards
    // means it was carried over.
    ASSERT_EQ(::chmod("shared", 0640), 0);
    ASSERT_EQ(replace_file("shared", bytes), 1);
    struct stat st;
    ASSERT_EQ(::stat("shared", &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);

    set_io_hook(mode_fails);
    Failure why;
    const std::vector<uint8_t> other = {9, 9};
    // The result is kept in a variable so that the hook can be taken out before the checks, which
    // read files themselves.
    const int replaced = replace_file("shared", other, &why);
    set_io_hook(nullptr);
    EXPECT_EQ(replaced, 0);
    EXPECT_EQ(why.what, "shared: giving the new file the old one's permissions: Operation not permitted");
    EXPECT_EQ(read_whole(*this, "shared"), bytes) << "the old file is untouched";
    int n = 0;
    for (auto& e : std::filesystem::directory_iterator(".")) n += e.path().filename().string()[0] == '.';
    EXPECT_EQ(n, 0) << "no temporary file is left";
}

int hidden_files() {
    int n = 0;
    for (auto& e : std::filesystem::directory_iterator(".")) n += e.path().filename().string()[0] == '.';
    return n;
}

// What lstat says `name` is, links not followed: 'p' pipe, 's' socket, 'd' folder, 'c'
// device, 'l' link, 'f' regular file, '-' nothing.
char kind(const std::string& name) {
    struct stat st;
    // With stat in place of lstat a link would be reported as its target, and the checks that a
    // link stays a link could not be made.
    if (::lstat(name.c_str(), &st) != 0) return '-';
    if (S_ISFIFO(st.st_mode)) return 'p';
    if (S_ISSOCK(st.st_mode)) return 's';
    if (S_ISDIR(st.st_mode)) return 'd';
    if (S_ISCHR(st.st_mode)) return 'c';
    if (S_ISLNK(st.st_mode)) return 'l';
    return S_ISREG(st.st_mode) ? 'f' : '?';
}

bool make_socket(const char* name) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un at{};
    at.sun_family = AF_UNIX;
    std::snprintf(at.sun_path, sizeof at.sun_path, "%s", name);
    // Binding is what creates the name in the folder. Closing the descriptor does not remove it,
    // so the socket file remains for the test.
    const bool made = fd >= 0 && ::bind(fd, reinterpret_cast<sockaddr*>(&at), sizeof at) == 0;
    if (fd >= 0) ::close(fd);
    return made;
}

// Every writer (replace_file, the pending file, the backup) refuses a name that holds
// something other than a regular file, directly or through a link, with what it is; it
// stays as it was, whoever runs the writer (root could rename over it), and nothing is
// left behind. A link to a regular file is written through and stays a link.
TEST_F(FileIo, AWriterReplacesOnlyRegularFiles) {
    HangGuard guard;
    ASSERT_TRUE(make_not_a_file("pipe", NotAFile::Pipe));
    ASSERT_TRUE(make_not_a_file("adir", NotAFile::Directory));
    ASSERT_TRUE(make_socket("sock"));
    std::filesystem::create_symlink("pipe", "to_pipe");
    std::filesystem::create_symlink("to_pipe", "to_link");
    std::filesystem::create_symlink("sock", "to_sock");
    const std::vector<uint8_t> bytes = {1, 2, 3};
    // The name is what the writer is given and what the message must show. The target is where the
    // links end, and its kind is checked after each refusal.
    const struct {
        const char* name;
        const char* target;
        char kind;
        const char* reason;
    } cases[] = {
        {"pipe", "pipe", 'p', "it is a named pipe, not a regular file"},
        {"to_pipe", "pipe", 'p', "it is a named pipe, not a regular file"},
        {"to_link", "pipe", 'p', "it is a named pipe, not a regular file"},
        {"sock", "sock", 's', "it is a socket, not a regular file"},
        {"to_sock", "sock", 's', "it is a socket, not a regular file"},
        {"adir", "adir", 'd', "Is a directory"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Failure why;
        EXPECT_EQ(replace_file(c.name, bytes, &why), 0);
        EXPECT_EQ(why.what, std::string(c.name) + ": putting the new file in place: " + c.reason);
        EXPECT_EQ(kind(c.target), c.kind);
        // The file to back up is written anew in each pass, so no case depends on what the one
        // before did with it.
        write("old", "old");
        PendingFile pending;
        // This pending file is never committed. The count after the loop requires that its
        // temporary file is gone all the same.
        ASSERT_EQ(write_pending("new", bytes, pending), 1);
        EXPECT_EQ(keep_backup_before_commit("old", c.name, pending, &why), 0);
        EXPECT_EQ(why.what, std::string(c.name) + ": putting the backup in place: " + c.reason);
        EXPECT_EQ(kind(c.target), c.kind);
    }
    EXPECT_EQ(hidden_files(), 0) << "no temporary file is left";

    // Put there while the new content was written: the commit looks again.
    PendingFile late;
    // The name is still free at this point, so the write succeeds. The pipe made next can be
    // noticed only by the commit.
    ASSERT_EQ(write_pending("late", bytes, late), 1);
    ASSERT_EQ(::mkfifo("late", 0600), 0);
    Failure why;
    EXPECT_EQ(commit_pending(late, &why), 0);
    EXPECT_EQ(why.what, "late: putting the new file in place: it is a named pipe, not a regular file");
    EXPECT_EQ(kind("late"), 'p');
    EXPECT_EQ(hidden_files(), 0);

    write("file", "old");
    std::filesystem::create_symlink("file", "to_file");
    std::filesystem::create_symlink("missing", "dangling");
    ASSERT_EQ(replace_file("to_file", bytes), 1);
    // The link's target does not exist yet: the write creates "missing" and leaves the link
    // pointing to it.
    ASSERT_EQ(replace_file("dangling", bytes), 1);
    EXPECT_EQ(kind("to_file"), 'l');
    EXPECT_EQ(kind("dangling"), 'l');
    EXPECT_EQ(read_whole(*this, "file"), bytes);
    EXPECT_EQ(read_whole(*this, "missing"), bytes);
}

// A device node (made here, never a system one): refused, and still a device.
TEST_F(FileIo, ADeviceNodeIsNeverReplaced) {
    // The numbers of the null device: were it ever opened, it would take nothing.
    if (::mknod("dev", S_IFCHR | 0600, makedev(1, 3)) != 0)
        GTEST_SKIP() << "no device node can be made here (" << std::strerror(errno) << ")";
    std::filesystem::create_symlink("dev", "to_dev");
    const std::vector<uint8_t> bytes = {1, 2, 3};
    // Both names must be refused, and after each the node itself is looked at, since a write
    // through the link would also end there.
    for (const char* name : {"dev", "to_dev"}) {
        Failure why;
        EXPECT_EQ(replace_file(name, bytes, &why), 0);
        EXPECT_EQ(why.what,
                  std::string(name) + ": putting the new file in place: it is a device, not a regular file");
        EXPECT_EQ(kind("dev"), 'c');
    }
    EXPECT_EQ(hidden_files(), 0);
}

TEST(Failures, NameStepAndReason) {
    Failure why;
    // The reason may be an errno value or a text, and failed returns 0 with or without a Failure
    // to fill. A leading "./" is dropped from the name, and an empty name leaves out its colon as
    // well.
    EXPECT_EQ(failed(&why, "./velkrin1.rtl", "writing the temporary file", ENOSPC), 0);
    EXPECT_EQ(why.what, "velkrin1.rtl: writing the temporary file: No space left on device");
    failed(&why, "", "saving", "no name");
    EXPECT_EQ(why.what, "saving: no name");
    EXPECT_EQ(failed(nullptr, "x", "y", EIO), 0);
}

}  // namespace
