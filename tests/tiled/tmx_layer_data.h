// Tiled's encoded layer data, made in the tests and the fuzz seeds to hand to the map
// reader: gids as little-endian bytes, compressed as Tiled may, written as base64.
#pragma once
#include <zlib.h>
#include <zstd.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The gids as four little-endian bytes each.
inline std::vector<uint8_t> gid_bytes(const std::vector<uint32_t>& gids) {
    std::vector<uint8_t> b;
    for (uint32_t g : gids)
        for (int k = 0; k < 4; ++k) b.push_back(uint8_t(g >> (8 * k)));
    return b;
}

// The bytes compressed as Tiled's "zlib" (windowBits 15), "gzip" (31) or "zstd"; any other
// `how` ("", "base64") gives them as they are.
inline std::vector<uint8_t> compressed(const std::vector<uint8_t>& bytes, const std::string& how) {
    if (how == "zstd") {
        std::vector<uint8_t> out(ZSTD_compressBound(bytes.size()));
        out.resize(ZSTD_compress(out.data(), out.size(), bytes.data(), bytes.size(), 3));
        return out;
    }
    if (how != "zlib" && how != "gzip") return bytes;
    z_stream zs{};
    deflateInit2(&zs, 9, Z_DEFLATED, how == "gzip" ? 31 : 15, 8, Z_DEFAULT_STRATEGY);
    std::vector<uint8_t> out(deflateBound(&zs, uLong(bytes.size())) + 32);
    zs.next_in = const_cast<Bytef*>(bytes.data());
    zs.avail_in = uInt(bytes.size());
    zs.next_out = out.data();
    zs.avail_out = uInt(out.size());
    deflate(&zs, Z_FINISH);
    out.resize(zs.total_out);
    deflateEnd(&zs);
    return out;
}

inline std::string base64(const std::vector<uint8_t>& bytes) {
    static const char* abc = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        const uint32_t n = uint32_t(bytes[i]) << 16 |
                           (i + 1 < bytes.size() ? uint32_t(bytes[i + 1]) << 8 : 0) |
                           (i + 2 < bytes.size() ? bytes[i + 2] : 0);
        out += abc[n >> 18 & 63];
        out += abc[n >> 12 & 63];
        out += i + 1 < bytes.size() ? abc[n >> 6 & 63] : '=';
        out += i + 2 < bytes.size() ? abc[n & 63] : '=';
    }
    return out;
}
