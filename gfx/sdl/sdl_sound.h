// The SDL display's sound: the speaker tone as a square wave.
#pragma once

namespace gfx::sdl_detail {

// Sounds hz (0 or less: silence). The device is opened at the first tone; without one the
// tone is silent.
void play_tone(int hz);
// Closes the device; the next tone opens it again.
void close_sound();

}  // namespace gfx::sdl_detail
