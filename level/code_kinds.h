// The definition kind of a wall or object code or an info value, as the statistics and
// the new-level command need it. The definition tables install their lookups here at
// start-up.
#pragma once

struct CodeKinds {
    int (*wall_kind)(int code);             // expected 0..5 for codes 0..511
    int (*object_kind)(int code);           // expected 100..108 for codes 0..511
    int (*info_kind)(int value) = nullptr;  // expected 200..212 for values 0..31
};

// Installs the lookups; a null member restores its default (wall 0, object 100, info 200).
void set_code_kinds(const CodeKinds& kinds);

// Kind of a wall or object code; codes outside 0..511 are never passed.
int wall_code_kind(int code);
int object_code_kind(int code);
// Kind of an info value; values outside 0..31 are never passed.
int info_code_kind(int value);
