/*
 * Switches the menu entries, buttons and value fields that depend on an open file; the menu part
 * follows the rule in each command's row, so a command is switched by its table entry and not by a
 * list of numbers here.
 */
#include "editor/menu_entries.h"

#include <cstdio>

#include "shell/command_table.h"

#include "editor/status_panels.h"
#include "editor/tool_buttons.h"

void set_file_entries(int open) {
    for (const CommandRow& r : command_rows()) {
        switch (r.rule) {
            case EnableRule::FileOpen: set_menu_enabled(r.number, open); break;
            case EnableRule::NoFile: set_menu_enabled(r.number, open ? 0 : 1); break;
            // They follow the level's history, the selection, the region clipboard and
            // the copied level (editor/selection.h) from here on.
            case EnableRule::UndoSteps:
            case EnableRule::Selection:
            case EnableRule::RegionToPaste:
            case EnableRule::CopiedLevel: set_menu_enabled(r.number, 0); break;
            default: break;
        }
    }
    for (int b : {BAR_EDIT, BAR_SELECT, BAR_ZOOM, BAR_FILL, BAR_GOTO}) set_button_enabled(b, open);
    // A panel that does not exist is passed over.
    for (ValueFieldPanel* p : {level_panel.get(), code_panel.get(), description_panel.get()})
        if (p) p->set_shown(open);
}

void set_file_name_entry(const char* name) {
    MenuItem* item = menu_item(COMMAND_FILE_NAME);
    if (!item) return;
    // A name too long for the entry is cut to fit its text field.
    std::snprintf(item->text, sizeof item->text, "%s", name ? name : "file not open");
}
