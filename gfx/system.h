// Speaker tone, waits and the free-memory query.
#pragma once
#include <cstdint>

namespace gfx {

void tone_on(int hz);
void tone_off();
// Waits ms milliseconds; the display stays live (redrawn, events queued).
void wait_ms(int ms);
// Milliseconds since the display opened.
int32_t ticks_ms();
// Free memory in bytes as the system reports it (MemAvailable); 0 when unknown.
uint64_t free_memory();

}  // namespace gfx
