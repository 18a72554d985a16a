/*
 * Converts between bytes and little-endian integers by shifting, so the host's byte order does not
 * matter. The reader's methods check the space left through have() before touching the span, and
 * pos moves only after a successful check.
 */
#include "io/byte_order.h"

bool ByteReader::have(std::size_t n) {
    // Comparing what is left, rather than pos + n, cannot overflow, and testing pos first keeps
    // the subtraction from wrapping.
    if (!ok || pos > bytes.size() || bytes.size() - pos < n) ok = false;
    return ok;
}

uint8_t ByteReader::u8() {
    if (!have(1)) return 0;
    return bytes[pos++];
}

uint16_t ByteReader::u16() {
    if (!have(2)) return 0;
    uint16_t v = uint16_t(bytes[pos] | bytes[pos + 1] << 8);
    pos += 2;
    return v;
}

// Reads the same bits as signed: FF FF gives -1.
int16_t ByteReader::s16() { return int16_t(u16()); }

uint32_t ByteReader::u32() {
    if (!have(4)) return 0;
    // Widened before shifting, since a byte of 0x80 or more shifted by 24 would not fit a signed
    // int.
    uint32_t v = uint32_t(bytes[pos]) | uint32_t(bytes[pos + 1]) << 8 | uint32_t(bytes[pos + 2]) << 16 |
                 uint32_t(bytes[pos + 3]) << 24;
    pos += 4;
    return v;
}

int32_t ByteReader::s32() { return int32_t(u32()); }

void ByteReader::take(uint8_t* out, std::size_t n) {
    // On failure out keeps its old contents, so check ok before using it.
    if (!have(n)) return;
    for (std::size_t i = 0; i < n; ++i) out[i] = bytes[pos + i];
    pos += n;
}

void put_u32(uint8_t* out, uint32_t v) {
    out[0] = uint8_t(v);
    out[1] = uint8_t(v >> 8);
    out[2] = uint8_t(v >> 16);
    out[3] = uint8_t(v >> 24);
}

std::vector<uint16_t> words_from_bytes(std::span<const uint8_t> bytes) {
    std::vector<uint16_t> words(bytes.size() / 2);
    for (std::size_t i = 0; i < words.size(); ++i) words[i] = uint16_t(bytes[2 * i] | bytes[2 * i + 1] << 8);
    return words;
}

void append_words(std::vector<uint8_t>& out, std::span<const uint16_t> words) {
    std::size_t at = out.size();
    out.resize(at + 2 * words.size());
    for (std::size_t i = 0; i < words.size(); ++i) {
        out[at + 2 * i] = uint8_t(words[i]);
        out[at + 2 * i + 1] = uint8_t(words[i] >> 8);
    }
}
