// File access for the level store: bounded reads of untrusted files, and replacing a
// file only once its new content is complete on disk.
#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <vector>

// An open file for reading; closed when destroyed.
struct InputFile {
    int fd = -1;
    uint64_t size = 0;
    InputFile() = default;
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;
    ~InputFile();
};

// Opens a regular file for reading; returns 0 when it cannot.
int open_input(const std::string& path, InputFile& file);

// Reads `length` bytes at `offset` into out. Returns 0 when the range lies outside the
// file or the read comes up short.
int read_range(const InputFile& file, uint64_t offset, uint64_t length, std::vector<uint8_t>& out);

// The file a name finally refers to after following symbolic links (the name itself
// when it is no link; a dangling link gives the missing file it points at).
std::string resolve_links(const std::string& path);

// 1 when both names exist and denote the same file.
int same_file(const std::string& a, const std::string& b);

// A complete new content waiting beside the file it will replace.
struct PendingFile {
    std::string temp;    // empty once committed or discarded
    std::string target;  // `path` with its links followed
    PendingFile() = default;
    PendingFile(const PendingFile&) = delete;
    PendingFile& operator=(const PendingFile&) = delete;
    ~PendingFile();  // discards what was not committed
};

// Writes `bytes` to a temporary file beside the file `path` refers to and flushes it to
// disk. Returns 0, leaving nothing behind, on any failure.
int write_pending(const std::string& path, std::span<const uint8_t> bytes, PendingFile& pending);
// Renames the pending file over its target. Returns 0, the old file untouched, on failure.
int commit_pending(PendingFile& pending);

// write_pending and commit_pending in one.
int replace_file(const std::string& path, std::span<const uint8_t> bytes);

// Makes `backup` hold the current content of `source` (which stays in place), replacing
// an older backup only once the new one is complete. Returns 0 on failure.
int keep_backup(const std::string& source, const std::string& backup);
// keep_backup for a save about to commit `pending`: when the backup lies in the pending
// file's directory its rename is left to the commit's flush of that directory.
int keep_backup_before_commit(const std::string& source, const std::string& backup,
                              const PendingFile& pending);

// Removes a file; returns 0 when it could not.
int remove_file(const std::string& path);
