/*
 * Keeps a borrowed pointer to one walker and reads its cell and facing on request; with none, the
 * outputs stay untouched.
 */
#include "editor/walk_camera.h"

#include "walkview/walker.h"

namespace {

const Walker* shown = nullptr;

}  // namespace

void set_shown_walker(const Walker* w) { shown = w; }
const Walker* shown_walker() { return shown; }

int walk_camera(int* column, int* row, const char** facing) {
    if (!shown) return 0;
    *column = walker_column(*shown);
    *row = walker_row(*shown);
    *facing = walker_facing(*shown);
    return 1;
}
