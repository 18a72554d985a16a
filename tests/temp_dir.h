// A fresh directory, current while a test runs, removed afterwards.
#pragma once
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

class TempDirTest : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/plandex_test_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir_ = pattern;
        old_ = std::filesystem::current_path();
        std::filesystem::current_path(dir_);
    }
    void TearDown() override {
        std::filesystem::current_path(old_);
        std::filesystem::remove_all(dir_);
    }
    static void write_file(const char* name, const std::vector<uint8_t>& bytes) {
        FILE* f = std::fopen(name, "wb");
        ASSERT_NE(f, nullptr);
        if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    }
    std::filesystem::path dir_, old_;
};

inline void put_le16(std::vector<uint8_t>& v, size_t at, int value) {
    if (v.size() < at + 2) v.resize(at + 2);
    v[at] = uint8_t(value);
    v[at + 1] = uint8_t(value >> 8);
}

inline void put_le32(std::vector<uint8_t>& v, size_t at, int64_t value) {
    if (v.size() < at + 4) v.resize(at + 4);
    for (int i = 0; i < 4; ++i) v[at + i] = uint8_t(uint64_t(value) >> (8 * i));
}
