// The join tool: joins a drive into a directory of another drive.
#pragma once

extern "C" int graftdrv_main(int argc, const char* const* argv);
