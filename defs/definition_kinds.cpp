/*
 * Gives the level store kind lookups backed by the definition tables; a code outside its table
 * counts as unused.
 */
#include "defs/def_file.h"
#include "defs/definitions.h"
#include "level/code_kinds.h"

namespace {

int wall_kind(int code) {
    const DefinitionEntry* e = find_definition(DEF_PLANE_MAP, code);
    return e ? e->kind : MAPUNUSED;
}

int object_kind(int code) {
    const DefinitionEntry* e = find_definition(DEF_PLANE_OBJECT, code);
    return e ? e->kind : OBJUNUSED;
}

int info_kind(int value) {
    const DefinitionEntry* e = find_definition(DEF_PLANE_INFO, value);
    return e ? e->kind : LHVUNUSED;
}

}  // namespace

// Each call reads the current tables, so reloading the definitions needs no second install.
void install_definition_kinds() { set_code_kinds({wall_kind, object_kind, info_kind}); }
