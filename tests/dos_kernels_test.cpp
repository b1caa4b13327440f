// The simulated DOS as other kernels and versions than MS-DOS 5: what
// function 30h reports, the tables DOS 2, 3.0 and 3.30 lay out, FreeDOS's
// change of directory through a join point, and the critical error of a
// drive with no medium as a program's INT 21h call meets it.
#include "machine_setup.h"
#include "simulator/dos/dos_interrupt.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <stdexcept>

namespace {
DosMachine machine_after(const std::vector<std::string>& setup) {
    DosMachine machine;
    for (const std::string& step : setup)
        apply_setup(machine, step);
    return machine;
}

struct Call {
    DosCallResult result;
    DosRegisters registers;
    std::string output;
};

Call call_dos(DosMachine& machine, DosRegisters registers) {
    Call call{{}, registers, {}};
    DosCaller caller{call.output, [](uint32_t) { return std::string(); }};
    call.result = serve_dos_call(machine, call.registers, caller);
    return call;
}

struct Version {
    std::vector<std::string> setup;
    uint8_t al; // on entry
    uint16_t ax, bx;
};

class GetVersionTest : public testing::TestWithParam<Version> {};

TEST_P(GetVersionTest, GivesMajorMinorAndOemOrFlag) {
    const Version& version = GetParam();
    DosMachine machine = machine_after(version.setup);
    Call call = call_dos(machine, DosRegisters{uint16_t(0x3000 | version.al), 0x1234, 0x5678, 0, 0,
                                               0, 0, true});
    EXPECT_EQ(call.result.end, DosCallResult::returned);
    EXPECT_EQ(call.registers.ax, version.ax);
    EXPECT_EQ(call.registers.bx, version.bx);
    EXPECT_EQ(call.registers.cx, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Kernels, GetVersionTest,
    testing::Values(Version{{}, 0x00, 0x0005, 0xFF00},
                    Version{{}, 0x01, 0x0005, 0x0000}, // DOS 5's version flag: not in ROM or HMA
                    Version{{"reset --kernel freedos"}, 0x00, 0x0A07, 0xFD00},
                    Version{{"reset --kernel freedos"}, 0x01, 0x0A07, 0x0000},
                    Version{{"reset --kernel freedos --dos 5"}, 0x00, 0x0005, 0xFD00},
                    Version{{"reset --dos 6.22"}, 0x00, 0x1606, 0xFF00},
                    Version{{"reset --dos 3"}, 0x01, 0x1E03, 0xFF00}, // DOS 3 reads no AL
                    Version{{"reset --dos 3.1"}, 0x00, 0x0A03, 0xFF00},
                    Version{{"reset --dos 2.11"}, 0x00, 0x0B02, 0xFF00}));

// A far pointer as SSSS:OOOO, to compare.
std::string at(FarPtr address) {
    char text[10];
    std::snprintf(text, sizeof text, "%04X:%04X", address.segment, address.offset);
    return text;
}

uint8_t lol_byte(const DosMachine& machine, uint16_t offset) {
    return machine.read8(DosMachine::list_of_lists_address.plus(offset));
}
uint16_t lol_word(const DosMachine& machine, uint16_t offset) {
    return machine.read16(DosMachine::list_of_lists_address.plus(offset));
}

// DOS 3.30 keeps the List of Lists fields where DOS 4 does and 81-byte CDS
// entries; its DPBs are 20h bytes, linked at 18h.
TEST(TableLayouts, Dos330HasEntriesOf81Bytes) {
    DosMachine machine = machine_after({"reset --dos 3 --lastdrive F"});
    EXPECT_EQ(machine.cds_stride(), 0x51);
    EXPECT_EQ(at(machine.read_ptr(DosMachine::list_of_lists_address.plus(0x16))),
              at(DosMachine::cds_array_address));
    EXPECT_EQ(lol_byte(machine, 0x21), 6);
    EXPECT_EQ(lol_byte(machine, 0x34), 0);
    EXPECT_EQ(lol_byte(machine, 0x20), 4);     // block devices
    EXPECT_EQ(lol_word(machine, 0x26), 0x8004); // the NUL device's attribute, its header at 22h

    FarPtr c_entry = DosMachine::cds_array_address.plus(2 * 0x51);
    EXPECT_EQ(at(*machine.cds(2)), at(c_entry));
    EXPECT_EQ(machine.cds_path(c_entry), "C:\\");
    EXPECT_EQ(machine.read16(c_entry.plus(0x43)), CDS_PHYSICAL);
    FarPtr c_dpb = DosMachine::dpb_chain_address.plus(2 * 0x20);
    EXPECT_EQ(at(machine.read_ptr(c_entry.plus(0x45))), at(c_dpb));
    EXPECT_EQ(machine.read16(c_entry.plus(0x49)), 0xFFFF);
    EXPECT_EQ(machine.read16(c_entry.plus(0x4F)), 2);
    EXPECT_EQ(at(machine.read_ptr(c_dpb.plus(0x18))), at(c_dpb.plus(0x20)));
    EXPECT_EQ(at(machine.dpb_of(2)), at(c_dpb));
    // F:'s entry ends the array: nothing past its 81 bytes is written.
    FarPtr end = DosMachine::cds_array_address.plus(6 * 0x51);
    EXPECT_EQ(machine.read8(end), 0);

    // The simulated DOS walks the array at that stride: changes of directory,
    // substitutions and joins work as on DOS 5.
    EXPECT_TRUE(machine.change_directory("c:\\dos\\sub"));
    EXPECT_EQ(machine.cds_path(c_entry), "C:\\DOS\\SUB");
    EXPECT_EQ(machine.read16(c_entry.plus(0x49)), 3);
    apply_setup(machine, "poke A path C:\\FLOPPY");
    apply_setup(machine, "poke A flags 0x6000");
    EXPECT_EQ(machine.cds_path(DosMachine::cds_array_address), "C:\\FLOPPY");
    EXPECT_EQ(machine.list_directory("C:\\FLOPPY"), std::vector<std::string>{"DOCS"});
}

// DOS 3.0 points at its CDS array from 17h and keeps LASTDRIVE at 1Bh; DOS 2
// has no array. Where DOS 3.1 and later keep those fields lie other bytes:
// the NUL device's header among them.
TEST(TableLayouts, BeforeDos31TheFieldsLieElsewhere) {
    DosMachine dos30 = machine_after({"reset --dos 3.0"});
    EXPECT_EQ(at(dos30.read_ptr(DosMachine::list_of_lists_address.plus(0x17))),
              at(DosMachine::cds_array_address));
    EXPECT_EQ(lol_byte(dos30, 0x1B), 5);
    EXPECT_EQ(dos30.last_drive(), 5);
    EXPECT_EQ(dos30.cds_stride(), 0x51);
    EXPECT_EQ(lol_byte(dos30, 0x21), 0);   // the STRING= area's size, high byte
    EXPECT_EQ(lol_byte(dos30, 0x34), 'L'); // in the NUL device's name, its header at 28h
    EXPECT_TRUE(dos30.change_directory("c:\\dos"));

    DosMachine dos2 = machine_after({"reset --dos 2"});
    EXPECT_EQ(dos2.last_drive(), 0);
    EXPECT_FALSE(dos2.cds(0));
    EXPECT_EQ(lol_byte(dos2, 0x21), 'N'); // the NUL device's name, its header at 17h
    EXPECT_EQ(lol_byte(dos2, 0x10), 4);   // drives
    EXPECT_EQ(at(dos2.read_ptr(DosMachine::dpb_chain_address.plus(0x18))),
              at(DosMachine::dpb_chain_address.plus(0x5E)));
    EXPECT_FALSE(dos2.change_directory("c:\\dos")); // no CDS, no drive the simulated DOS serves
}

// "dos N" changes the version alone, which holds only while the tables stay
// in their layout.
TEST(TableLayouts, VersionStepKeepsTheLayout) {
    DosMachine machine = machine_after({"dos 4", "dos 7.10"});
    EXPECT_EQ(machine.dos_version, 7);
    EXPECT_EQ(machine.dos_minor_version, 10);
    EXPECT_EQ(describe_differences(DosMachine{}, machine), "");
    for (const char* step : {"dos 3", "dos 3.0", "dos 2"})
        EXPECT_THROW(apply_setup(machine, step), std::invalid_argument) << step;
    DosMachine dos3 = machine_after({"reset --dos 3", "dos 3.2"});
    EXPECT_EQ(dos3.dos_minor_version, 20);
    EXPECT_THROW(apply_setup(dos3, "dos 5"), std::invalid_argument);
}

// On FreeDOS a join point leads nowhere: a CD below it fails, and one to it
// writes the joined drive's root into the joined entry, which loses its join
// point. With no join counted, the point is a plain name again.
TEST(FreeDos, ChangeOfDirectoryThroughAJoinPoint) {
    std::vector<std::string> joined = {"reset --kernel freedos", "poke A path C:\\FLOPPY",
                                       "poke A flags 0x6000", "poke join_count 1"};
    DosMachine machine = machine_after(joined);
    DosMachine before = machine;
    EXPECT_FALSE(machine.change_directory("c:\\floppy\\docs"));
    EXPECT_FALSE(machine.list_directory("c:\\floppy"));
    EXPECT_FALSE(machine.make_directory("c:\\floppy\\new"));
    EXPECT_EQ(describe_differences(before, machine), "");

    // "C:\FLOPPY"'s byte 7 is 'P': byte 8 stays; no cluster is cached.
    EXPECT_TRUE(machine.change_directory("c:\\floppy"));
    apply_change(before, path('A', "A:\\"));
    EXPECT_EQ(describe_differences(before, machine), "");
    EXPECT_EQ(machine.list_directory("c:\\floppy"), std::vector<std::string>{});

    // A join point of 7 characters has its terminator at byte 7: byte 8 is cleared.
    DosMachine seven = machine_after({"reset --kernel freedos", "poke A path C:\\FLOPPY",
                                      "poke A path C:\\DATA", "poke A flags 0x6000",
                                      "poke join_count 1"});
    DosMachine expected = seven;
    apply_change(expected, path('A', std::string("A:\\\0ATA\0\0", 9)));
    EXPECT_TRUE(seven.change_directory("C:\\DATA"));
    EXPECT_EQ(describe_differences(expected, seven), "");

    DosMachine uncounted = machine_after(joined);
    apply_setup(uncounted, "poke join_count 0");
    expected = uncounted;
    apply_change(expected, directory('C', "C:\\FLOPPY", 4));
    EXPECT_FALSE(uncounted.change_directory("c:\\floppy\\docs"));
    EXPECT_TRUE(uncounted.change_directory("c:\\floppy"));
    EXPECT_EQ(describe_differences(expected, uncounted), "");
}

struct CriticalCase {
    const char* name;
    std::string drive_step; // the drive without its medium
    DosRegisters registers; // the call
    DosCallResult::End end;
    bool carry;
    uint16_t ax;
    std::string output;
    bool still_not_ready;
};

void PrintTo(const CriticalCase& c, std::ostream* out) {
    *out << c.name;
}

class CriticalErrorTest : public testing::TestWithParam<CriticalCase> {};

constexpr uint16_t path_offset = 0x0000, path_segment = 0x2000;
constexpr uint16_t area_offset = 0x0100;

TEST_P(CriticalErrorTest, PromptsAndEndsTheCallAsAnswered) {
    const CriticalCase& c = GetParam();
    DosMachine machine = machine_after({c.drive_step});
    const std::string path = "b:\\";
    for (uint16_t i = 0; i <= path.size(); ++i)
        machine.write8(FarPtr{uint16_t(path_offset + i), path_segment},
                       i < path.size() ? path[i] : 0);
    int drive = ascii_upper(c.drive_step[9]) - 'A';

    Call call = call_dos(machine, c.registers);
    EXPECT_EQ(call.result.end, c.end);
    EXPECT_EQ(call.output, c.output);
    if (c.end == DosCallResult::returned) {
        EXPECT_EQ(call.registers.carry, c.carry);
        EXPECT_EQ(call.registers.ax, c.ax);
    } else {
        EXPECT_EQ(call.result.exit_status, 0);
    }
    EXPECT_EQ(machine.not_ready[drive] != CriticalAnswer::none, c.still_not_ready);
}

const DosRegisters change_to_b{0x3B00, 0, 0, path_offset, 0, path_segment, 0, false};
const DosRegisters directory_of_b{0x4700, 0, 0, 2, area_offset, path_segment, 0, false};
const DosRegisters directory_of_current{0x4700, 0, 0, 0, area_offset, path_segment, 0, false};
const std::string prompt_b = "\r\nNot ready reading drive B\r\nAbort, Retry, Fail?";

INSTANTIATE_TEST_SUITE_P(
    Answers, CriticalErrorTest,
    testing::Values(
        CriticalCase{"cd_failed", "notready B fail", change_to_b, DosCallResult::returned, true,
                     0x53, prompt_b + "f\r\n", true},
        CriticalCase{"cd_retried", "notready B retry", change_to_b, DosCallResult::returned, false,
                     0x3B00, prompt_b + "r\r\n", false},
        CriticalCase{"cd_aborted", "notready B abort", change_to_b, DosCallResult::exited, false,
                     0, prompt_b + "a\r\n", true},
        CriticalCase{"directory_failed", "notready B fail", directory_of_b,
                     DosCallResult::returned, true, 0x53, prompt_b + "f\r\n", true},
        CriticalCase{"directory_retried", "notready B retry", directory_of_b,
                     DosCallResult::returned, false, 0x0100, prompt_b + "r\r\n", false},
        CriticalCase{"directory_of_current_drive", "notready C abort", directory_of_current,
                     DosCallResult::exited, false, 0,
                     "\r\nNot ready reading drive C\r\nAbort, Retry, Fail?a\r\n", true},
        // Another drive's medium is not read.
        CriticalCase{"other_drive_ready", "notready D fail", change_to_b, DosCallResult::returned,
                     false, 0x3B00, "", true}),
    [](const testing::TestParamInfo<CriticalCase>& info) { return info.param.name; });

// A substituted drive's directory lies on the drive its path names, whose
// medium function 47h reads.
TEST(CriticalError, SubstitutedDriveReadsItsSource) {
    DosMachine machine = machine_after({"run aliasdrv e: d:\\bin", "notready D fail"});
    std::string directory;
    DriveCall call = machine.program_current_directory(5, directory);
    EXPECT_EQ(call.end, CallEnd::failed_by_user);
    ASSERT_TRUE(call.critical_error);
    EXPECT_EQ(call.critical_error->drive, 3);
}
} // namespace
