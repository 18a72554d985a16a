/*
 * Bounded string copy that cuts a long source and ignores a null or zero-sized destination.
 */
#include "ui/text_buffer.h"

void copy_text(char* dst, int size, const char* src) {
    if (!dst || size <= 0) return;
    if (!src) src = "";
    int n = 0;
    while (n < size - 1 && src[n]) {
        dst[n] = src[n];
        ++n;
    }
    dst[n] = 0;
}
