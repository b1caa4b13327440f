// The subst tool: makes a drive letter stand for a directory path.
#pragma once

extern "C" int aliasdrv_main(int argc, const char* const* argv);
