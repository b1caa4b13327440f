// The listing both tools print: one line per drive whose entry carries the
// tool's flag bit, as "X: => " and the place the drive stands for.
#pragma once

#include "drive_tables.h"

void list_flagged_drives(CdsFlag flag, void (*print_place)(const CdsEntry& entry));
