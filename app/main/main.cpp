#include "app/entry.h"

int main(int argc, char** argv) { return plandex_main(argc, argv); }
