// The real .COM programs ended at each of their INT 21h calls in turn, as
// Ctrl-C under BREAK ON or an Abort at a critical-error prompt ends a DOS
// program, on a machine with a join and a substitution present. After every
// such end DOS's tables must be consistent, and the tools' own undo must bring
// back a fresh machine's tables.
#include "machine_setup.h"
#include "simulator/cpu/com_emulator.h"
#include "simulator/dos/command_line.h"
#include "simulator/dos/dos_names.h"
#include "tests/test_files.h"

#include <gtest/gtest.h>

namespace {
struct InterruptedCommand {
    const char* name;
    std::string tool;
    std::vector<std::string> arguments;
    int status; // of the whole run
};

void PrintTo(const InterruptedCommand& command, std::ostream* out) {
    *out << command.name;
}

// A:, joined to C:\FLOPPY, and E:, substituted for C:\DOS, with LASTDRIVE=F.
MachineOptions setup_options() {
    MachineOptions options;
    options.last_drive = 6;
    return options;
}
const std::vector<std::string> setup_steps = {"reset --lastdrive F", "run graftdrv a: c:\\floppy",
                                              "run aliasdrv e: c:\\dos"};

// clang-format off
const std::vector<InterruptedCommand> commands = {
    {"join_on_current_drive", "graftdrv", {"b:", "c:\\data"}, 0},
    {"join_on_other_drive", "graftdrv", {"b:", "d:\\bin"}, 0},
    {"unjoin", "graftdrv", {"a:", "/d"}, 0},
    // Refused after its change of directory into A:'s join point; it prints.
    {"join_refused_below_join_point", "graftdrv", {"b:", "c:\\floppy\\docs"}, 1},
    {"subst_on_current_drive", "aliasdrv", {"f:", "c:\\data"}, 0},
    {"subst_on_other_drive", "aliasdrv", {"f:", "d:\\bin"}, 0},
    {"unsubst", "aliasdrv", {"e:", "/d"}, 0},
    {"subst_refused_missing_source", "aliasdrv", {"f:", "c:\\nothere"}, 1},
    // A directory that A:'s join point covers is no substitution's source.
    {"subst_refused_below_join_point", "aliasdrv", {"f:", "c:\\floppy\\docs"}, 1},
};
// clang-format on

std::vector<uint8_t> read_program(const std::string& tool) {
    return read_bytes(std::string(DOS_PROGRAM_DIR) + "/" +
                      oracle::program_file(*oracle::tool_named(tool)));
}

// The fields of a CDS entry that the tools write: the path text up to its
// terminator, flags, root_offset and dpb.
struct OwnedFields {
    std::string path;
    uint16_t flags;
    uint16_t root_offset;
    FarPtr dpb;

    bool same_but_path(const OwnedFields& other) const {
        return flags == other.flags && root_offset == other.root_offset &&
               dpb.offset == other.dpb.offset && dpb.segment == other.dpb.segment;
    }
    bool operator==(const OwnedFields& other) const {
        return path == other.path && same_but_path(other);
    }
};

std::string describe(const OwnedFields& fields) {
    char text[64];
    std::snprintf(text, sizeof text, "] flags %04X root_offset %u dpb %04X:%04X", fields.flags,
                  fields.root_offset, fields.dpb.segment, fields.dpb.offset);
    return "[" + fields.path + text;
}

OwnedFields owned_fields(const DosMachine& machine, int drive) {
    CdsEntry entry = *machine.entry(drive);
    return {path_text(entry), entry.flags, entry.root_offset, entry.dpb};
}

uint8_t join_count_of(const DosMachine& machine) {
    return machine.read8(DosMachine::list_of_lists_address.plus(list_of_lists::join_count));
}

std::string letter(int drive) {
    return std::string(1, static_cast<char>('A' + drive)) + ":";
}

bool plain_local(uint16_t flags) {
    return (flags & (CDS_JOIN | CDS_NETWORK)) == 0;
}

// A path that DOS's change of directory may have stored in an entry like
// reference: the root's part of the path (its first root_offset characters)
// kept, behind it DOS's full form of a directory that exists. DOS changes no
// joined or network entry's directory.
bool directory_dos_may_store(const DosMachine& setup, const OwnedFields& fields,
                             const OwnedFields& reference) {
    if (!plain_local(fields.flags) || !fields.same_but_path(reference))
        return false;
    size_t root = fields.root_offset;
    if (fields.path.compare(0, root, reference.path, 0, root) != 0)
        return false;
    std::optional<ResolvedPath> resolved = setup.resolve(fields.path);
    return resolved && resolved->full_form == fields.path;
}

// The rules that a machine must keep after a run from the set-up machine was
// ended, whole being the machine after the whole run.
class RulesAfterAnEnd {
  public:
    RulesAfterAnEnd(const DosMachine& setup, const DosMachine& whole)
        : setup(setup), whole(whole) {}

    // Whatever breaks the rules in a machine after the run was ended, one line each.
    std::string broken(const DosMachine& cut) const {
        return joins_miscounted(cut) + directories_within_join_points(cut) +
               half_written_entries(cut) + changes_outside_tables(cut, setup) + undo_faults(cut);
    }

  private:
    // join_count is the number of entries with the JOIN bit.
    std::string joins_miscounted(const DosMachine& cut) const {
        int joined = 0;
        for (int drive = 0; drive < cut.last_drive(); ++drive)
            joined += (owned_fields(cut, drive).flags & CDS_JOIN) != 0;
        if (join_count_of(cut) == joined)
            return "";
        return "join_count " + std::to_string(join_count_of(cut)) + " with " +
               std::to_string(joined) + " JOIN entries\n";
    }

    // No drive's current directory (the path of an entry that is neither
    // joined nor a network drive's) lies at or below a join point.
    std::string directories_within_join_points(const DosMachine& cut) const {
        std::string broken;
        for (int point = 0; point < cut.last_drive(); ++point) {
            CdsEntry join = *cut.entry(point);
            if ((join.flags & CDS_JOIN) == 0)
                continue;
            for (int drive = 0; drive < cut.last_drive(); ++drive) {
                CdsEntry entry = *cut.entry(drive);
                if (plain_local(entry.flags) && lies_within(entry.path, join.path) != nullptr)
                    broken += letter(drive) + "'s directory " + path_text(entry) +
                              " within the join point of " + letter(point) + "\n";
            }
        }
        return broken;
    }

    // No entry half-written: each entry's owned fields are all as before the
    // run or all as after the whole run. Only DOS's own changes of directory
    // may stand between: they store a directory's full form in the path of a
    // local, unjoined entry, keeping its root's part, and leave its other
    // owned fields as they were (start_cluster, which DOS sets beside the path
    // and the tools may clear, is not compared). So an entry may also have the
    // other owned fields of one side with a path DOS may have stored in it.
    std::string half_written_entries(const DosMachine& cut) const {
        std::string broken;
        for (int drive = 0; drive < cut.last_drive(); ++drive) {
            OwnedFields now = owned_fields(cut, drive);
            OwnedFields before = owned_fields(setup, drive);
            OwnedFields after = owned_fields(whole, drive);
            if (now == before || now == after || directory_dos_may_store(setup, now, before) ||
                directory_dos_may_store(setup, now, after))
                continue;
            broken += letter(drive) + " half-written: " + describe(now) + ", before " +
                      describe(before) + ", after " + describe(after) + "\n";
        }
        return broken;
    }

    // The program may write only its own memory, given back when it ends, the
    // CDS array and join_count: every other byte of memory, the current drive
    // and the directories are as they were before it ran.
    static std::string changes_outside_tables(const DosMachine& cut, const DosMachine& before) {
        uint32_t cds_start = DosMachine::linear(DosMachine::cds_array_address);
        uint32_t cds_end = cds_start + static_cast<uint32_t>(cut.last_drive()) * cds_entry::size;
        uint32_t join_count =
            DosMachine::linear(DosMachine::list_of_lists_address.plus(list_of_lists::join_count));
        for (uint32_t i = 0; i < DosMachine::memory_size; ++i) {
            bool tables = (i >= cds_start && i < cds_end) || i == join_count;
            if (!tables && cut.memory[i] != before.memory[i]) {
                char text[80];
                std::snprintf(text, sizeof text, "byte %05Xh changed outside the tables\n", i);
                return text;
            }
        }
        if (cut.current_drive != before.current_drive)
            return "the current drive changed\n";
        if (cut.directories != before.directories)
            return "the directories changed\n";
        return "";
    }

    // graftdrv X: /d for each joined drive, then aliasdrv X: /d for each
    // substituted one, each exiting 0, give back a fresh machine's tables in
    // the bytes the tools own: per entry the path text up to its terminator,
    // flags, root_offset and dpb, and join_count. Left out: the path field
    // behind its terminator, where DOS leaves the tail of a longer path it
    // stored before; start_cluster, DOS's cache of the current directory's
    // cluster; and the rest of the entry, reserved bytes and cached_drive,
    // which a substitution's copy of its source's whole entry brings along
    // and its removal leaves. One path text may differ from the fresh
    // machine's: that of a local drive's current directory which DOS's
    // change of directory moved during the run. Every attach checks its
    // target by changing directory to it, so a run ended before the change
    // back leaves the drive there in whatever order the tool writes; that is
    // the user's directory now, harmless where no join point covers it (see
    // above), and the undo leaves it where the run ended. The undo, like the
    // run, changes nothing outside the tables.
    std::string undo_faults(const DosMachine& cut) const {
        DosMachine undone = cut;
        std::string broken;
        for (CdsFlag flag : {CDS_JOIN, CDS_SUBST}) {
            for (int drive = 0; drive < cut.last_drive(); ++drive) {
                if ((owned_fields(cut, drive).flags & flag) == 0)
                    continue;
                std::string tool = flag == CDS_JOIN ? "graftdrv" : "aliasdrv";
                std::string command = tool + " " + letter(drive) + " /d";
                ComRun run = run_com_program(undone, read_program(tool),
                                             command_tail({letter(drive), "/d"}));
                if (!run.fault.empty() || run.status != 0)
                    broken += command + " exits " + std::to_string(run.status) + " [" + run.output +
                              "]" + (run.fault.empty() ? "" : " " + run.fault) + "\n";
            }
        }
        const DosMachine fresh{setup_options()};
        for (int drive = 0; drive < cut.last_drive(); ++drive) {
            OwnedFields expected = owned_fields(fresh, drive);
            OwnedFields moved = owned_fields(cut, drive);
            if (directory_dos_may_store(setup, moved, owned_fields(setup, drive)) &&
                moved.same_but_path(expected))
                expected.path = moved.path;
            OwnedFields now = owned_fields(undone, drive);
            if (!(now == expected))
                broken += "after the undo " + letter(drive) + " " + describe(now) +
                          ", a fresh machine's " + describe(expected) + "\n";
        }
        if (join_count_of(undone) != join_count_of(fresh))
            broken += "after the undo join_count " + std::to_string(join_count_of(undone)) + "\n";
        std::string outside = changes_outside_tables(undone, cut);
        return outside.empty() ? broken : broken + "after the undo " + outside;
    }

    const DosMachine& setup;
    const DosMachine& whole;
};

DosMachine setup_machine(const std::vector<std::string>& steps) {
    DosMachine machine;
    for (const std::string& step : steps)
        apply_setup(machine, step);
    return machine;
}

// Each state breaks the rules as a run ended would, after a run that changed
// nothing; DOS's own changes of directory outside join points break none.
TEST(RulesAfterAnEnd, NameWhatBreaks) {
    struct Case {
        std::vector<std::string> steps;
        std::string broken;
    };
    // clang-format off
    const Case cases[] = {
        {{"cd C:\\DATA"}, ""},
        {{"cd E:\\SUB", "cd C:"}, ""},
        {{"cd D:"}, "the current drive changed\n"},
        {{"cd C:\\FLOPPY\\DOCS"}, "C:'s directory C:\\FLOPPY\\DOCS within the join point of A:\n"},
        {{"poke E flags 0x0000"},
         "E: half-written: [C:\\DOS] flags 0000 root_offset 6 dpb 0100:0142, before [C:\\DOS] flags 5000 root_offset 6 dpb 0100:0142, after [C:\\DOS] flags 5000 root_offset 6 dpb 0100:0142\n"
         "after the undo E: [C:\\DOS] flags 0000 root_offset 6 dpb 0100:0142, a fresh machine's [E:\\] flags 0000 root_offset 2 dpb 0000:0000\n"},
        {{"poke join_count 0"},
         "join_count 0 with 1 JOIN entries\n"
         "graftdrv A: /d exits 1 [ERROR: number of joined drive is 0?]\n"
         "after the undo A: [C:\\FLOPPY] flags 6000 root_offset 2 dpb 0100:0100, a fresh machine's [A:\\] flags 4000 root_offset 2 dpb 0100:0100\n"},
        {{"poke 3000:0000 01"}, "byte 30000h changed outside the tables\n"},
    };
    // clang-format on
    const DosMachine setup = setup_machine(setup_steps);
    const RulesAfterAnEnd rules(setup, setup);
    for (const Case& c : cases) {
        DosMachine cut = setup;
        for (const std::string& step : c.steps)
            apply_setup(cut, step);
        EXPECT_EQ(rules.broken(cut), c.broken) << c.steps.at(0);
    }
}

class InterruptedRun : public testing::TestWithParam<InterruptedCommand> {
  protected:
    void SetUp() override {
        setup = setup_machine(setup_steps);
        program = read_program(GetParam().tool);
        ASSERT_FALSE(program.empty()) << "no .COM program for " << GetParam().tool;
        tail = command_tail(GetParam().arguments);
    }

    DosMachine setup;
    std::vector<uint8_t> program;
    std::string tail;
};

// Ended at each call N of its run, from the first to the exit, on a fresh copy
// of the set-up machine.
TEST_P(InterruptedRun, LeavesTablesConsistentAndUndoable) {
    const InterruptedCommand& command = GetParam();
    DosMachine whole = setup;
    ComRun uncut = run_com_program(whole, program, tail);
    ASSERT_EQ(uncut.fault, "");
    EXPECT_EQ(uncut.status, command.status) << command.name << ": " << uncut.output;
    ASSERT_FALSE(uncut.ended_at_dos_call);
    const RulesAfterAnEnd rules(setup, whole);
    EXPECT_EQ(rules.broken(whole), "") << command.name << " run whole";

    for (unsigned call = 1; call <= uncut.dos_calls; ++call) {
        DosMachine cut = setup;
        ComRun ended = run_com_program(cut, program, tail, {}, com_block_paragraphs, call);
        ASSERT_EQ(ended.fault, "") << command.name << " ended at call " << call;
        ASSERT_TRUE(ended.ended_at_dos_call);
        EXPECT_EQ(rules.broken(cut), "")
            << command.name << " ended at call " << call << " of " << uncut.dos_calls;
    }
}

std::string command_name(const testing::TestParamInfo<InterruptedCommand>& info) {
    return info.param.name;
}

INSTANTIATE_TEST_SUITE_P(Commands, InterruptedRun, testing::ValuesIn(commands), command_name);
} // namespace
