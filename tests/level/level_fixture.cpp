/*
 * Puts level files together byte by byte, little-endian, so that tests do not lean on the codec
 * for their input. The directory comes first, and each entry is filled in as its streams are
 * appended behind it. The fixture class gives each test its own current directory, which the
 * relative names then use.
 */
#include "level_fixture.h"

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <unistd.h>

#include "level/paths.h"

void set32(Bytes& b, std::size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b.at(at + i) = uint8_t(v >> (8 * i));
}

uint32_t get32(const Bytes& b, std::size_t at) {
    return uint32_t(b.at(at)) | uint32_t(b.at(at + 1)) << 8 | uint32_t(b.at(at + 2)) << 16 |
           uint32_t(b.at(at + 3)) << 24;
}

uint16_t get16(const Bytes& b, std::size_t at) { return uint16_t(b.at(at) | b.at(at + 1) << 8); }

Bytes build_level_file(const std::vector<FixtureLevel>& levels, const Bytes& header, const Bytes& tail) {
    // 8 header bytes and 100 entries of 64 bytes, so slots run from 0 to 99 and the first stream
    // starts at 6408.
    Bytes out(6408, 0);
    for (std::size_t i = 0; i < header.size() && i < 8; ++i) out[i] = header[i];
    for (const FixtureLevel& l : levels) {
        set32(out, entry_at(l.slot, 0), 1);
        set32(out, entry_at(l.slot, 4), l.crc);
        set32(out, entry_at(l.slot, 8), l.tag);
        set32(out, entry_at(l.slot, 12), l.specials);
        for (std::size_t i = 0; i < l.name.size() && i < 24; ++i)
            out[entry_at(l.slot, 40) + i] = uint8_t(l.name[i]);
        for (int p = 0; p < 3; ++p) {
            // The offset is the size before this stream's words are pushed; the length is in
            // bytes, so 3 words give 6.
            set32(out, entry_at(l.slot, 16 + 4 * p), uint32_t(out.size()));
            set32(out, entry_at(l.slot, 28 + 4 * p), uint32_t(2 * l.streams[p].size()));
            for (uint16_t w : l.streams[p]) {
                out.push_back(uint8_t(w));
                out.push_back(uint8_t(w >> 8));
            }
        }
    }
    out.insert(out.end(), tail.begin(), tail.end());
    return out;
}

// One run of tag, count and value: 0x4000 is 16384, the 128 by 128 cells of a plane.
Words flat_stream(uint16_t tag, uint16_t value) { return {tag, 0x4000, value}; }

Bytes read_bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void write_bytes(const std::string& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

bool exists(const std::string& path) {
    // The link itself is looked at, so a dangling link counts as existing.
    return std::filesystem::exists(std::filesystem::symlink_status(path));
}

void LevelDirTest::SetUp() {
    scratch.emplace("level");
    dir = scratch->str();
    ASSERT_FALSE(dir.empty());
    game_path = export_path = work_path = "./";
}

void LevelDirTest::TearDown() {
    scratch.reset();
    game_path = export_path = work_path = "./";
}
