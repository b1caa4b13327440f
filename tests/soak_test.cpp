// A long random sequence of joins, substs, detaches and changes of directory
// on one machine, across both tools, each step checked against the model of
// the tables; at the end everything is detached and the machine must be a
// fresh one again, apart from what the tools leave on purpose.
#include "core/drive_tables.h"
#include "machine_setup.h"
#include "simulator/dos/command_line.h"
#include "simulator/dos/host_services.h"
#include "soak_model.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <map>
#include <ostream>
#include <random>
#include <string>

// Shows a machine's options where a test names its parameter.
static void PrintTo(const MachineOptions& options, std::ostream* out) {
    *out << "LASTDRIVE=" << static_cast<char>('A' + options.last_drive - 1) << ", DOS "
         << options.dos_version << ", " << options.dpb_count << " DPBs";
}

namespace {
constexpr std::mt19937::result_type soak_seed = 20261220;
constexpr int soak_steps = 3000;

const char* const directories[] = {"C:\\DOS",       "C:\\DOS\\SUB", "c:\\floppy",
                                   "C:\\DATA\\",    "A:\\DOCS",     "D:\\BIN",
                                   "C:\\",          "C:",           "D:\\",
                                   "E:\\",          "E:\\SUB",      "F:\\",
                                   "G:\\DOCS",      "B:\\",         "C:\\FLOPPY\\DOCS",
                                   "C:\\DATA\\BIN", "C:\\NOWHERE",  "C:DOS",
                                   "DOS",           "..",           "C:\\DOS\\..",
                                   "H:\\.",         "Z:\\",         "C:\\DEEP\\NAME.EXT"};

// A machine with one directory more, so that substs and joins nest deeper.
DosMachine soak_machine(const MachineOptions& options) {
    DosMachine machine(options);
    machine.make_directory("C:\\DEEP");
    machine.make_directory("C:\\DEEP\\NAME.EXT");
    return machine;
}

struct Soak {
    explicit Soak(const MachineOptions& options)
        : options(options), machine(soak_machine(options)), model(machine) {}

    // Runs one command through a tool and through the model, and checks that
    // both give the same answer and leave the same bytes.
    void command(const std::string& tool, const std::vector<std::string>& arguments) {
        bool join = tool == "graftdrv";
        bool detach = arguments[1] == "/d";
        ModelAnswer expected =
            detach ? (join ? model.unjoin(arguments[0]) : model.unsubst(arguments[0]))
                   : (join ? model.join(arguments[0], arguments[1])
                           : model.subst(arguments[0], arguments[1]));
        ToolRun run = run_native_tool(machine, native_entry(tool), tool, command_tail(arguments));
        std::string what =
            "step " + std::to_string(step) + ": " + tool + " " + arguments[0] + " " + arguments[1];
        ASSERT_EQ(run.output, expected.output) << what;
        ASSERT_EQ(run.status, expected.status) << what;
        ASSERT_EQ(describe_differences(model.machine, machine), "") << what;
        if (run.status == 0)
            ++done[std::string(tool) + (detach ? " detach" : " attach")];
    }

    void change_directory(const std::string& path) {
        ASSERT_EQ(machine.change_directory(path), model.machine.change_directory(path));
        ASSERT_EQ(describe_differences(model.machine, machine), "")
            << "step " << step << ": cd " << path;
    }

    // Detaches every drive through its tool and takes every drive back to its root.
    void detach_everything() {
        for (int drive = 0; drive < machine.last_drive(); ++drive) {
            uint16_t flags = machine.read16(machine.cds(drive)->plus(cds_entry::flags));
            std::string letter{static_cast<char>('A' + drive), ':'};
            if (flags & CDS_JOIN)
                command("graftdrv", {letter, "/d"});
            if (flags & CDS_SUBST)
                command("aliasdrv", {letter, "/d"});
        }
        for (int drive = 0; drive < machine.last_drive(); ++drive)
            if (machine.drive_usable(drive))
                change_directory(std::string{static_cast<char>('A' + drive), ':', '\\'});
        ASSERT_TRUE(machine.select_drive(2));
        ASSERT_TRUE(model.machine.select_drive(2));
    }

    void run(int steps) {
        std::mt19937 random(soak_seed);
        auto pick = [&](size_t count) { return static_cast<size_t>(random() % count); };
        for (step = 0; step < steps && !testing::Test::HasFatalFailure(); ++step) {
            size_t kind = pick(10);
            // Only a physical drive with a DPB can be joined: most joins,
            // unjoins and unsubsts name one, so that it is free to join.
            bool joinable_drive = kind <= 2 || kind == 6 || kind == 7;
            int joinable = std::min(DosMachine::physical_drives, options.dpb_count);
            int index = static_cast<int>(
                joinable_drive && pick(8) != 0 ? pick(joinable) : pick(options.last_drive + 2));
            char letter = static_cast<char>('A' + index);
            if (pick(3) == 0)
                letter = static_cast<char>(letter - 'A' + 'a');
            std::string drive = pick(8) == 0 ? std::string{letter} : std::string{letter, ':'};
            // Half of the joins onto one of the first six, directories that exist.
            std::string directory =
                directories[pick(kind <= 2 && pick(2) == 0 ? 6 : std::size(directories))];
            switch (kind) {
            case 0:
            case 1:
            case 2:
                command("graftdrv", {drive, directory});
                break;
            case 3:
            case 4:
            case 5:
                command("aliasdrv", {drive, directory});
                break;
            case 6:
                command("graftdrv", {drive, "/d"});
                break;
            case 7:
                command("aliasdrv", {drive, "/d"});
                break;
            case 8:
                // Half of them back to a root, so that directories stay free to join onto.
                change_directory(pick(2) == 0 ? directory : drive.substr(0, 1) + ":\\");
                break;
            default:
                ASSERT_EQ(machine.select_drive(index), model.machine.select_drive(index));
            }
        }
        if (!testing::Test::HasFatalFailure())
            detach_everything();
    }

    MachineOptions options;
    DosMachine machine;
    TableModel model;
    int step = 0;
    std::map<std::string, int> done; // commands carried out, by tool and kind
};

std::string joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines)
        text += line + "\n";
    return text;
}

class SoakTest : public testing::TestWithParam<MachineOptions> {};

TEST_P(SoakTest, KeepsTablesAsModelledAndDetachesToAFreshMachine) {
    Soak soak(GetParam());
    soak.run(soak_steps);
    ASSERT_FALSE(HasFatalFailure());
    // The sequence must reach each kind of change often, or it proves little.
    for (const char* kind :
         {"graftdrv attach", "graftdrv detach", "aliasdrv attach", "aliasdrv detach"})
        EXPECT_GE(soak.done[kind], 20) << kind << ": " << soak.done[kind];
    EXPECT_EQ(
        joined(differences_from_fresh(soak.machine, soak_machine(GetParam()), soak.model.copied)),
        "");
}

MachineOptions machine_options(int last_drive, int dpb_count) {
    MachineOptions options;
    options.last_drive = last_drive;
    options.dpb_count = dpb_count;
    return options;
}

// Names each machine by its options, as in LastdriveH_Dos5_Dpbs5.
std::string machine_name(const testing::TestParamInfo<MachineOptions>& info) {
    const MachineOptions& options = info.param;
    return std::string("Lastdrive") + static_cast<char>('A' + options.last_drive - 1) + "_Dos" +
           std::to_string(options.dos_version) + "_Dpbs" + std::to_string(options.dpb_count);
}

// LASTDRIVE=H with a DPB for E:, so an unsubst keeps PHYSICAL; LASTDRIVE=Z
// with DPBs for the physical drives alone, so that it clears it for any later
// drive.
INSTANTIATE_TEST_SUITE_P(Machines, SoakTest,
                         testing::Values(machine_options(8, 5), machine_options(26, 4)),
                         machine_name);

// The final comparison must see a fault that a detach could leave behind.
struct PlantedFault {
    const char* name;
    void (*plant)(DosMachine& machine);
};

FarPtr entry_of(const DosMachine& machine, char drive) {
    return *machine.cds(drive - 'A');
}

const PlantedFault planted_faults[] = {
    {"root_offset kept",
     [](DosMachine& m) { m.write16(entry_of(m, 'E').plus(cds_entry::root_offset), 6); }},
    {"SUBST kept",
     [](DosMachine& m) { m.write8(entry_of(m, 'E').plus(cds_entry::flags_high), 0x50); }},
    {"path kept", [](DosMachine& m) { m.write8(entry_of(m, 'B').plus(cds_entry::path + 3), 'D'); }},
    {"join_count off",
     [](DosMachine& m) {
         m.write8(DosMachine::list_of_lists_address.plus(list_of_lists::join_count), 1);
     }},
    {"reserved byte written", [](DosMachine& m) { m.write8(entry_of(m, 'A').plus(0x52), 0); }},
    {"dpb not from the chain",
     [](DosMachine& m) { m.write16(entry_of(m, 'E').plus(cds_entry::dpb), 0x1234); }},
    {"start_cluster kept",
     [](DosMachine& m) { m.write16(entry_of(m, 'F').plus(cds_entry::start_cluster), 0x12); }},
};

TEST(SoakCheckTest, FinalComparisonCatchesAPlantedFault) {
    MachineOptions options = machine_options(8, 5);
    Soak soak(options);
    soak.run(400);
    ASSERT_FALSE(HasFatalFailure());
    DosMachine fresh = soak_machine(options);
    ASSERT_EQ(joined(differences_from_fresh(soak.machine, fresh, soak.model.copied)), "");
    for (const PlantedFault& fault : planted_faults) {
        DosMachine planted = soak.machine;
        fault.plant(planted);
        EXPECT_NE(joined(differences_from_fresh(planted, fresh, soak.model.copied)), "")
            << fault.name;
    }
}
} // namespace
