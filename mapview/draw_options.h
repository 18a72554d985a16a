// What the map drawing shows of a level: its caller's choice, passed with every drawing.
// The editor takes it from the Pref menu's display checks; the level pictures and the
// Tiled export give their own.
#pragma once

struct MapDrawOptions {
    // " display Map ", " display Floor " (a floor's symbols; its fill shows either way),
    // " display Object's ", " display Lhv's ".
    bool walls = true, floors = false, objects = true, info = false;
    // " display linKs ": the arrows of pointers and the labels of exits over the cells
    // (the map view draws them; the cells beneath are the same either way).
    bool links = false;
    bool operator==(const MapDrawOptions&) const = default;
};
