#include "editor/display_options.h"

#include "level/level_file.h"
#include "level/open_file.h"
#include "mapview/map_view.h"
#include "shell/commands.h"
#include "shell/user_settings.h"
#include "ui/menu_items.h"

#include <cstdio>

MapDrawOptions display_options() {
    const LevelFile* lf = open_file();
    const auto on = [](const int* link, int command) { return (link ? *link : menu_check(command)) == 2; };
    MapDrawOptions o;
    o.walls = on(lf ? lf->show_map : nullptr, COMMAND_DISPLAY_MAP);
    o.floors = on(lf ? lf->show_floor : nullptr, COMMAND_DISPLAY_FLOOR);
    o.objects = on(lf ? lf->show_objects : nullptr, COMMAND_DISPLAY_OBJECTS);
    o.info = on(lf ? lf->show_info : nullptr, COMMAND_DISPLAY_INFO);
    // The file has no view link for it: the menu's check is the one place it lives.
    o.links = menu_check(COMMAND_DISPLAY_LINKS) == 2;
    return o;
}

void take_display_options() { map_view.options = display_options(); }

namespace {

// plandex.conf keeps the links display from run to run; a file that cannot be written is
// a line on standard error, the display changes all the same.
void remember_links() {
    const bool on = menu_check(COMMAND_DISPLAY_LINKS) == 2;
    Failure why;
    // A change made by another program since the start is kept, not written over.
    if (!refresh_user_settings(&why) || user_settings.show_links == on) return;
    user_settings.show_links = on;
    if (!write_user_settings(user_settings, &why))
        std::fprintf(stderr, "The links display is not remembered: %s\n", why.what.c_str());
}

}  // namespace

void toggle_display(int letter) {
    if (letter == 'K') {
        if (MenuItem* item = menu_item(COMMAND_DISPLAY_LINKS)) item->check = item->check == 2 ? 1 : 2;
        remember_links();
    }
    const int commands[] = {COMMAND_DISPLAY_MAP, COMMAND_DISPLAY_FLOOR, COMMAND_DISPLAY_OBJECTS,
                            COMMAND_DISPLAY_INFO};
    const char letters[] = {'M', 'F', 'O', 'L'};
    for (int i = 0; i < 4; ++i) {
        MenuItem* item = menu_item(commands[i]);
        if (!item) continue;
        if (letter == 'A') item->check = 2;
        else if (letter == letters[i]) item->check = item->check == 2 ? 1 : 2;
    }
    take_display_options();
    redraw_map_current();
}
