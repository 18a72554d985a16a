#include "editor/display_options.h"

#include "level/level_file.h"
#include "level/open_file.h"
#include "mapview/map_view.h"
#include "shell/commands.h"
#include "ui/menu_items.h"

MapDrawOptions display_options() {
    const LevelFile* lf = open_file();
    const auto on = [](const int* link, int command) { return (link ? *link : menu_check(command)) == 2; };
    MapDrawOptions o;
    o.walls = on(lf ? lf->show_map : nullptr, COMMAND_DISPLAY_MAP);
    o.floors = on(lf ? lf->show_floor : nullptr, COMMAND_DISPLAY_FLOOR);
    o.objects = on(lf ? lf->show_objects : nullptr, COMMAND_DISPLAY_OBJECTS);
    o.info = on(lf ? lf->show_info : nullptr, COMMAND_DISPLAY_INFO);
    return o;
}

void take_display_options() { map_view.options = display_options(); }

void toggle_display(int letter) {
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
