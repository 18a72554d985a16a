/*
 * Defines the one PickLink, every pointer null until something connects.
 */
#include "mapview/pick_link.h"

PickLink pick_link;
