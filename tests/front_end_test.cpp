// The shared front end: which operation a command line selects, the exit
// status, and the two argument routines.
#include "core/front_end.h"
#include "simulator/dos/host_services.h"
#include "tests/case_names.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {
std::string calls;
ExitStatus operation_status;

const ToolOperations recording = {
    [] { calls += "usage;"; },
    [] { calls += "list;"; },
    [](const char* drive, const char* directory, const char* saved) {
        calls += std::string("attach ") + drive + " " + directory + " " + saved + ";";
        return operation_status;
    },
    [](const char* drive) {
        calls += std::string("detach ") + drive + ";";
        return operation_status;
    },
};

struct Dispatch {
    std::vector<const char*> arguments;
    int dos_version; // major times 256 plus minor
    ExitStatus operation_status;
    const char* calls;
    const char* output;
    int status;
};

class DispatchTest : public testing::TestWithParam<Dispatch> {};

std::string dispatch_name(const testing::TestParamInfo<Dispatch>& info) {
    int version = info.param.dos_version;
    std::string description =
        "dos" + std::to_string(version >> 8) + "." + std::to_string(version & 0xFF);
    for (const char* argument : info.param.arguments)
        description += std::string(" ") + argument;
    if (info.param.operation_status == exit_refused)
        description += " refused";
    return indexed_case_name(info.index, description);
}

TEST_P(DispatchTest, SelectsOneOperation) {
    const Dispatch& dispatch = GetParam();
    MachineOptions options;
    options.dos_version = dispatch.dos_version >> 8;
    DosMachine machine{options};
    machine.dos_minor_version = static_cast<uint8_t>(dispatch.dos_version);
    std::string output;
    ActiveMachine binding(machine, output);
    std::vector<const char*> argv{"tool"};
    argv.insert(argv.end(), dispatch.arguments.begin(), dispatch.arguments.end());
    argv.push_back(nullptr);
    calls.clear();
    operation_status = dispatch.operation_status;

    EXPECT_EQ(tool_main(static_cast<int>(argv.size() - 1), argv.data(), recording),
              dispatch.status);
    EXPECT_EQ(calls, dispatch.calls);
    EXPECT_EQ(output, dispatch.output);
}

const char dos5[] = "This program requires DOS-5.\n";

INSTANTIATE_TEST_SUITE_P(
    CommandLines, DispatchTest,
    testing::Values(Dispatch{{}, 0x500, exit_refused, "list;", "", 0},
                    // The listing needs the CDS array of DOS 3.10 and later.
                    Dispatch{{}, 0x30A, exit_refused, "list;", "", 0},
                    Dispatch{{}, 0x300, exit_refused, "", dos5, 1},
                    Dispatch{{}, 0x214, exit_refused, "", dos5, 1},
                    Dispatch{{"x:"}, 0x500, exit_carried_out, "usage;", "", 1},
                    Dispatch{{"/d"}, 0x500, exit_carried_out, "usage;", "", 1},
                    Dispatch{{"a", "b", "c"}, 0x500, exit_carried_out, "usage;", "", 1},
                    Dispatch{{"x:", "c:\\dos"}, 0x400, exit_carried_out, "", dos5, 1},
                    Dispatch{{"x:", "/d"}, 0x41E, exit_carried_out, "", dos5, 1},
                    Dispatch{
                        {"x:", "c:\\dos\\"}, 0x500, exit_carried_out, "attach x: c:\\dos C:\\;", "", 0},
                    Dispatch{{"x:", "c:\\dos"}, 0x600, exit_refused, "attach x: c:\\dos C:\\;", "", 1},
                    Dispatch{{"x:", "/d"}, 0x500, exit_carried_out, "detach x:;", "", 0},
                    Dispatch{{"/d", "x:"}, 0x500, exit_carried_out, "detach x:;", "", 0},
                    Dispatch{{"x:", "-D"}, 0x500, exit_refused, "detach x:;", "", 1},
                    Dispatch{{"-delete", "x:"}, 0x500, exit_carried_out, "detach x:;", "", 0},
                    Dispatch{{"x", "/d"}, 0x500, exit_carried_out, "detach x;", "", 0},
                    // A drive argument is one character, with or without its colon.
                    Dispatch{{"/d", "/d"}, 0x500, exit_carried_out, "usage;", "", 1},
                    Dispatch{{"xy", "c:\\dos"}, 0x500, exit_carried_out, "usage;", "", 1},
                    Dispatch{{"x:\\", "/d"}, 0x500, exit_carried_out, "usage;", "", 1},
                    // "/?" anywhere asks for the usage text, on any DOS.
                    Dispatch{{"/?"}, 0x500, exit_refused, "usage;", "", 0},
                    Dispatch{{"x:", "/?"}, 0x200, exit_refused, "usage;", "", 0},
                    Dispatch{{"a", "b", "c", "/?"}, 0x500, exit_refused, "usage;", "", 0},
                    Dispatch{{"/?x", "/d"}, 0x500, exit_refused, "usage;", "", 1},
                    Dispatch{{"x:", "-?"}, 0x500, exit_refused, "attach x: -? C:\\;", "", 1}),
    dispatch_name);

TEST(DeleteSwitch, IsADashOrSlashThenD) {
    for (const char* yes : {"/d", "/D", "-d", "-D", "/delete", "-dx"})
        EXPECT_TRUE(is_delete_switch(yes)) << yes;
    for (const char* no : {"d", "/", "-", "", "\\d", "/e", "d/"})
        EXPECT_FALSE(is_delete_switch(no)) << no;
}

struct Normalised {
    std::string argument;
    std::string result;
};

class NormaliseTest : public testing::TestWithParam<Normalised> {};

std::string normalised_name(const testing::TestParamInfo<Normalised>& info) {
    return indexed_case_name(info.index, info.param.argument);
}

TEST_P(NormaliseTest, GivesTheNormalisedText) {
    EXPECT_EQ(normalise_directory(GetParam().argument.c_str()), GetParam().result);
}

const std::string sixty_six = "C:\\" + std::string(63, 'X');

INSTANTIATE_TEST_SUITE_P(
    Arguments, NormaliseTest,
    testing::Values(Normalised{"C:", "C:\\"}, Normalised{"C:\\", "C:\\"}, Normalised{"C:x", "C:x"},
                    Normalised{"x\\", "x\\"}, Normalised{"C:\\\\", "C:\\"},
                    Normalised{"C:\\DOS\\", "C:\\DOS"}, Normalised{"C:\\DOS\\\\", "C:\\DOS\\"},
                    Normalised{"c:\\dos", "c:\\dos"}, Normalised{"C", "C"}, Normalised{"", ""},
                    Normalised{"dos", "dos"}, Normalised{sixty_six + "\\", sixty_six},
                    Normalised{sixty_six + "\\\\", sixty_six + "\\\\"}),
    normalised_name);

TEST(Normalise, ReturnsTheArgumentItselfWhenOverlong) {
    std::string overlong(68, 'Y');
    EXPECT_EQ(normalise_directory(overlong.c_str()), overlong.c_str());
    std::string fits(67, 'Y');
    EXPECT_NE(normalise_directory(fits.c_str()), fits.c_str());
}
} // namespace
