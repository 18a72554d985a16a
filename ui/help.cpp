#include "ui/help.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "shell/input_state.h"
#include "io/text_file.h"
#include "ui/dialog_boxes.h"
#include "ui/help_viewer.h"
#include "ui/menu_items.h"
#include "ui/text_buffer.h"

char help_names[HELP_ITEM_COUNT][HELP_NAME_SIZE];

namespace {

bool is_help_name(const std::string& name) {
    static const std::string ext = ".hhh";
    return name.size() >= ext.size() && name.compare(name.size() - ext.size(), ext.size(), ext) == 0;
}

}  // namespace

int read_help_file(const char* name, char* title, char* text, int text_size) {
    if (!name || !*name) return 0;
    if (!text) text_size = 0;
    // Every character wanted takes at most two bytes (a carriage return and its line
    // feed), and one byte more tells whether a last carriage return is followed by one.
    const uint64_t chars = uint64_t(HELP_TITLE_CHARS) + uint64_t(std::max(text_size, 0));
    std::string content;
    if (!read_text_start(name, 2 * chars + 1, content)) return 0;
    // The first line as a bounded line read takes it: up to 29 characters, the line feed
    // included; the last character read is dropped.
    size_t n = 0;
    while (n < size_t(HELP_TITLE_CHARS) && n < content.size())
        if (content[n++] == '\n') break;
    std::memcpy(title, content.data(), n);
    title[n > 0 ? n - 1 : 0] = 0;
    if (text_size > 0) {
        std::memset(text, 0, static_cast<size_t>(text_size));
        const size_t k = std::min(content.size() - n, size_t(text_size));
        std::memcpy(text, content.data() + n, k);
    }
    return 1;
}

int list_help_files() {
    std::vector<std::string> names;
    std::error_code ec;
    for (std::filesystem::directory_iterator it(".", ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code type_error;
        if (!it->is_regular_file(type_error)) continue;
        std::string name = it->path().filename().string();
        if (is_help_name(name) && name.size() < HELP_NAME_SIZE) names.push_back(std::move(name));
    }
    std::sort(names.begin(), names.end());
    int count = 0;
    for (const std::string& name : names) {
        if (count == HELP_ITEM_COUNT) break;
        char title[HELP_TITLE_CHARS + 1];
        if (!read_help_file(name.c_str(), title, nullptr, 0)) continue;
        copy_text(help_names[count], HELP_NAME_SIZE, name.c_str());
        copy_text(help_items[count].text, MENU_TEXT_SIZE, title);
        help_items[count].enabled = 1;
        ++count;
    }
    return count;
}

void show_help(int command, gfx::Context* parent) {
    const int index = command - COMMAND_HELP_FIRST;
    if (index < 0 || index >= HELP_ITEM_COUNT || !help_names[index][0]) return;
    // One byte beyond the text stays zero, so the text always ends.
    char* buffer = static_cast<char*>(std::calloc(HELP_TEXT_SIZE + 1, 1));
    if (!buffer) return;
    char title[HELP_TITLE_CHARS + 1];
    if (!read_help_file(help_names[index], title, buffer, HELP_TEXT_SIZE)) {
        std::free(buffer);
        report_error("Error Opening %s", help_names[index]);
        return;
    }
    if (input) {
        HelpViewer viewer(50, 83, "Help", buffer, parent);
        viewer.run(*input);
    }
    std::free(buffer);
}
