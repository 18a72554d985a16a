// The definition kind of a wall or object code, as the statistics and the new-level
// command need it. The definition tables install their lookups here at start-up.
#pragma once

struct CodeKinds {
    int (*wall_kind)(int code);    // expected 0..5 for codes 0..511
    int (*object_kind)(int code);  // expected 100..108 for codes 0..511
};

// Installs the lookups; a null member restores its default (wall 0, object 100).
void set_code_kinds(const CodeKinds& kinds);

// Kind of a wall or object code; codes outside 0..511 are never passed.
int wall_code_kind(int code);
int object_code_kind(int code);
