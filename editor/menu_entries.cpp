#include "editor/menu_entries.h"

#include <cstdio>

#include "editor/status_panels.h"
#include "editor/tool_buttons.h"

void set_file_entries(int open) {
    const int no = open ? 0 : 1;
    set_menu_enabled(COMMAND_FILE_OPEN, no);
    for (int c : {COMMAND_FILE_CLOSE, COMMAND_FILE_SAVE, COMMAND_FILE_SAVE_AS, COMMAND_IMPORT, COMMAND_EXPORT,
                  COMMAND_NAME_LEVEL, COMMAND_COPY_LEVEL, COMMAND_NEW_LEVEL, COMMAND_RUN_SCRIPT, COMMAND_TOOL_EDIT,
                  COMMAND_TOOL_SELECT, COMMAND_TOOL_FILL, COMMAND_TOOL_ZOOM})
        set_menu_enabled(c, open);
    // Copy and Paste follow the selection and the region clipboard (editor/selection.h).
    for (int c : {COMMAND_UNDO, COMMAND_COPY, COMMAND_PASTE, COMMAND_PASTE_LEVEL, COMMAND_EXCHANGE_LEVEL})
        set_menu_enabled(c, 0);
    set_menu_enabled(COMMAND_TEMP_PATH, no);
    set_menu_enabled(COMMAND_GAME_PATH, no);
    for (int b : {BAR_EDIT, BAR_SELECT, BAR_ZOOM, BAR_FILL, BAR_GOTO}) set_button_enabled(b, open);
    for (ValueFieldPanel* p : {level_panel.get(), code_panel.get(), description_panel.get()})
        if (p) p->set_shown(open);
}

void set_file_name_entry(const char* name) {
    MenuItem* item = menu_item(COMMAND_FILE_NAME);
    if (!item) return;
    std::snprintf(item->text, sizeof item->text, "%s", name ? name : "file not open");
}
