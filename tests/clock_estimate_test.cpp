// The bench's clock estimate, observing a real run under the emulator.
#include "bench/clock_estimate.h"
#include "tests/test_files.h"

#include <gtest/gtest.h>

namespace {
TEST(ClockEstimateTest, SumsTheClocksOfEachRunInstruction) {
    Bytes program = read_bytes(COM_PROGRAMS_DIR "/timed.com");
    ASSERT_FALSE(program.empty());
    DosMachine machine;
    ClockEstimate estimate;
    ComRun run = run_com_program(machine, program, {},
                                 [&](const ExecutedInstruction& i) { estimate.observe(i); });
    EXPECT_EQ(run.fault, "");
    EXPECT_EQ(run.instructions, 15u) << "REP STOSB is seen once per round and once more";
    EXPECT_EQ(estimate.clocks(), 4u + 4 + 6 + 3 * 9 + 4 + 2 * 3 + 16 + 6 + 15 + 5 + 2 + 4 + 47);
    EXPECT_EQ(estimate.untimed(), 0u);
    EXPECT_DOUBLE_EQ(estimate.milliseconds(), 146 / 7910.0);
}
} // namespace
