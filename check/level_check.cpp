/*
 * Goes through one level and appends a Finding for each thing its definitions or the game's rules
 * contradict. The checks of single cells work without rules; the starts, the reach, the needed
 * codes and the script's findings follow when rules are given. The reach part depends on its
 * order: the start cells are collected, the keys lying in the level are noted, a flood walk marks
 * the cells reached and the keys held, and then each cell is judged by those marks.
 */
#include "check/level_check.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>

#include "check/check_rules.h"
#include "defs/definitions.h"

namespace {

// An empty list holds no code, so a rule without codes matches nothing.
bool holds(const std::vector<uint16_t>& codes, uint16_t code) {
    return std::find(codes.begin(), codes.end(), code) != codes.end();
}

// Serves one run over one level. reached_, held_ and present_ stay empty until
// check_starts_and_reach fills them, so check_reached and neighbour_reached may be called after
// the walk, not before.
class Checker {
public:
    Checker(const LevelFile& lf, int level, const MapPlane* planes, const CheckRules* rules,
            std::vector<Finding>& out)
        : lf_(lf), level_(level), planes_(planes), rules_(rules), out_(out) {}

    void run() {
        for (int r = 0; r < MAP_SIDE; ++r)
            for (int c = 0; c < MAP_SIDE; ++c) check_cell(c, r);
        // Everything below reads rules_ without testing it for null.
        if (!rules_) return;
        check_starts_and_reach();
        check_needs();
        // The script may report for other levels too; those findings are dropped here.
        for (const Finding& f : rules_->reported)
            if (f.level == level_) out_.push_back(f);
    }

private:
    // Cells lie row after row: with 128 to a side, column 3 of row 2 is cell 2 * 128 + 3 = 259.
    // There is no range test, so callers make sure of c and r first.
    uint16_t at(int plane, int c, int r) const { return planes_[plane].cells[r * MAP_SIDE + c]; }
    static bool inside(int c, int r) { return c >= 0 && r >= 0 && c < MAP_SIDE && r < MAP_SIDE; }

    // Null both for a cell off the map and for a code past the table. Off the map thus counts as
    // no wall, and a door in column 0 cannot have walls left and right.
    const DefinitionEntry* wall_entry(int c, int r) const {
        if (!inside(c, r)) return nullptr;
        return find_definition(DEF_PLANE_MAP, at(0, c, r));
    }
    int wall_kind(int c, int r) const {
        const DefinitionEntry* e = wall_entry(c, r);
        return e ? e->kind : -1;
    }
    bool is_wall(int c, int r) const { return wall_kind(c, r) == MAPWALL; }
    int object_kind(int c, int r) const {
        const DefinitionEntry* e = find_definition(DEF_PLANE_OBJECT, at(1, c, r));
        return e ? e->kind : -1;
    }

    // The attribute counts `this` as argument 1, which makes the format the fourth. Texts are cut
    // at 199 characters. same_finding compares the text, so rewording a message means that ignores
    // saved with the old wording no longer match it.
    void report(int c, int r, const char* format, ...) __attribute__((format(printf, 4, 5))) {
        char text[200];
        va_list args;
        va_start(args, format);
        std::vsnprintf(text, sizeof text, format, args);
        va_end(args);
        out_.push_back(Finding{level_, c, r, text, false});
    }

    // A wall or object code must have a definition that is in use.
    void check_code(int c, int r, int plane, const char* what, uint16_t unused_kind) {
        // `plane` picks both the level's plane and the definition table, so the two must be
        // numbered alike. Code 0 counts as an empty cell and is not looked up.
        const uint16_t code = at(plane, c, r);
        if (code == 0) return;
        const DefinitionEntry* e = find_definition(plane, code);
        if (!e)
            report(c, r, "%s code 0x%04x lies past the %s definitions (0x0000-0x%04x)", what, code, what,
                   definition_count(plane) - 1);
        else if (e->kind == unused_kind) report(c, r, "%s code 0x%04x has an unused definition", what, code);
    }

    // A switch or lever names a cell that holds something on some plane (as the map's links
    // draw it: a cell empty on all three is a link to nothing). An info value of 0 is none
    // typed yet, not a pointer to cell 0,0.
    bool something_at(int c, int r) const { return at(0, c, r) != 0 || at(1, c, r) != 0 || at(2, c, r) != 0; }

    void check_cell(int c, int r) {
        check_code(c, r, 0, "wall", MAPUNUSED);
        check_code(c, r, 1, "object", OBJUNUSED);

        // The two walls must face each other: a door with walls only on its left and above it is
        // reported. `wall` is null for a code past the table, which check_code has reported
        // already.
        const DefinitionEntry* wall = wall_entry(c, r);
        if (wall && wall->kind == MAPDOOR && !(is_wall(c - 1, r) && is_wall(c + 1, r)) &&
            !(is_wall(c, r - 1) && is_wall(c, r + 1)))
            report(c, r, "door 0x%04x has walls neither left and right nor above and below", at(0, c, r));

        // The high byte tells the sort of info, the low byte its target: 0xE205 is an exit to
        // level 5. In a pointer the high byte is the column and the low byte the row, so 0x0A14
        // names column 10, row 20.
        const uint16_t info = at(2, c, r);
        const int high = info >> 8, low = info & 0xff;
        // 0xE2FF is the exit to the end of the episode, not to a level.
        if ((high == 0xE2 || high == 0xE4) && info != 0xE2FF) {
            // The low byte can be as high as 255, so the range is tested before the directory is
            // indexed.
            if (low >= LEVEL_COUNT) report(c, r, "exit 0x%04x leads to level %d, above 99", info, low);
            else if (!lf_.directory[low].used)
                report(c, r, "exit 0x%04x leads to level %d, which the file does not use", info, low);
        }

        const DefinitionEntry* object = find_definition(DEF_PLANE_OBJECT, at(1, c, r));
        const bool pointer =
            (wall && wall->modifier == MOD_POINTER) || (object && object->modifier == MOD_POINTER);
        // The range test also guards something_at, which reads the planes at the cell named.
        if (pointer && (high >= MAP_SIDE || low >= MAP_SIDE))
            report(c, r, "pointer 0x%04x names column %d, row %d, outside 0..127", info, high, low);
        else if (pointer && info != 0 && !something_at(high, low))
            report(c, r, "pointer 0x%04x names cell %d,%d, which holds nothing on any plane", info, high,
                   low);

        // Markers and push walls belong in walls; what the player meets there is lost.
        const int okind = object ? int(object->kind) : -1;
        // An object code without a definition has okind -1, which is none of the excepted kinds,
        // so in a wall it gets this finding besides the one from check_code.
        if (at(1, c, r) != 0 && wall && wall->kind == MAPWALL && okind != OBJUNUSED && okind != OBJINFODAT &&
            okind != OBJTRAPDOOR && !passable_by_rule(c, r))
            report(c, r, "object 0x%04x stands in wall 0x%04x, where the player cannot get at it",
                   at(1, c, r), at(0, c, r));
    }

    // One listed code on any plane is enough, so an object or info code can open a cell whose wall
    // code blocks. check_cell calls this without rules too, hence the null test.
    bool passable_by_rule(int c, int r) const {
        if (!rules_) return false;
        for (int p = 0; p < PLANE_COUNT; ++p)
            if (holds(rules_->passes[p], at(p, c, r))) return true;
        return false;
    }

    // The key that opens the door code `code`; null when it is no locked door.
    const CheckKey* lock_of(uint16_t code) const {
        // The first key that lists the door is its lock, even if a later key lists it too. The
        // pointer leads into rules_->keys; callers subtract data() from it to index held_,
        // present_ and waiting.
        for (const CheckKey& k : rules_->keys)
            if (holds(k.doors, code)) return &k;
        return nullptr;
    }

    // A locked door can pass this test as well; walk asks lock_of separately.
    bool passable(int c, int r) const {
        const int kind = wall_kind(c, r);
        return kind == MAPFLOOR || kind == MAPDOOR || kind == MAPTILE || passable_by_rule(c, r);
    }

    // inside() has to come first: left of column 0 the index would fall on the last cell of the
    // row above.
    bool neighbour_reached(int c, int r) const {
        static const int step[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
        for (const auto& s : step)
            if (inside(c + s[0], r + s[1]) && reached_[(r + s[1]) * MAP_SIDE + c + s[0]]) return true;
        return false;
    }

    // One walk from every start through floors, tiles and doors; a locked door opens once its
    // key was picked up, so a key is held only if it can be reached without its own doors.
    void walk(const std::vector<int>& starts) {
        // A cell is marked when it enters the queue, not when it is taken out, so it is queued
        // once at most and the queue stays within PLANE_CELLS.
        reached_.assign(PLANE_CELLS, 0);
        std::vector<int> queue(starts.begin(), starts.end());
        queue.reserve(PLANE_CELLS);
        // waiting[k] holds the door cells met before key k was found.
        std::vector<std::vector<int>> waiting(rules_->keys.size());
        held_.assign(rules_->keys.size(), false);
        for (int cell : starts) reached_[cell] = 1;
        for (std::size_t head = 0; head < queue.size(); ++head) {
            const int cell = queue[head], c = cell % MAP_SIDE, r = cell / MAP_SIDE;
            // Picking up a key releases the doors that waited for it. With the start at column 5,
            // a locked door at 6 and its key at 4, the door waits first and is queued once cell 4
            // is taken out. With the key at 7 behind that door, it stays waiting and held_ stays
            // false.
            for (std::size_t k = 0; k < rules_->keys.size(); ++k)
                if (!held_[k] && at(1, c, r) == rules_->keys[k].key) {
                    held_[k] = true;
                    for (int w : waiting[k])
                        if (!reached_[w]) reached_[w] = 1, queue.push_back(w);
                }
            static const int step[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
            for (const auto& s : step) {
                const int nc = c + s[0], nr = r + s[1], next = nr * MAP_SIDE + nc;
                if (!inside(nc, nr) || reached_[next] || !passable(nc, nr)) continue;
                if (const CheckKey* lock = lock_of(at(0, nc, nr))) {
                    const std::size_t k = std::size_t(lock - rules_->keys.data());
                    if (!held_[k]) {
                        // The door is left unmarked, so it may be put here again from another
                        // side; the test of reached_ at the release drops the repeat.
                        waiting[k].push_back(next);
                        continue;
                    }
                }
                reached_[next] = 1;
                queue.push_back(next);
            }
        }
    }

    // Rules that name no start codes turn off the whole reach part, locked doors included. A level
    // without a start gets one finding and no walk, since otherwise every exit and object would
    // count as cut off.
    void check_starts_and_reach() {
        if (rules_->starts.empty()) return;
        std::vector<int> starts;
        for (int cell = 0; cell < int(PLANE_CELLS); ++cell)
            if (holds(rules_->starts, planes_[1].cells[cell])) starts.push_back(cell);
        if (starts.empty()) {
            report(-1, -1, "no player start: the level has none of the start codes the rules name");
            return;
        }
        // Cells were scanned row by row, so the first start is the topmost, then leftmost one. The
        // walk still sets out from all of them.
        for (std::size_t i = 1; i < starts.size(); ++i)
            report(starts[i] % MAP_SIDE, starts[i] / MAP_SIDE,
                   "a second player start 0x%04x: the first is at cell %d,%d",
                   at(1, starts[i] % MAP_SIDE, starts[i] / MAP_SIDE), starts[0] % MAP_SIDE,
                   starts[0] / MAP_SIDE);
        // Tells a key that lies out of reach from one the level lacks; check_reached words its
        // finding by it.
        present_.assign(rules_->keys.size(), false);
        for (std::size_t i = 0; i < PLANE_CELLS; ++i)
            if (planes_[1].cells[i])
                for (std::size_t k = 0; k < rules_->keys.size(); ++k)
                    if (planes_[1].cells[i] == rules_->keys[k].key) present_[k] = true;
        walk(starts);
        for (int r = 0; r < MAP_SIDE; ++r)
            for (int c = 0; c < MAP_SIDE; ++c) check_reached(c, r);
    }

    void check_reached(int c, int r) {
        const int cell = r * MAP_SIDE + c;
        const uint16_t object = at(1, c, r), info = at(2, c, r);
        const int kind = wall_kind(c, r);
        // A locked door is reported where the walk came up beside it, not when it lies deeper in
        // an unreached part. The return leaves such a cell with no second finding about its exit
        // or object.
        if (const CheckKey* lock = lock_of(at(0, c, r)); lock && !reached_[cell] && neighbour_reached(c, r)) {
            const std::size_t k = std::size_t(lock - rules_->keys.data());
            if (!held_[k] && present_[k])
                report(c, r, "locked door 0x%04x: its key 0x%04x cannot be reached without passing it",
                       at(0, c, r), lock->key);
            else if (!held_[k])
                report(c, r, "locked door 0x%04x needs key 0x%04x, which the level does not hold",
                       at(0, c, r), lock->key);
            return;
        }
        // Floors and tiles must be reached themselves. For other kinds a reached neighbour will
        // do, so an exit in a wall counts as reached from the cell next to it.
        const bool here = reached_[cell] || (kind != MAPFLOOR && kind != MAPTILE && neighbour_reached(c, r));
        if (here) return;
        const int okind = object_kind(c, r);
        // The low byte is not looked at, so 0xE2FF must be reachable like any other exit.
        const bool exit_info = (info >> 8 == 0xE2 || info >> 8 == 0xE4);
        if (exit_info)
            report(c, r, "exit 0x%04x: no path from the player start reaches it through floors and doors",
                   info);
        else if (object && okind != OBJINFODAT && okind != OBJUNUSED && okind != OBJTRAPDOOR &&
                 kind != MAPWALL)
            report(c, r, "object 0x%04x: no path from the player start reaches it through floors and doors",
                   object);
    }

    void check_needs() {
        for (const CheckNeed& need : rules_->needs) {
            // The plane comes from the script and indexes planes_ and plane_names, so an entry out
            // of range is passed over, as is one without codes.
            if (need.codes.empty() || need.plane < 0 || need.plane >= PLANE_COUNT) continue;
            bool found = false;
            for (std::size_t i = 0; i < PLANE_CELLS && !found; ++i)
                found = holds(need.codes, planes_[need.plane].cells[i]);
            if (found) continue;
            static const char* const plane_names[] = {"wall", "object", "info"};
            if (need.codes.size() == 1)
                report(-1, -1, "the rules need %s code 0x%04x in every level, and this one has none",
                       plane_names[need.plane], need.codes[0]);
            else
                report(
                    -1, -1,
                    "the rules need one of %zu %s codes (0x%04x, ...) in every level, and this one has none",
                    need.codes.size(), plane_names[need.plane], need.codes[0]);
        }
    }

    // The level, planes, rules and output list are borrowed and must outlive the run.
    const LevelFile& lf_;
    int level_;
    const MapPlane* planes_;
    const CheckRules* rules_;
    std::vector<Finding>& out_;
    // One mark a cell, indexed like the planes' cells.
    std::vector<uint8_t> reached_;
    std::vector<bool> held_, present_;  // a key picked up; a key somewhere in the level
};

}  // namespace

void check_level(const LevelFile& lf, int n, const MapPlane* planes, const CheckRules* rules,
                 std::vector<Finding>& out) {
    // A fresh Checker for each call keeps the marks of one level out of the next.
    Checker(lf, n, planes, rules, out).run();
}
