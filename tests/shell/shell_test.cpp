// The input state, the modal pieces' input loop, the cursor catalogue, fatal errors and
// the debug log.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "shell/cursors.h"
#include "shell/fatal_error.h"
#include "shell/input_state.h"
#include "shell/modal_loop.h"
#include "gfx/kit_state.h"
#include "gfx/mode.h"
#include "temp_dir.h"
#include "kit_queries.h"

namespace {

// Drives the shell's input, cursors, log and fatal errors from outside and checks what they leave
// behind. Key events pushed into the gfx queue come back through InputState::poll, directly or
// inside run_modal; kind() tells of the latest poll, while command() lasts until another command
// replaces it. Cursor tests call build_cursors before select_cursor and read the result from the
// gfx state. Tests that push events or install cursors set a graphics mode first. Log lines are
// read from files, and fatal reports through a pipe from a child process.
TEST(InputState, EmptyPollGivesKindZeroAndKeepsTheCommand) {
    ASSERT_EQ(gfx::set_mode(gfx::MODE_GRAPHICS, 640, 480, 256), 1);
    InputState in;
    in.set_command(42);
    gfx::Event key;
    key.flags = gfx::EV_KEY;
    key.key = 317;
    gfx::push_event(key);
    in.poll();
    EXPECT_EQ(in.kind(), gfx::EV_KEY);
    int k = 0;
    in.key(&k);
    EXPECT_EQ(k, 317);
    in.poll();
    EXPECT_EQ(in.kind(), 0);
    EXPECT_EQ(in.command(), 42);
    gfx::request_quit();
    in.poll();
    EXPECT_EQ(in.command(), COMMAND_EXIT) << "a close request arrives as the exit command";
}

TEST(ModalLoop, HandsEveryPollToThePieceUntilItIsDone) {
    ASSERT_EQ(gfx::set_mode(gfx::MODE_GRAPHICS, 640, 480, 256), 1);
    InputState in;
    for (int k : {'a', 'b', 'c'}) {
        gfx::Event key;
        key.flags = gfx::EV_KEY;
        key.key = k;
        gfx::push_event(key);
    }
    // The piece is done at 'b': 'c' stays queued for whoever polls next.
    std::vector<int> seen;
    // The piece is called after a poll, and Done ends the loop without a further one.
    run_modal(in, [&](InputState& in) {
        int k = 0;
        in.key(&k);
        seen.push_back(k);
        return k == 'b' ? ModalStep::Done : ModalStep::Continue;
    });
    EXPECT_EQ(seen, (std::vector<int>{'a', 'b'}));
    // Empty polls reach the piece too, and a close request is an event like the others.
    seen.clear();
    int empty = 0;
    // The calls bring 'c', an empty poll, and a second empty poll that asks for the quit. The
    // close_requested test keeps the closing poll out of the count, so `empty` ends at 2.
    run_modal(in, [&](InputState& in) {
        if (in.kind() == gfx::EV_KEY) {
            int k = 0;
            in.key(&k);
            seen.push_back(k);
        } else if (!in.close_requested() && ++empty == 2) {
            gfx::request_quit();
        }
        return in.close_requested() ? ModalStep::Done : ModalStep::Continue;
    });
    EXPECT_EQ(seen, (std::vector<int>{'c'}));
    EXPECT_EQ(empty, 2);
    // The exit command outlasts the loop, so whoever started the modal piece can still act on it.
    EXPECT_EQ(in.command(), COMMAND_EXIT);
}

TEST(Cursors, SameNumberIsNotReinstalledButOneAfterFourIs) {
    ASSERT_EQ(gfx::set_mode(gfx::MODE_GRAPHICS, 640, 480, 256), 1);
    const int32_t table[256] = {};
    build_cursors(table);
    EXPECT_EQ(selected_cursor(), 0);
    // A serial that must grow when a cursor is installed and stand still when not; the size of the
    // step is left open.
    const auto installs = [] { return gfx::kit().cursor_serial; };
    uint64_t before = installs();
    select_cursor(6);
    EXPECT_GT(installs(), before);
    before = installs();
    select_cursor(6);
    EXPECT_EQ(installs(), before) << "the same number was installed again";
    select_cursor(1);
    before = installs();
    // 1 and 4 share one pixel map, so the choice to install has to compare numbers, not looks.
    select_cursor(4);
    EXPECT_GT(installs(), before) << "switching from 1 to 4 installs the arrow again";
    before = installs();
    select_cursor(1);
    EXPECT_GT(installs(), before) << "1 and 4 look alike but are different selections";
    EXPECT_EQ(selected_cursor(), 1);
    // CURSOR_COUNT is one past the last number and must leave the selection as it was.
    select_cursor(CURSOR_COUNT);
    EXPECT_EQ(selected_cursor(), 1);
}

TEST(Cursors, EveryShapeHasItsHotSpotOnAPixel) {
    const struct {
        int n, x, y;
    } hot[] = {{1, 1, 1}, {2, 6, 7},  {3, 2, 14}, {4, 1, 1},  {5, 13, 13}, {6, 5, 4},
               {7, 5, 4}, {8, 8, 11}, {9, 7, 7},  {10, 7, 7}, {11, 7, 7},  {12, 3, 3}};
    for (const auto& h : hot) {
        // Start values that no expected hot spot has, so an output left unset fails the
        // comparison.
        int x = -1, y = -1;
        ASSERT_TRUE(cursor_hot_spot(h.n, &x, &y));
        EXPECT_EQ(x, h.x) << h.n;
        EXPECT_EQ(y, h.y) << h.n;
        const char* const* rows = cursor_pixels(h.n);
        ASSERT_NE(rows, nullptr);
        for (int r = 0; r < 16; ++r) {
            // Asserted before rows[y][x] is read below, which needs full rows.
            ASSERT_EQ(std::string(rows[r]).size(), 16u) << h.n;
        }
        // The pointing pixel is drawn, except where the shape points through an opening
        // (the crosses' centres, the magnifiers' lenses).
        const bool open_centre = h.n == 2 || h.n == 6 || h.n == 7 || h.n == 11;
        if (!open_centre) {
            EXPECT_NE(rows[y][x], '.') << h.n;
        }
    }
    // Compares addresses: both numbers must use the same map, not two equal ones.
    EXPECT_EQ(cursor_pixels(1), cursor_pixels(4));
    EXPECT_EQ(cursor_pixels(0), nullptr);
}

TEST(Cursors, ShapeColoursComeFromTheColourTable) {
    ASSERT_EQ(gfx::set_mode(gfx::MODE_GRAPHICS, 640, 480, 256), 1);
    int32_t table[256];
    // Distinct values tell which entry a colour came from: shape colour 3 is entries[2], entry 70,
    // so it must be 1070.
    for (int i = 0; i < 256; ++i) table[i] = 1000 + i;
    build_cursors(table);
    // Shape colour numbers 1..12 stand for these colour-table entries, in order.
    const int entries[12] = {16, 36, 70, 244, 216, 148, 150, 152, 154, 90, 44, 237};
    for (int n = 1; n < CURSOR_COUNT; ++n) {
        SCOPED_TRACE(n);
        select_cursor(n);
        const gfx::Cursor* c = gfx::active_cursor();
        ASSERT_EQ(c->colour_count, 12);
        for (int i = 0; i < 12; ++i) EXPECT_EQ(c->colours[i], 1000 + entries[i]) << i;
        int x = 0, y = 0;
        ASSERT_TRUE(cursor_hot_spot(n, &x, &y));
        EXPECT_EQ(c->hot_x, x);
        EXPECT_EQ(c->hot_y, y);
        // The installed pixels are the shape's map.
        const char* const* rows = cursor_pixels(n);
        for (int py = 0; py < 16; ++py)
            for (int px = 0; px < 16; ++px) {
                const char ch = rows[py][px];
                // One character is one colour number: '7' gives 7, 'b' gives 1 + 10 = 11, and
                // others such as '.' give 0.
                const int want = ch >= '1' && ch <= '9'   ? ch - '0'
                                 : ch >= 'a' && ch <= 'c' ? ch - 'a' + 10
                                                          : 0;
                ASSERT_EQ(c->pixels[py * 16 + px], want) << px << "," << py;
            }
    }
}

// A missing file gives an empty string, so a log that was not written fails the comparison.
std::string read_file(const std::string& name) {
    std::ifstream in(name);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

TEST(DebugLog, EachCallGoesToItsNumberedFileAndToAll) {
    const CurrentTempDir scratch("dbg");
    // Stops the test before debug_log can write its relative file names into some other folder.
    ASSERT_FALSE(scratch.path().empty());
    debug_log(1, "first");
    debug_log(2, "second");
    // The jump from 2 to 7 shows that the name comes from the number, padded to four digits, and
    // not from a count of calls.
    debug_log(7, "third");
    EXPECT_EQ(read_file("0001.dbg"), "first\n");
    EXPECT_EQ(read_file("0002.dbg"), "second\n");
    EXPECT_EQ(read_file("0007.dbg"), "third\n");
    EXPECT_EQ(read_file("all.dbg"), "first\nsecond\nthird\n");
}

TEST(FatalError, ReportsOfBothKinds) {
    // The report goes to standard output, which death tests do not capture: use a pipe.
    const struct {
        int kind;
        const char* expected;
    } cases[] = {
        {FATAL_INTERNAL,
         "******** ERROR ********\n\n"
         "Major error in program file -->> debug\n"
         "Error on line number        -->> 60\n"
         "Error Message: Fopen failed in debug\n"
         "\n\nReport this message to the authors of Plandex.\n"},
        {FATAL_SETUP,
         "******** ERROR ********\n\n"
         "Error in program file -->> debug\n"
         "Error on line number  -->> 60\n"
         "Error Message: Fopen failed in debug\n"},
    };
    for (const auto& c : cases) {
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        // fatal_error ends its process, so it runs in a child whose standard output is the pipe.
        const pid_t pid = fork();
        if (pid == 0) {
            dup2(fds[1], 1);
            close(fds[0]);
            fatal_error(c.kind, 60, "debug", "Fopen failed in debug");
        }
        // While the parent holds a write end too, read would not report the end of the data and
        // the loop below would hang.
        close(fds[1]);
        std::string out;
        char buffer[256];
        for (ssize_t n; (n = read(fds[0], buffer, sizeof buffer)) > 0;) out.append(buffer, n);
        close(fds[0]);
        int status = 0;
        // Waits after the pipe is drained, so a child blocked on a full pipe could not hold up
        // both sides.
        waitpid(pid, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << "a failure is no success";
        EXPECT_EQ(out, c.expected);
        // The two arrows of a report stand in one column.
        const size_t first = out.find("-->>"), second = out.find("-->>", first + 1);
        const size_t line_start = out.rfind('\n', second) + 1;
        // Columns are counted from the last line break before the arrow: both are 28 in the
        // internal report and 22 in the setup one.
        EXPECT_EQ(first - (out.rfind('\n', first) + 1), second - line_start);
    }
}

}  // namespace
