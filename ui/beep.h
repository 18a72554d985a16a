// The speaker's beep.
#pragma once

// count times 2000 Hz for 100 ms with 50 ms of silence after each, then 100 ms more.
void beep(int count);
