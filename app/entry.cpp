#include "app/entry.h"

int plandex_main(int, char**) { return 0; }
