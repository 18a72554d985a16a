// Names that are no regular file, put where a reader expects its file: each reader must
// refuse them at once, as if the file were missing.
#pragma once
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

enum class NotAFile { Pipe, Directory };

inline const char* describe(NotAFile kind) { return kind == NotAFile::Pipe ? "a named pipe" : "a directory"; }

constexpr NotAFile not_files[] = {NotAFile::Pipe, NotAFile::Directory};

// Makes `path` a named pipe or an empty directory, removing whatever was there. Returns
// false when it cannot.
inline bool make_not_a_file(const std::string& path, NotAFile kind) {
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
    if (kind == NotAFile::Pipe) return ::mkfifo(path.c_str(), 0600) == 0;
    return std::filesystem::create_directory(path, ec);
}

// A reader that waits on a pipe for a writer would hang the test for good; the alarm
// ends the test program instead, which fails it.
struct HangGuard {
    HangGuard() { ::alarm(20); }
    ~HangGuard() { ::alarm(0); }
    HangGuard(const HangGuard&) = delete;
    HangGuard& operator=(const HangGuard&) = delete;
};
