// The README.TXT that ships with the programs shows their usage texts as they
// print them.
#include "tests/test_files.h"
#include "tool_cases.h"

#include <gtest/gtest.h>

TEST(DistReadme, ShowsBothUsageTexts) {
    Bytes bytes = read_bytes(DIST_README);
    std::string readme(bytes.begin(), bytes.end());
    EXPECT_NE(readme.find(join_usage), std::string::npos);
    EXPECT_NE(readme.find(subst_usage), std::string::npos);
}
