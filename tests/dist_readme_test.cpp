// The README.TXT that ships with the programs shows their usage texts as they
// print them.
#include "tests/oracle/tool_output.h"
#include "tests/test_files.h"

#include <gtest/gtest.h>

TEST(DistReadme, ShowsBothUsageTexts) {
    Bytes bytes = read_bytes(DIST_README);
    std::string readme(bytes.begin(), bytes.end());
    EXPECT_NE(readme.find(oracle::join_usage), std::string::npos);
    EXPECT_NE(readme.find(oracle::subst_usage), std::string::npos);
}
