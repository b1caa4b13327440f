// The join tool: joins a drive into a directory of another drive.
#pragma once

#include "core/front_end.h"

void print_join_usage();
void list_joined();
int join_drive(const char* drive, const char* directory);
int unjoin_drive(const char* drive);

extern const ToolOperations join_operations;

extern "C" int graftdrv_main(int argc, const char* const* argv);
