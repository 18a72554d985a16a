// Little-endian numbers over checked spans.
#pragma once
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

// Reads from a span, from `pos` on; a read past its end yields 0 and clears `ok` for
// good, so a run of reads can be checked once at its end. Start it anywhere with
// ByteReader{bytes, offset}.
struct ByteReader {
    std::span<const uint8_t> bytes;
    std::size_t pos = 0;
    bool ok = true;

    uint8_t u8();
    uint16_t u16();
    int16_t s16();
    uint32_t u32();
    int32_t s32();
    // Copies n bytes into out; past the end copies nothing.
    void take(uint8_t* out, std::size_t n);

private:
    // 1 when n more bytes are there; else clears ok.
    bool have(std::size_t n);
};

void put_u32(uint8_t* out, uint32_t v);

// Words of `bytes` (an odd last byte is ignored).
std::vector<uint16_t> words_from_bytes(std::span<const uint8_t> bytes);
// Appends the words as little-endian bytes.
void append_words(std::vector<uint8_t>& out, std::span<const uint16_t> words);
