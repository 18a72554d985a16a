#include "script/script_engine.h"

#include <lua.hpp>

#include <cstdlib>
#include <cstring>

#include "defs/definitions.h"
#include "io/file_io.h"

// Lua reports its errors by a long jump (it is built as C), so the functions below that
// can raise one hold no C++ object with a destructor while they may: texts are gathered
// on Lua's stack or in Lua buffers, and become std::string only after the last check.

namespace {

// How often the count hook runs: the budget is counted, and the caller asked whether to
// stop, every so many instructions.
constexpr int HOOK_EVERY = 10000;
constexpr uint64_t MEMORY_SLACK = 64 << 10;

struct Engine {
    const ScriptRun* run = nullptr;
    ScriptOutcome* out = nullptr;
    lua_State* L = nullptr;
    uint64_t memory = 0;  // bytes Lua holds
    uint64_t instructions = 0;
    bool over_memory = false;
    bool over_instructions = false;
    bool stopped = false;
    bool closing = false;  // the state is being closed: finalizers change nothing
    int stop_line = -1;    // where a budget or the caller stopped the script
};

Engine* engine_of(lua_State* L) { return static_cast<Engine*>(lua_touserdata(L, lua_upvalueindex(1))); }

bool must_stop(const Engine& e) { return e.over_memory || e.over_instructions || e.stopped; }

void count_hook(lua_State* L, lua_Debug* ar) {
    Engine* e = nullptr;
    lua_getallocf(L, reinterpret_cast<void**>(&e));
    if (!must_stop(*e)) {
        e->instructions += HOOK_EVERY;
        if (e->instructions > e->run->instruction_budget) e->over_instructions = true;
        else if (!e->closing && e->run->should_stop && e->run->should_stop()) e->stopped = true;
    }
    if (!must_stop(*e)) return;
    if (e->stop_line < 0 && lua_getinfo(L, "l", ar)) e->stop_line = ar->currentline;
    // From now on at every instruction, so that a pcall of the script cannot go on past it.
    lua_sethook(L, count_hook, LUA_MASKCOUNT, 1);
    luaL_error(L, "stopped");
}

void* budget_alloc(void* ud, void* ptr, size_t old_size, size_t new_size) {
    Engine* e = static_cast<Engine*>(ud);
    const size_t held = ptr ? old_size : 0;  // without ptr, old_size is a type tag
    if (new_size == 0) {
        std::free(ptr);
        e->memory -= held;
        return nullptr;
    }
    const uint64_t after = e->memory - held + new_size;
    if (new_size > held && after > e->run->memory_budget) {
        if (!e->over_memory) {
            e->over_memory = true;
            // The hook takes it from here at the next instruction, also inside a pcall,
            // and names the line.
            if (e->L) lua_sethook(e->L, count_hook, LUA_MASKCOUNT, 1);
        }
        // A little room beyond the budget, so that the step that crossed it ends and the
        // hook can say where; a request beyond that fails at once.
        if (after > e->run->memory_budget + MEMORY_SLACK) return nullptr;
    }
    void* got = std::realloc(ptr, new_size);
    if (got) e->memory = e->memory - held + new_size;
    return got;
}

// Argument `i` as a whole number in lo..hi; raises Lua's "bad argument" error otherwise.
lua_Integer arg_in(lua_State* L, int i, lua_Integer lo, lua_Integer hi, const char* what) {
    int whole = 0;
    const lua_Integer v = lua_tointegerx(L, i, &whole);
    if (!whole) {
        if (lua_isnumber(L, i)) luaL_argerror(L, i, lua_pushfstring(L, "%s must be a whole number", what));
        luaL_typeerror(L, i, "integer");
    }
    if (v < lo || v > hi) luaL_argerror(L, i, lua_pushfstring(L, "%s %I is outside %I..%I", what, v, lo, hi));
    return v;
}

int level_arg(lua_State* L, int i) { return int(arg_in(L, i, 0, LEVEL_COUNT - 1, "level")); }
int plane_arg(lua_State* L, int i) { return int(arg_in(L, i, 0, PLANE_COUNT - 1, "plane")); }
int cell_arg(lua_State* L, int i, const char* what) { return int(arg_in(L, i, 0, MAP_SIDE - 1, what)); }

// Why the store refused a get or set whose arguments passed: a write to an unused level,
// or a level that cannot be read.
int cell_failed(lua_State* L, Engine* e, int level, bool writing) {
    if (writing && !script_level_used(*e->run->file, level))
        return luaL_error(L, "level %d is not used", level);
    return luaL_error(L, "%s", e->out->levels.error.c_str());
}

int l_get(lua_State* L) {
    Engine* e = engine_of(L);
    const int level = level_arg(L, 1), plane = plane_arg(L, 2);
    const int x = cell_arg(L, 3, "x"), y = cell_arg(L, 4, "y");
    uint16_t code = 0;
    if (!get_level_cell(e->out->levels, level, plane, x, y, &code)) return cell_failed(L, e, level, false);
    lua_pushinteger(L, code);
    return 1;
}

int l_set(lua_State* L) {
    Engine* e = engine_of(L);
    const int level = level_arg(L, 1), plane = plane_arg(L, 2);
    const int x = cell_arg(L, 3, "x"), y = cell_arg(L, 4, "y");
    const auto code = uint16_t(arg_in(L, 5, 0, 0xFFFF, "code"));
    if (e->closing) return luaL_error(L, "the script has ended: nothing more is written");
    if (!set_level_cell(e->out->levels, level, plane, x, y, code)) return cell_failed(L, e, level, true);
    return 0;
}

int l_used(lua_State* L) {
    Engine* e = engine_of(L);
    lua_pushboolean(L, script_level_used(*e->run->file, level_arg(L, 1)));
    return 1;
}

int l_name(lua_State* L) {
    Engine* e = engine_of(L);
    const char* name = e->run->file->directory[level_arg(L, 1)].name;
    lua_pushlstring(L, name, strnlen(name, LEVEL_NAME_SIZE));
    return 1;
}

int l_file(lua_State* L) {
    lua_pushstring(L, engine_of(L)->run->file_name.c_str());
    return 1;
}

int l_current(lua_State* L) {
    const int current = engine_of(L)->run->current_level;
    if (current >= 0 && current < LEVEL_COUNT) lua_pushinteger(L, current);
    else lua_pushnil(L);
    return 1;
}

// The definition of code on plane (both arguments checked), or null when its table has
// no entry for it.
const DefinitionEntry* definition_arg(lua_State* L) {
    const int plane = plane_arg(L, 1);
    return find_definition(plane, int(arg_in(L, 2, 0, 0xFFFF, "code")));
}

int l_kind(lua_State* L) {
    const DefinitionEntry* d = definition_arg(L);
    if (d) lua_pushinteger(L, d->kind);
    else lua_pushnil(L);
    return 1;
}

int l_modifier(lua_State* L) {
    const DefinitionEntry* d = definition_arg(L);
    if (d) lua_pushinteger(L, d->modifier);
    else lua_pushnil(L);
    return 1;
}

int l_definition(lua_State* L) {
    const DefinitionEntry* d = definition_arg(L);
    if (!d) {
        lua_pushnil(L);
        return 1;
    }
    lua_createtable(L, 0, 4);
    lua_pushinteger(L, d->kind);
    lua_setfield(L, -2, "kind");
    lua_pushinteger(L, d->modifier);
    lua_setfield(L, -2, "modifier");
    lua_pushstring(L, d->name);
    lua_setfield(L, -2, "name");
    lua_pushstring(L, d->description);
    lua_setfield(L, -2, "description");
    return 1;
}

int l_codes(lua_State* L) {
    const int plane = plane_arg(L, 1);
    const lua_Integer kind = arg_in(L, 2, 0, 0xFFFF, "kind");
    lua_newtable(L);
    lua_Integer n = 0;
    for (int code = 0; code < definition_count(plane); ++code)
        if (find_definition(plane, code)->kind == kind) {
            lua_pushinteger(L, code);
            lua_rawseti(L, -2, ++n);
        }
    return 1;
}

int l_selection(lua_State* L) {
    const ScriptRun& run = *engine_of(L)->run;
    if (!run.has_selection || rect_empty(run.selection)) {
        lua_pushnil(L);
        return 1;
    }
    lua_pushinteger(L, run.selection.column);
    lua_pushinteger(L, run.selection.row);
    lua_pushinteger(L, run.selection.width);
    lua_pushinteger(L, run.selection.height);
    return 4;
}

const Region* clipboard_of(lua_State* L) {
    const Region* r = engine_of(L)->run->clipboard;
    return r && !region_empty(*r) ? r : nullptr;
}

int l_clipboard(lua_State* L) {
    const Region* r = clipboard_of(L);
    if (!r) {
        lua_pushnil(L);
        return 1;
    }
    lua_pushinteger(L, r->width);
    lua_pushinteger(L, r->height);
    return 2;
}

int l_clipboard_get(lua_State* L) {
    const Region* r = clipboard_of(L);
    const int plane = plane_arg(L, 1);
    if (!r) return luaL_error(L, "the region clipboard is empty");
    const int x = int(arg_in(L, 2, 0, r->width - 1, "x"));
    const int y = int(arg_in(L, 3, 0, r->height - 1, "y"));
    lua_pushinteger(L, r->at(plane, x, y));
    return 1;
}

int l_report(lua_State* L) {
    Engine* e = engine_of(L);
    const int level = level_arg(L, 1);
    const int x = cell_arg(L, 2, "x"), y = cell_arg(L, 3, "y");
    luaL_checkany(L, 4);
    size_t length = 0;
    const char* text = luaL_tolstring(L, 4, &length);
    if (e->closing) return luaL_error(L, "the script has ended: nothing more is reported");
    if (e->run->report) e->run->report(level, x, y, std::string(text, length));
    return 0;
}

// plandex.rule(name, code, ...): the codes are checked first, so that no C++ object is alive
// while an error may jump out.
int l_rule(lua_State* L) {
    Engine* e = engine_of(L);
    const char* name = luaL_checkstring(L, 1);
    const int n = lua_gettop(L);
    if (n > 4097) return luaL_error(L, "a rule takes at most 4096 codes");
    for (int i = 2; i <= n; ++i) arg_in(L, i, 0, 0xFFFF, "code");
    if (e->closing) return luaL_error(L, "the script has ended: no rule is taken");
    if (!e->run->rule) return luaL_error(L, "plandex.rule is for the rules script of the level check");
    const char* refused = nullptr;
    {
        std::vector<uint16_t> codes;
        codes.reserve(std::size_t(n - 1));
        for (int i = 2; i <= n; ++i) codes.push_back(uint16_t(lua_tointeger(L, i)));
        refused = e->run->rule(name, codes);
    }
    if (refused) return luaL_error(L, "%s", refused);
    return 0;
}

// print: its arguments as tostring gives them, between tabs, each line to the output.
int l_print(lua_State* L) {
    Engine* e = engine_of(L);
    const int n = lua_gettop(L);
    luaL_Buffer b;
    luaL_buffinit(L, &b);
    for (int i = 1; i <= n; ++i) {
        if (i > 1) luaL_addchar(&b, '\t');
        luaL_tolstring(L, i, nullptr);
        luaL_addvalue(&b);
    }
    luaL_pushresult(&b);
    size_t length = 0;
    const char* text = lua_tolstring(L, -1, &length);
    if (e->closing || !e->run->output) return 0;
    const std::string all(text, length);
    std::size_t start = 0;
    while (true) {
        const std::size_t end = all.find('\n', start);
        e->run->output(all.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return 0;
}

// load, for text only: Lua's own load (upvalue 2) with the mode "t", so that no binary
// chunk is ever loaded.
int l_load(lua_State* L) {
    const int n = lua_gettop(L);
    if (n >= 3 && !lua_isnil(L, 3)) {
        const char* mode = luaL_checkstring(L, 3);
        if (!std::strchr(mode, 't')) {
            luaL_pushfail(L);
            lua_pushstring(L, "binary chunks are not loaded by scripts");
            return 2;
        }
    }
    lua_pushvalue(L, lua_upvalueindex(2));
    lua_pushvalue(L, 1);
    if (n >= 2) lua_pushvalue(L, 2);
    else lua_pushnil(L);
    lua_pushstring(L, "t");
    if (n >= 4) lua_pushvalue(L, 4);  // an env given as nil is an env too
    lua_call(L, n >= 4 ? 4 : 3, LUA_MULTRET);
    return lua_gettop(L) - n;
}

const luaL_Reg PLANDEX_FUNCTIONS[] = {
    {"get", l_get},
    {"set", l_set},
    {"used", l_used},
    {"name", l_name},
    {"file", l_file},
    {"current", l_current},
    {"kind", l_kind},
    {"modifier", l_modifier},
    {"definition", l_definition},
    {"codes", l_codes},
    {"selection", l_selection},
    {"clipboard", l_clipboard},
    {"clipboard_get", l_clipboard_get},
    {"report", l_report},
    {"rule", l_rule},
    {nullptr, nullptr},
};

// Lua's libraries a script may have, and the plandex table; run protected, as memory may
// run out in it.
int open_sandbox(lua_State* L) {
    Engine* e = static_cast<Engine*>(lua_touserdata(L, 1));
    const struct {
        const char* name;
        lua_CFunction open;
    } libraries[] = {{LUA_GNAME, luaopen_base},
                     {LUA_STRLIBNAME, luaopen_string},
                     {LUA_TABLIBNAME, luaopen_table},
                     {LUA_MATHLIBNAME, luaopen_math},
                     {LUA_UTF8LIBNAME, luaopen_utf8}};
    for (const auto& lib : libraries) {
        luaL_requiref(L, lib.name, lib.open, 1);
        lua_pop(L, 1);
    }
    lua_pushglobaltable(L);
    // Files are the caller's, not the script's.
    for (const char* name : {"dofile", "loadfile"}) {
        lua_pushnil(L);
        lua_setfield(L, -2, name);
    }
    lua_pushlightuserdata(L, e);
    lua_getfield(L, -2, "load");
    lua_pushcclosure(L, l_load, 2);
    lua_setfield(L, -2, "load");
    lua_pushlightuserdata(L, e);
    lua_pushcclosure(L, l_print, 1);
    lua_setfield(L, -2, "print");
    // A function's binary form is of no use without a way to load it.
    lua_getfield(L, -1, LUA_STRLIBNAME);
    lua_pushnil(L);
    lua_setfield(L, -2, "dump");
    lua_pop(L, 1);

    lua_newtable(L);
    lua_pushlightuserdata(L, e);
    luaL_setfuncs(L, PLANDEX_FUNCTIONS, 1);
    lua_setfield(L, -2, "plandex");

    // arg as the interpreter gives it: the script at 0, its arguments from 1.
    const ScriptRun& run = *e->run;
    lua_createtable(L, int(run.args.size()), 1);
    lua_pushstring(L, run.name.c_str());
    lua_rawseti(L, -2, 0);
    for (std::size_t i = 0; i < run.args.size(); ++i) {
        lua_pushlstring(L, run.args[i].data(), run.args[i].size());
        lua_rawseti(L, -2, lua_Integer(i + 1));
    }
    lua_setfield(L, -2, "arg");
    lua_pop(L, 1);
    return 0;
}

// The message of an error, with the script's file and line in front when Lua did not put
// them there (errors raised by the interface functions, error() with level 0).
int message_handler(lua_State* L) {
    const char* text = lua_tostring(L, 1);
    if (!text) {
        if (luaL_callmeta(L, 1, "__tostring") && lua_type(L, -1) == LUA_TSTRING) text = lua_tostring(L, -1);
        else text = lua_pushfstring(L, "(error object is a %s value)", luaL_typename(L, 1));
    }
    lua_Debug ar;
    for (int level = 0; lua_getstack(L, level, &ar); ++level) {
        if (!lua_getinfo(L, "Sl", &ar) || ar.currentline <= 0) continue;
        const std::size_t n = std::strlen(ar.short_src);
        if (std::strncmp(text, ar.short_src, n) == 0 && text[n] == ':') break;
        lua_pushfstring(L, "%s:%d: %s", ar.short_src, ar.currentline, text);
        return 1;
    }
    lua_pushstring(L, text);
    return 1;
}

std::string budget_bytes(uint64_t bytes) {
    if (bytes >= (1u << 20) && bytes % (1u << 20) == 0) return std::to_string(bytes >> 20) + " MB";
    return std::to_string(bytes) + " bytes";
}

// What ended a run that did not end well, by what the engine saw first.
std::string stop_message(const Engine& e, const std::string& lua_message) {
    std::string at = e.run->name;
    if (e.stop_line > 0) at += ':' + std::to_string(e.stop_line);
    if (e.over_memory)
        return at + ": stopped: the script used up its memory budget of " +
               budget_bytes(e.run->memory_budget);
    if (e.over_instructions)
        return at + ": stopped: the script used up its budget of " +
               std::to_string(e.run->instruction_budget) + " instructions";
    if (e.stopped) return at + ": stopped before its end";
    return lua_message;
}

}  // namespace

void run_script_text(const std::string& text, const ScriptRun& run, ScriptOutcome& out) {
    out.ok = false;
    out.stopped = false;
    out.error.clear();
    if (!run.file) {
        out.error = run.name + ": no level file to run on";
        return;
    }
    start_script_levels(out.levels, *run.file);
    Engine e;
    e.run = &run;
    e.out = &out;
    lua_State* L = lua_newstate(budget_alloc, &e);
    if (!L) {
        out.error =
            e.over_memory ? stop_message(e, "") : run.name + ": not enough memory to start the script";
        return;
    }
    e.L = L;
    lua_pushcfunction(L, open_sandbox);
    lua_pushlightuserdata(L, &e);
    int status = lua_pcall(L, 1, 0, 0);
    std::string message;
    if (status == LUA_OK) {
        // A first line "#!..." is skipped, as the interpreter does; its line break stays,
        // so that line numbers are the file's.
        std::size_t skip = 0;
        if (!text.empty() && text[0] == '#') {
            skip = text.find('\n');
            if (skip == std::string::npos) skip = text.size();
        }
        const std::string chunk = "@" + run.name;
        status = luaL_loadbufferx(L, text.data() + skip, text.size() - skip, chunk.c_str(), "t");
    }
    if (status == LUA_OK) {
        lua_pushcfunction(L, message_handler);
        lua_insert(L, -2);
        // A budget the start-up used up already stops the first instruction.
        lua_sethook(L, count_hook, LUA_MASKCOUNT, must_stop(e) ? 1 : HOOK_EVERY);
        status = lua_pcall(L, 0, 0, -2);
    }
    if (status != LUA_OK) {
        const char* m = lua_tostring(L, -1);
        message = m ? m : "(error object is not a string)";
        if (status == LUA_ERRMEM && !e.over_memory) message = run.name + ": not enough memory";
    }
    // Whatever the script caught with pcall, a budget used up or a stop fails the run.
    out.ok = status == LUA_OK && !must_stop(e);
    out.stopped = e.stopped;
    if (!out.ok) out.error = stop_message(e, message);
    // Every message names the script: Lua's own name it (cut to "..." and its end when
    // long) except a few, such as the refusal of a binary chunk.
    if (!out.ok && out.error.rfind(run.name, 0) != 0 && out.error.rfind("...", 0) != 0)
        out.error = run.name + ": " + out.error;
    e.closing = true;
    lua_close(L);
}

void run_script_file(const std::string& path, const ScriptRun& run, ScriptOutcome& out) {
    std::vector<uint8_t> bytes;
    Failure why;
    if (!read_whole_file(path, SCRIPT_FILE_LIMIT, bytes, &why)) {
        out.ok = false;
        out.stopped = false;
        out.error = why.what;
        if (run.file) start_script_levels(out.levels, *run.file);
        return;
    }
    run_script_text(std::string(bytes.begin(), bytes.end()), run, out);
}
