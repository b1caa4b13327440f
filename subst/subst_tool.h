// The subst tool: makes a drive letter stand for a directory path.
#pragma once

#include "core/front_end.h"

void print_subst_usage();
void list_substed();
int subst_drive(const char* drive, const char* directory);
int unsubst_drive(const char* drive);

extern const ToolOperations subst_operations;

extern "C" int aliasdrv_main(int argc, const char* const* argv);
