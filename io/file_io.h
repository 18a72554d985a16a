// File access for every reader and writer of the program: regular files only, opened
// without ever waiting, bounded reads of untrusted bytes, and replacing a file only once
// its new content is complete on disk. Every operation that can fail takes an optional
// Failure* and fills it with the name, the step and the system's reason.
#pragma once
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "io/failure.h"

// An open file for reading; closed when destroyed. Moving one hands its file on.
struct InputFile {
    int fd = -1;
    uint64_t size = 0;
    std::string path;  // as opened; names the file in failures
    InputFile() = default;
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;
    InputFile(InputFile&& other) noexcept;
    InputFile& operator=(InputFile&& other) noexcept;
    ~InputFile();
};

// Which file a name refers to, whatever the spelling or links.
struct FileIdentity {
    uint64_t device = 0, inode = 0;
    bool operator==(const FileIdentity&) const = default;
};

// A file as it was at one moment: which file, how long, when last changed. Another
// program's write or replacement of it changes the stamp.
struct FileStamp {
    FileIdentity id;
    uint64_t size = 0;
    int64_t modified_s = 0, modified_ns = 0;  // its modification time
    bool operator==(const FileStamp&) const = default;
};

// 1 with the stamp of the open file; 0 when its status cannot be had.
int input_stamp(const InputFile& file, FileStamp& stamp);
// 1 with the stamp of the file `path` refers to; 0 when nothing is there (the name or a
// folder on its way is missing); -1, with the reason (`step` its step), when the system
// cannot say.
int file_stamp(const std::string& path, FileStamp& stamp, Failure* why = nullptr,
               std::string_view step = "finding out whether it changed");

// Opens a regular file for reading. A named pipe, a device or a directory is refused at
// once (a pipe is never opened for a read that could wait for a writer). Returns 0 when
// it cannot.
int open_input(const std::string& path, InputFile& file, Failure* why = nullptr);

// Reads `length` bytes at `offset` into out (resized to fit). Returns 0 when the range
// lies outside the file or the read comes up short.
int read_range(const InputFile& file, uint64_t offset, uint64_t length, std::vector<uint8_t>& out,
               Failure* why = nullptr);
// 1 when `length` bytes at `offset` lie inside the file; 0, with the reason, when not.
int range_inside(const InputFile& file, uint64_t offset, uint64_t length, Failure* why = nullptr);
// The same into memory of the caller's: exactly out.size() bytes at `offset`.
int read_into(const InputFile& file, uint64_t offset, std::span<uint8_t> out, Failure* why = nullptr);

// The first `limit` bytes of the regular file `path`, or all of it when it is shorter.
// Returns 0 when it cannot be opened or read.
int read_file_start(const std::string& path, uint64_t limit, std::vector<uint8_t>& out,
                    Failure* why = nullptr);
// The whole regular file `path`. Returns 0 when it cannot be opened or read, or when it
// holds more than `limit` bytes.
int read_whole_file(const std::string& path, uint64_t limit, std::vector<uint8_t>& out,
                    Failure* why = nullptr);

// The file a name finally refers to after following symbolic links (the name itself
// when it is no link; a dangling link gives the missing file it points at).
std::string resolve_links(const std::string& path);

// 1 when both names exist and denote the same file.
int same_file(const std::string& a, const std::string& b);
// The same for a decision that must not be taken on a guess: 1 the same file, 0 not (or
// one of them does not exist), -1 when the file system could not say for one of them (a
// status query failing for any reason but a missing file or directory), with the reason in *why.
int same_file_checked(const std::string& a, const std::string& b, Failure* why = nullptr);

// A complete new content waiting beside the file it will replace. A target that exists
// and is no regular file (a device, a named pipe, a socket, a folder) is never replaced,
// whoever runs the program: the write and the commit refuse it, saying what it is. A
// symbolic link is followed: the file it points to is replaced and the link stays.
struct PendingFile {
    std::string temp;     // empty once committed or discarded
    std::string target;   // `path` with its links followed
    int lock = -1;        // holds the temporary file's lock while it exists
    bool placed = false;  // the new file was renamed over the target (whatever came after)
    FileStamp written;    // the new file as it was put in place, once placed
    PendingFile() = default;
    PendingFile(const PendingFile&) = delete;
    PendingFile& operator=(const PendingFile&) = delete;
    ~PendingFile();  // discards what was not committed
};

// Writes `bytes` to a temporary file beside the file `path` refers to and flushes it to
// disk. Returns 0, leaving nothing behind, on any failure.
int write_pending(const std::string& path, std::span<const uint8_t> bytes, PendingFile& pending,
                  Failure* why = nullptr);
// A pending file's content being written, piece by piece, by the fill of write_pending_by.
struct PendingWriter {
    int fd = -1;
    std::string name;  // the file it will replace, as given; names it in failures
    std::string temp;
    uint64_t size = 0;  // bytes written so far
};
// Adds bytes at the end. Returns 0, with the reason, when not all could be written.
int append_pending(PendingWriter& writer, std::span<const uint8_t> bytes, Failure* why = nullptr);
// Writes over bytes already written, at `offset`. Returns 0 on failure or outside them.
int overwrite_pending(PendingWriter& writer, uint64_t offset, std::span<const uint8_t> bytes,
                      Failure* why = nullptr);
// write_pending for a content too large to hold whole: `fill` writes it through the writer
// and returns 0, with *why filled, to give up; then nothing is left behind.
int write_pending_by(const std::string& path, const std::function<int(PendingWriter&, Failure*)>& fill,
                     PendingFile& pending, Failure* why = nullptr);
// Renames the pending file over its target, flushes the target's folder to disk and reads
// the name back: 1 once the name holds the new file. Returns 0, with the reason, when the
// rename fails (the old file untouched), or when the folder could not be flushed or the
// name holds another file afterwards (the new file may then be in place).
int commit_pending(PendingFile& pending, Failure* why = nullptr);

// write_pending and commit_pending in one.
int replace_file(const std::string& path, std::span<const uint8_t> bytes, Failure* why = nullptr);

// Makes `backup` hold the current content of `source` (which stays in place), replacing
// an older backup only once the new one is complete, for a save about to commit
// `pending`: when the backup lies in the pending file's directory its rename is left to
// the commit's flush of that directory. Returns 0 on failure, also when `backup` is no
// regular file (see PendingFile).
int keep_backup_before_commit(const std::string& source, const std::string& backup,
                              const PendingFile& pending, Failure* why = nullptr);

// Temporary files are named ".plandex-XXXXXX-NAME" beside the file NAME they replace and
// locked (flock) by their writer until they are put in place or removed. Removes those
// of the file `path` refers to that no living process holds: the leftovers of a run
// killed in a save. Returns how many were removed.
int remove_stale_temporaries(const std::string& path);

// The same for every file in `directory` ("./" or a folder, with or without its "/"):
// the leftovers of any writer killed there. Returns how many were removed.
int remove_stale_temporaries_in(const std::string& directory);

// 1 with the identity of the file `path` refers to; 0 when its status cannot be had.
int file_identity(const std::string& path, FileIdentity& id);

// The absolute name of the file `path` refers to, links followed and its directory
// resolved; when that directory cannot be resolved, `path` made absolute as it is.
std::string full_path(const std::string& path);

// Removes a file; returns 0 when it could not.
int remove_file(const std::string& path, Failure* why = nullptr);
