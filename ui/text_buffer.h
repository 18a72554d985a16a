// Bounded copies into the fixed text buffers of the widgets.
#pragma once

// Copies at most size - 1 bytes of src into dst and terminates it (null src = empty).
void copy_text(char* dst, int size, const char* src);
