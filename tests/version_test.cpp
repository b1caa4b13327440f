// The release's version, set once in CMake's project(), is the one that both
// usage banners name (the case table ties the oracle's usage texts to what
// the programs print) and the one that the texts for DOS users give.
#include "tests/oracle/tool_output.h"
#include "tests/test_files.h"

#include <gtest/gtest.h>

#include <string>

TEST(Version, BothUsageBannersNameTheRelease) {
    const std::string banner_version = "ver " RELEASE_VERSION "\n";
    for (const std::string usage : {oracle::join_usage, oracle::subst_usage}) {
        std::string banner = usage.substr(0, usage.find('\n') + 1);
        EXPECT_EQ(banner.substr(banner.size() - banner_version.size()), banner_version) << banner;
    }
}

TEST(Version, TheTextsForDosUsersNameTheRelease) {
    for (const char* path : {DIST_README, DIST_HISTORY}) {
        Bytes bytes = read_bytes(path);
        std::string text(bytes.begin(), bytes.end());
        EXPECT_NE(text.find("Version " RELEASE_VERSION), std::string::npos) << path;
    }
}
