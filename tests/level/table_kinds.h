// The statistics' tests choose the kinds the definition tables give: TableKinds gives every
// code of one plane the kind `kind_of` returns (cut to the tables' 16 bits, so -1 is 65535,
// a kind no counter has) and puts the plane's table back as it was when it goes.
#pragma once
#include <cstdint>
#include <vector>

#include "defs/definitions.h"

class TableKinds {
public:
    TableKinds(int def_plane, int (*kind_of)(int code)) : plane_(def_plane) {
        DefinitionEntry* table = entries();
        kept_.assign(table, table + definition_count(plane_));
        for (int code = 0; code < definition_count(plane_); ++code)
            table[code].kind = uint16_t(kind_of(code));
    }
    ~TableKinds() {
        DefinitionEntry* table = entries();
        for (std::size_t i = 0; i < kept_.size(); ++i) table[i] = kept_[i];
    }
    TableKinds(const TableKinds&) = delete;
    TableKinds& operator=(const TableKinds&) = delete;

private:
    DefinitionEntry* entries() const {
        return plane_ == DEF_PLANE_MAP      ? map_definitions
               : plane_ == DEF_PLANE_OBJECT ? object_definitions
                                            : info_definitions;
    }
    int plane_;
    std::vector<DefinitionEntry> kept_;
};
