#include "editor/file_drop.h"

#include <algorithm>

#include "editor/level_commands.h"
#include "level/open_file.h"
#include "ui/dialog_boxes.h"

int open_dropped_file(const std::string& path) {
    // A name made by a drag is not typed: it may hold what no prompt would let through.
    if (path.empty() ||
        std::any_of(path.begin(), path.end(), [](char c) { return (unsigned char)c < 0x20; })) {
        report_error("Error Opening %s", "the dropped file", "its name holds a control character");
        return 0;
    }
    if (open_file()) {
        if (save_changes_question() == 3) return 0;
        close_command();
    }
    return open_command(path.c_str());
}
