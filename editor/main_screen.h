// The main screen: menu bar, picture box, pick area, status panel, map window and their
// panels, laid out from the screen size and the main font's cell.
#pragma once

// The rectangles of the main screen, inclusive screen corners.
struct ScreenRect {
    int x1, y1, x2, y2;
};
struct MainScreenLayout {
    ScreenRect menu_bar, pick_area, picture_box, status_panel, tool_bar, map_window, map_area;
};
// The layout for a screen of width x height with a character cell of cw x ch.
MainScreenLayout main_screen_layout(int width, int height, int cw, int ch);

// Builds the whole screen once, after the mode and fonts are set and the palette loaded.
// The plain frame windows are drawn and destroyed again, their pixels staying.
void build_main_screen();
