// The scratch folders of the tests: a fresh folder of its own, removed with all it holds
// when it goes, and the same folder made the current one while it lives.
#pragma once
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

// A fresh folder under the system's temporary folder, named after `tag` so that one left by
// a crashed test says whose it was. When it cannot be made the test fails and path() is
// empty (nothing is removed then). With PLANDEX_KEEP_SCRATCH set it is kept, for a look at
// what a failing test wrote.
class TempDir {
public:
    explicit TempDir(const std::string& tag = "test") {
        std::string pattern =
            (std::filesystem::temp_directory_path() / ("plandex_" + tag + "_XXXXXX")).string();
        if (mkdtemp(pattern.data())) path_ = pattern;
        else ADD_FAILURE() << "cannot make the scratch folder " << pattern;
    }
    ~TempDir() {
        std::error_code ignored;
        if (!path_.empty() && !std::getenv("PLANDEX_KEEP_SCRATCH"))
            std::filesystem::remove_all(path_, ignored);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::string str() const { return path_.string(); }
    // The path of `name` in the folder.
    std::string file(const std::string& name) const { return (path_ / name).string(); }

private:
    std::filesystem::path path_;
};

// A TempDir that is the current folder while it lives; the folder current before is
// current again when it goes, before the scratch folder is removed.
class CurrentTempDir {
public:
    explicit CurrentTempDir(const std::string& tag = "test")
        : dir_(tag), old_(std::filesystem::current_path()) {
        if (!dir_.path().empty()) std::filesystem::current_path(dir_.path());
    }
    ~CurrentTempDir() {
        std::error_code ignored;
        std::filesystem::current_path(old_, ignored);
    }
    CurrentTempDir(const CurrentTempDir&) = delete;
    CurrentTempDir& operator=(const CurrentTempDir&) = delete;

    const std::filesystem::path& path() const { return dir_.path(); }
    std::string str() const { return dir_.str(); }
    std::string file(const std::string& name) const { return dir_.file(name); }

private:
    TempDir dir_;
    std::filesystem::path old_;
};

// A fresh folder, current while a test runs, removed afterwards.
class TempDirTest : public ::testing::Test {
protected:
    void SetUp() override {
        scratch_ = std::make_unique<CurrentTempDir>();
        ASSERT_FALSE(scratch_->path().empty());
        dir_ = scratch_->path();
    }
    void TearDown() override { scratch_.reset(); }
    static void write_file(const char* name, const std::vector<uint8_t>& bytes) {
        FILE* f = std::fopen(name, "wb");
        ASSERT_NE(f, nullptr);
        if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    }
    std::filesystem::path dir_;

private:
    std::unique_ptr<CurrentTempDir> scratch_;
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
