#include "shell/user_settings.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <span>
#include <string_view>

#include "io/file_io.h"
#include "io/text_file.h"

UserSettings user_settings;

namespace {

// A settings file is a few lines; anything larger is not one of ours.
constexpr uint64_t MAX_SETTINGS_SIZE = 64 * 1024;
constexpr std::size_t MAX_VALUE_LENGTH = 4096;

// A carriage return counts as blank, so one at the end of a value is dropped here instead of
// making printable refuse the value.
std::string trimmed(std::string_view s) {
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
    while (!s.empty() && blank(s.front())) s.remove_prefix(1);
    while (!s.empty() && blank(s.back())) s.remove_suffix(1);
    return std::string(s);
}

bool printable(std::string_view s) {
    // Without the cast, bytes from 0x80 up would be negative where char is signed and fail the
    // test; UTF-8 paths need them.
    return std::all_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x20; });
}

void apply_line(UserSettings& s, std::string_view line) {
    if (line.empty() || line[0] == '#' || line[0] == ';') return;
    const std::size_t eq = line.find('=');
    if (eq == std::string_view::npos) return;
    const std::string key = trimmed(line.substr(0, eq));
    const std::string value = trimmed(line.substr(eq + 1));
    if (value.size() > MAX_VALUE_LENGTH || !printable(value)) return;
    if (key == "mode") {
        if (value.size() == 1 && value[0] >= '1' && value[0] <= '3') s.mode = value[0] - '0';
    } else if (key == "recent_file") {
        if (!value.empty() && value[0] == '/' && int(s.recent_files.size()) < MAX_RECENT_FILES)
            s.recent_files.push_back(value);
    } else if (key == "play_command") {
        s.play_command = value;
    } else if (key == "show_links") {
        s.show_links = value == "true";
    }
}

// What the file was when it was last read or written (or that there was none), to see
// that it changed since.
struct SeenStamp {
    bool present = false;
    FileStamp file;
    bool operator==(const SeenStamp&) const = default;
};

// The state of the file at `path` as this process last saw it. A read that failed leaves
// `unreadable` set: what the file holds is unknown, so writing it could lose it.
struct SeenFile {
    std::string path;
    SeenStamp stamp;
    bool unreadable = false;
    Failure failure;
};
SeenFile seen;

// 0 with errno when the status cannot be had for a reason other than a missing file.
int stamp_of(const std::string& path, SeenStamp& out) {
    out = SeenStamp{};
    const int there = file_stamp(path, out.file);
    out.present = there == 1;
    return there >= 0 ? 1 : 0;
}

// Makes every missing folder of `dir`, which is absolute.
int make_folders(const std::string& dir, Failure* why) {
    // For /a/b the passes make /a and then /a/b: the search starts at 1 to skip the root, and at
    // npos substr takes the whole path.
    for (std::size_t slash = dir.find('/', 1);; slash = dir.find('/', slash + 1)) {
        const std::string part = dir.substr(0, slash);
        if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST)
            return failed(why, part, "making the folder", errno);
        if (slash == std::string::npos) return 1;
    }
}

}  // namespace

std::string user_settings_path() {
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    if (xdg && xdg[0] == '/') return std::string(xdg) + "/plandex/plandex.conf";
    const char* home = std::getenv("HOME");
    if (home && home[0] == '/') return std::string(home) + "/.config/plandex/plandex.conf";
    return "";
}

int read_user_settings(UserSettings* out, Failure* why) {
    *out = UserSettings{};
    const std::string path = user_settings_path();
    seen = SeenFile{};
    seen.path = path;
    if (path.empty()) return 1;
    // The stamp is taken before the read: a change made during it is seen next time.
    if (!stamp_of(path, seen.stamp)) {
        seen.unreadable = true;
        failed(&seen.failure, path, "reading its status", errno);
    } else if (!seen.stamp.present) {
        return 1;
    } else {
        std::string text;
        if (read_text_file(path, MAX_SETTINGS_SIZE, text, &seen.failure)) {
            for (const std::string& line : text_lines(text)) apply_line(*out, line);
            return 1;
        }
        seen.unreadable = true;
    }
    if (why) *why = seen.failure;
    return 0;
}

int refresh_user_settings(Failure* why) {
    const std::string path = user_settings_path();
    SeenStamp now;
    if (path == seen.path && stamp_of(path, now) && now == seen.stamp && !seen.unreadable) return 1;
    if (path == seen.path && seen.unreadable && stamp_of(path, now) && now == seen.stamp) {
        if (why) *why = seen.failure;
        return 0;
    }
    return read_user_settings(&user_settings, why);
}

int user_settings_readable(Failure* why) {
    if (!seen.unreadable || seen.path != user_settings_path()) return 1;
    if (why) *why = seen.failure;
    return 0;
}

int write_user_settings(const UserSettings& s, Failure* why) {
    const std::string path = user_settings_path();
    if (path.empty())
        return failed(why, "plandex.conf", "finding its folder", "neither XDG_CONFIG_HOME nor HOME is set");
    if (path == seen.path) {
        if (seen.unreadable)
            return failed(why, path, "writing it", "it could not be read, so it is left as it is");
        SeenStamp now;
        if (stamp_of(path, now) && !(now == seen.stamp))
            return failed(why, path, "writing it", "it was changed by another program since it was read");
    }
    if (!make_folders(path.substr(0, path.rfind('/')), why)) return 0;
    std::string text = "# Plandex's own settings; plandex.ini keeps the preferences of the Pref menu.\n";
    // A value with a line break would become lines of its own, a file name a play command:
    // such values are left out.
    if (s.mode >= 1 && s.mode <= 3) text += "mode=" + std::to_string(s.mode) + "\n";
    if (printable(s.play_command)) text += "play_command=" + s.play_command + "\n";
    if (s.show_links) text += "show_links=true\n";
    for (const std::string& f : s.recent_files)
        if (printable(f)) text += "recent_file=" + f + "\n";
    const std::span<const uint8_t> bytes(reinterpret_cast<const uint8_t*>(text.data()), text.size());
    if (!replace_file(path, bytes, why)) return 0;
    // What is on disk now is what this run holds.
    seen = SeenFile{};
    seen.path = path;
    if (!stamp_of(path, seen.stamp)) seen.stamp = SeenStamp{};
    return 1;
}

void note_recent_file(UserSettings& s, const std::string& path) {
    // Erasing first keeps the path unique: B noted in A, B, C gives B, A, C.
    std::erase(s.recent_files, path);
    s.recent_files.insert(s.recent_files.begin(), path);
    if (int(s.recent_files.size()) > MAX_RECENT_FILES) s.recent_files.resize(MAX_RECENT_FILES);
}

void remember_opened_file(const std::string& path) {
    std::string full = path;
    if (full.empty() || full[0] != '/') {
        char cwd[4096];
        if (!getcwd(cwd, sizeof cwd)) return;
        full = std::string(cwd) + "/" + (full.rfind("./", 0) == 0 ? full.substr(2) : full);
    }
    Failure why;
    // A change made by another program since the last read is kept, not written over.
    if (!refresh_user_settings(&why)) return;
    if (!user_settings.recent_files.empty() && user_settings.recent_files.front() == full) return;
    note_recent_file(user_settings, full);
    if (!write_user_settings(user_settings, &why))
        std::fprintf(stderr, "The recent files are not remembered: %s\n", why.what.c_str());
}
