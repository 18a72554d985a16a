// The text form of level files: written and read back unchanged (the demo file, random
// levels, a file through a level file and back), what a person may change by hand, and
// every refusal of damaged text with its line.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "level_set_fixture.h"
#include "leveltext/level_set.h"
#include "leveltext/level_text.h"
#include "temp_dir.h"

namespace {

// Splits at each newline. std::getline drops the newline and a final one starts no further entry,
// so line k of the text, counted from 1, is at index k - 1; the tests that replace lines by number
// rely on this.
std::vector<std::string> split_lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// Puts a newline after each line, the last one too, so it undoes split_lines for text that ends in
// a newline.
std::string join_lines(const std::vector<std::string>& lines) {
    std::string out;
    for (const std::string& l : lines) out += l + "\n";
    return out;
}

// Compares with the demo set after each step, text first and level file second, so a failure shows
// which form lost something.
TEST(LevelText, TheDemoFileGoesThroughTextAndALevelFileUnchanged) {
    auto demo = std::make_unique<LevelSet>();
    Failure why;
    ASSERT_TRUE(read_level_set(std::string(PLANDEX_DATA_DIR) + "/velkrin.rtl", *demo, &why)) << why.what;
    const std::string text = level_text(*demo);
    // rfind with start position 0 can match only at the very beginning, so this checks how the
    // text starts without searching the rest of it.
    EXPECT_EQ(text.rfind("plandex-levels 1\nfile-header 0000000000000000\nlevel 0 \"", 0), 0u);
    auto back = std::make_unique<LevelSet>();
    TextRefusal refusal;
    ASSERT_TRUE(parse_level_text(text, *back, &refusal)) << refusal_text(refusal);
    EXPECT_EQ(fixture::difference(*demo, *back), "");

    TempDir dir("leveltext");
    const std::string file = dir.file("again.rtl");
    ASSERT_TRUE(write_level_set(*back, file, 1, &why)) << why.what;
    auto reread = std::make_unique<LevelSet>();
    ASSERT_TRUE(read_level_set(file, *reread, &why)) << why.what;
    EXPECT_EQ(fixture::difference(*demo, *reread), "");
    // Writing the text once more after the level file must give the same bytes, so the text
    // depends on the levels alone and not on the way they were loaded.
    EXPECT_EQ(level_text(*reread), text);
}

TEST(LevelText, RandomLevelsOfAnyNamesAndFieldsComeBackByteForByte) {
    TempDir dir("leveltext");
    for (unsigned seed = 1; seed <= 12; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        // Seeds 1 to 5 ask for 3, 6, 9, 12 and 0 levels, then the counts repeat, so seeds 5 and 10
        // cover a set with no levels. random_set may draw a slot twice, so fewer slots than asked
        // for may be in use.
        auto set = fixture::random_set(seed, int(seed % 5) * 3);
        const std::string text = level_text(*set);
        auto back = std::make_unique<LevelSet>();
        TextRefusal refusal;
        ASSERT_TRUE(parse_level_text(text, *back, &refusal)) << refusal_text(refusal);
        EXPECT_EQ(fixture::difference(*set, *back), "");
        // Through a level file as well: compressed with each level's own tag.
        Failure why;
        // What is written is the parsed set, not the random one, so the comparison with the random
        // set below covers text and level file in a row. Each seed writes over the same file.
        ASSERT_TRUE(write_level_set(*back, dir.file("r.rtl"), 0, &why)) << why.what;
        auto reread = std::make_unique<LevelSet>();
        ASSERT_TRUE(read_level_set(dir.file("r.rtl"), *reread, &why)) << why.what;
        EXPECT_EQ(fixture::difference(*set, *reread), "");
    }
}

TEST(LevelText, OneLevelAloneAndAnEmptyFile) {
    LevelSet set;
    fixture::flat_level(set, 2, "Two", 1, 0, 0);
    // The name holds quotes and a backslash, the two characters that the quoted form must escape
    // with a backslash of its own.
    fixture::flat_level(set, 7, "Seven \"quoted\" \\", 3, 4, 5);
    const std::string seven = level_text(set, 7);
    EXPECT_EQ(seven.find("level 2 "), std::string::npos);
    EXPECT_NE(seven.find("level 7 \"Seven \\\"quoted\\\" \\\\\" tag 4344 crc 00000000 specials 00000000\n"
                         "plane wall\n0003 0003"),
              std::string::npos);
    LevelSet back;
    ASSERT_TRUE(parse_level_text(seven, back));
    EXPECT_FALSE(level_used(back, 2));
    ASSERT_TRUE(level_used(back, 7));
    EXPECT_STREQ(back.levels[7].header.name, "Seven \"quoted\" \\");
    // The last cell of the last plane, index 127 * 128 + 127 = 16383, comes back only if the rows
    // of all three planes were read through to the end.
    EXPECT_EQ(fixture::cell(back, 7, 2, 127, 127), 5);

    LevelSet empty;
    EXPECT_EQ(level_text(empty), "plandex-levels 1\nfile-header 0000000000000000\nend\n");
    // The file-header line may be left out. The set passed in still holds level 7 from the parse
    // above, so the loop below also proves that parsing clears what was there before.
    ASSERT_TRUE(parse_level_text("plandex-levels 1\nend\n", back));
    for (int n = 0; n < LEVEL_COUNT; ++n) EXPECT_FALSE(level_used(back, n));
}

// Edits the lines of a valid text by index, then checks both the values typed by hand and the
// defaults of the fields left out.
TEST(LevelText, TextChangedByHandIsReadAsMeant) {
    LevelSet set;
    fixture::flat_level(set, 4, "Four");
    std::vector<std::string> lines = split_lines(level_text(set));
    // Short and upper-case codes, tabs and more blanks, CR LF line ends, blank lines, the
    // header fields left out and in another order.
    lines[2] = "level 4 \"Four\"  specials 7\tcrc A";
    // A code and its blank take five characters, so substr(10) drops the first two codes and the
    // two typed ones replace them; the row still holds 128. Any other number would be refused.
    lines[4] = "\tFFFF  1 " + lines[4].substr(10);
    // Inserted only after the edits above, because it moves every later line down by one and index
    // 4 would then be the "plane wall" line.
    lines.insert(lines.begin() + 3, "   ");
    std::string text;
    for (const std::string& l : lines) text += l + "\r\n\r\n";
    LevelSet back;
    TextRefusal refusal;
    ASSERT_TRUE(parse_level_text(text, back, &refusal)) << refusal_text(refusal);
    const LevelHeader& h = back.levels[4].header;
    EXPECT_EQ(h.map_specials, 7u);
    // The A typed for crc is read as hexadecimal, hence 10.
    EXPECT_EQ(h.crc, 10u);
    // The new level line names neither tag nor used, so both take their defaults, NEW_LEVEL_TAG
    // and 1.
    EXPECT_EQ(h.rlew_tag, NEW_LEVEL_TAG);
    EXPECT_EQ(h.used, 1u);
    EXPECT_EQ(fixture::cell(back, 4, 0, 0, 0), 0xffff);
    EXPECT_EQ(fixture::cell(back, 4, 0, 1, 0), 1);
    EXPECT_EQ(fixture::cell(back, 4, 0, 2, 0), 1);
}

// A text of level 3 and level 9: line 3 is level 3's line, 4 its "plane wall", 5..132 its
// rows, 133 "plane object", 262 "plane info", 263..390 its rows, 391 level 9's line, 779 "end".
std::vector<std::string> two_levels() {
    LevelSet set;
    fixture::flat_level(set, 3, "Three", 1, 2, 3);
    fixture::flat_level(set, 9, "Nine");
    return split_lines(level_text(set));
}

TEST(LevelText, DamagedTextIsRefusedWithItsLineAndReason) {
    const std::string row = two_levels()[4];
    const std::string long_row = row + " 0001";
    const std::string short_row = row.substr(0, row.size() - 5);
    const struct {
        int line;            // the line replaced (1 the first); 0 appends, negative cuts after -line
        std::string with;    // its new text
        int refused_at;      // the line the refusal names
        const char* reason;  // part of the reason
    } cases[] = {
        {1, "plandex-region 3 2", 1, "not the text form of a level file"},
        {1, "", 2, "not the text form of a level file"},  // blank lines are passed over
        {1, "plandex-levels 2", 1, "version \"2\" of the text form is not known"},
        {1, "plandex-levels 1 extra", 1, "version \"1\" of the text form is not known"},
        {2, "file-header 00zz000000000000", 2, "16 hexadecimal digits"},
        {2, "file-header 00", 2, "16 hexadecimal digits"},
        {2, "colour 3", 2, "\"colour\" is none of level, file-header and end"},
        {3, "level 100 \"Three\"", 3, "\"100\" is not one of 0 to 99"},
        {3, "level x \"Three\"", 3, "\"x\" is not one of 0 to 99"},
        {3, "level 3", 3, "not followed by a quoted name"},
        {3, "level 3 Three", 3, "not followed by a quoted name"},
        {3, "level 3 \"Three", 3, "no closing quote"},
        {3, "level 3 \"Three\\", 3, "no closing quote"},
        {3, "level 3 \"Twenty-five characters...\"", 3, "longer than 24 bytes"},
        {3, "level 3 \"a\\nb\"", 3, "unknown escape \\n"},
        {3, "level 3 \"a\\x4\"", 3, "two hexadecimal digits"},
        {3, "level 3 \"a\x01\"", 3, "no printable character"},
        {3, "level 3 \"Three\" colour 1", 3, "\"colour\" is none of tag, crc, specials and used"},
        {3, "level 3 \"Three\" tag 1 tag 2", 3, "tag is given twice"},
        {3, "level 3 \"Three\" crc 123456789", 3, "crc is not followed by 1 to 8 hexadecimal digits"},
        {3, "level 3 \"Three\" crc", 3, "crc is not followed by 1 to 8 hexadecimal digits"},
        {3, "level 3 \"Three\" used 0", 3, "would make the level unused"},
        {4, "plane floor", 4, "\"plane wall\" was expected of level 3"},
        {5, short_row, 5, "row 0 of the wall plane of level 3 holds 127 codes, not 128"},
        {6, long_row, 6, "row 1 of the wall plane of level 3 holds more than 128 codes"},
        {140, "00g1" + row.substr(4), 140, "row 6 of the object plane of level 3: \"00g1\" at column 0"},
        {141, row.substr(0, 10) + "10000" + row.substr(14), 141, "\"10000\" at column 2 is no code"},
        {-200, "", 201, "ends after 67 of the 128 rows of the object plane of level 3"},
        {-390, "", 391, "the text ends without \"end\""},
        {-391, "", 392, "the text ends before the wall plane of level 9"},
        {391, "level 3 \"Again\"", 391, "level 3 follows level 3: the levels must be in ascending order"},
        {391, "level 2 \"Before\"", 391, "level 2 follows level 3"},
        {391, "file-header 0000000000000000", 391, "file-header must come once, before the levels"},
        {779, "end of it", 779, "\"end\" is followed by more"},
        {0, "level 10 \"After\"", 780, "the text goes on after \"end\""},
    };
    for (const auto& c : cases) {
        std::vector<std::string> lines = two_levels();
        if (c.line > 0) lines[c.line - 1] = c.with;
        else if (c.line == 0) lines.push_back(c.with);
        else lines.resize(std::size_t(-c.line));
        // Some replacements are whole rows of over 600 characters, so the trace shows only the
        // first 40.
        SCOPED_TRACE("line " + std::to_string(c.line) + " as \"" + c.with.substr(0, 40) + "\"");
        LevelSet out;
        TextRefusal refusal;
        // EXPECT rather than ASSERT, so one wrong case does not hide the results of those after
        // it.
        EXPECT_FALSE(parse_level_text(join_lines(lines), out, &refusal));
        EXPECT_EQ(refusal.line, c.refused_at) << refusal.reason;
        EXPECT_NE(refusal.reason.find(c.reason), std::string::npos) << refusal.reason;
        // The message for the user must start with the same line number as the refusal's own
        // field.
        EXPECT_EQ(refusal_text(refusal).rfind("line " + std::to_string(c.refused_at) + ": ", 0), 0u);
    }
}

TEST(LevelText, ATextLongerThanTheLimitIsRefusedUnread) {
    std::string text = "plandex-levels 1\nend\n";
    // The padding is blank lines, which are accepted after "end" elsewhere in these tests, so the
    // length, one byte past the limit, is the only reason to refuse this text.
    text.resize(LEVEL_TEXT_LIMIT + 1, '\n');
    LevelSet out;
    TextRefusal refusal;
    EXPECT_FALSE(parse_level_text(text, out, &refusal));
    EXPECT_EQ(refusal.line, 1);
    EXPECT_NE(refusal.reason.find("longer than 64 MB"), std::string::npos);
}

// The two sets use different slots, 0 and 5, so the file and its backup cannot be taken for each
// other.
TEST(LevelSetFile, AWriteOverAFileKeepsItsBackupAndAFailedReadNamesTheFile) {
    TempDir dir("leveltext");
    LevelSet one, two;
    fixture::flat_level(one, 0, "One");
    fixture::flat_level(two, 5, "Two");
    Failure why;
    const std::string file = dir.file("m.rtl");
    ASSERT_TRUE(write_level_set(one, file, 1, &why)) << why.what;
    // The first write had no file to replace, so there must be no backup yet.
    EXPECT_FALSE(std::filesystem::exists(dir.file("m.bak")));
    ASSERT_TRUE(write_level_set(two, file, 1, &why)) << why.what;
    LevelSet got;
    ASSERT_TRUE(read_level_set(dir.file("m.bak"), got, &why)) << why.what;
    EXPECT_EQ(fixture::difference(got, one), "");
    // got still holds level 0 from the backup; the comparison below fails unless reading clears
    // it.
    ASSERT_TRUE(read_level_set(file, got, &why)) << why.what;
    EXPECT_EQ(fixture::difference(got, two), "");

    // A file that is no level file: its first used slot's fault, named with the file.
    const std::vector<uint8_t> bytes = level_set_bytes(two);
    // Keeps the whole directory and ten bytes after it, so slot 5 is still listed but its planes
    // are cut short. The message must name both the file and that level.
    std::vector<uint8_t> cut(bytes.begin(), bytes.begin() + DIRECTORY_END + 10);
    std::FILE* f = std::fopen(dir.file("cut.rtl").c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fwrite(cut.data(), 1, cut.size(), f);
    std::fclose(f);
    EXPECT_FALSE(read_level_set(dir.file("cut.rtl"), got, &why));
    EXPECT_NE(why.what.find("cut.rtl"), std::string::npos) << why.what;
    EXPECT_NE(why.what.find("level 5 plane 1"), std::string::npos) << why.what;
    // Nor is a megabyte that no level holds: zeros would pass for a file of no levels.
    std::vector<uint8_t> zeros(DIRECTORY_END + (1u << 20), 0);
    f = std::fopen(dir.file("zeros.rtl").c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fwrite(zeros.data(), 1, zeros.size(), f);
    std::fclose(f);
    EXPECT_FALSE(read_level_set(dir.file("zeros.rtl"), got, &why));
    EXPECT_NE(why.what.find("zeros.rtl: not a level file: it holds 1048576 bytes after its directory"),
              std::string::npos)
        << why.what;
    // why still holds the previous failure, so finding this file's name in it shows that a failed
    // open fills it anew.
    EXPECT_FALSE(read_level_set(dir.file("missing.rtl"), got, &why));
    EXPECT_NE(why.what.find("missing.rtl"), std::string::npos) << why.what;
}

}  // namespace
