/*
 * Plays its tones one after another; 2 beeps take 400 ms.
 */
#include "ui/beep.h"

#include "gfx/system.h"

void beep(int count) {
    for (int i = 0; i < count; ++i) {
        gfx::tone_on(2000);
        gfx::wait_ms(100);
        gfx::tone_off();
        gfx::wait_ms(50);
    }
    gfx::wait_ms(100);
}
