/*
 * Generates a 16-bit mono square wave in audio_callback, which SDL runs on its own thread while
 * the device is unpaused. play_tone hands it the pitch through the atomic tone_hz, so changing
 * notes needs no lock.
 */
#include "gfx/sdl/sdl_sound.h"

#include <SDL.h>

#include <cmath>
#include <cstdint>
#include <cstring>

#include "gfx/sdl/quiet_stderr.h"
#include "gfx/sdl/sdl_state.h"

namespace gfx::sdl_detail {

namespace {

void audio_callback(void*, Uint8* stream, int len) {
    Sdl& s = sdl();
    auto* out = reinterpret_cast<int16_t*>(stream);
    const int n = len / 2;
    const int hz = s.tone_hz.load(std::memory_order_relaxed);
    if (hz <= 0) {
        std::memset(stream, 0, len);
        s.phase = 0;
        return;
    }
    // Cycles per sample: 441 Hz at 22050 gives 0.02, about 25 samples high, then 25 low.
    const double step = static_cast<double>(hz) / s.audio_rate;
    for (int i = 0; i < n; ++i) {
        out[i] = s.phase < 0.5 ? 3000 : -3000;
        s.phase += step;
        // Keeping the fraction carries the wave smoothly into the next buffer.
        if (s.phase >= 1.0) s.phase -= std::floor(s.phase);
    }
}

void open_audio() {
    Sdl& s = sdl();
    // Set before anything can fail, so a failed open is not retried on every tone.
    s.audio_tried = true;
    const QuietStderr quiet;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return;  // no sound: the tone is silent
    SDL_AudioSpec want{}, have{};
    want.freq = AUDIO_RATE;
    want.format = AUDIO_S16SYS;
    want.channels = 1;
    want.samples = 512;
    want.callback = audio_callback;
    // Only the rate may differ from want; SDL converts the rest.
    s.audio = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    if (s.audio) s.audio_rate = have.freq > 0 ? have.freq : AUDIO_RATE;
    else SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

}  // namespace

void play_tone(int hz) {
    Sdl& s = sdl();
    if (hz <= 0) {
        s.tone_hz = 0;
        if (s.audio) SDL_PauseAudioDevice(s.audio, 1);
        return;
    }
    if (!s.audio_tried) open_audio();
    if (!s.audio) return;
    s.tone_hz = hz;
    SDL_PauseAudioDevice(s.audio, 0);
}

void close_sound() {
    Sdl& s = sdl();
    if (s.audio) SDL_CloseAudioDevice(s.audio);
    s.audio = 0;
    s.audio_tried = false;
    s.tone_hz = 0;
}

}  // namespace gfx::sdl_detail
