/*
 * Answers kind queries through one shared table of function pointers, which starts with constant
 * defaults and can be replaced at run time.
 */
#include "level/code_kinds.h"

namespace {

int default_wall_kind(int) { return 0; }
int default_object_kind(int) { return 100; }
int default_info_kind(int) { return 200; }

CodeKinds lookups = {default_wall_kind, default_object_kind, default_info_kind};

}  // namespace

void set_code_kinds(const CodeKinds& kinds) {
    // No null ever enters the table, so the queries below call through it unchecked.
    lookups.wall_kind = kinds.wall_kind ? kinds.wall_kind : default_wall_kind;
    lookups.object_kind = kinds.object_kind ? kinds.object_kind : default_object_kind;
    lookups.info_kind = kinds.info_kind ? kinds.info_kind : default_info_kind;
}

int wall_code_kind(int code) { return lookups.wall_kind(code); }
int object_code_kind(int code) { return lookups.object_kind(code); }
int info_code_kind(int value) { return lookups.info_kind(value); }
