// Small level files built byte by byte in the tests, and a scratch directory to work in.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "temp_dir.h"

using Bytes = std::vector<uint8_t>;
using Words = std::vector<uint16_t>;

// One used slot of a fixture file; its streams are written as given (not by the codec).
struct FixtureLevel {
    int slot = 0;
    std::string name;
    uint32_t tag = 0x4344;
    uint32_t crc = 0;
    uint32_t specials = 0;
    Words streams[3];
};

// Header, directory and the streams in the order of `levels`, then `tail`. Offsets and
// lengths are those of the streams unless `fix` changes them afterwards.
Bytes build_level_file(const std::vector<FixtureLevel>& levels, const Bytes& header = {},
                       const Bytes& tail = {});

// A stream giving a whole plane of `value` with `tag`.
Words flat_stream(uint16_t tag, uint16_t value);

uint32_t get32(const Bytes& b, std::size_t at);
uint16_t get16(const Bytes& b, std::size_t at);
void set32(Bytes& b, std::size_t at, uint32_t v);
// Offset of directory entry n's field at `field` (0 used, 4 crc, 8 tag, 12 specials,
// 16 offsets, 28 lengths, 40 name).
constexpr std::size_t entry_at(int n, std::size_t field) { return 8 + 64 * std::size_t(n) + field; }

Bytes read_bytes(const std::string& path);
void write_bytes(const std::string& path, const Bytes& bytes);
bool exists(const std::string& path);

// A fresh directory made the current one for the test (and the three path settings
// set to "./"), removed afterwards.
class LevelDirTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    std::string dir;

private:
    std::optional<CurrentTempDir> scratch;
};
