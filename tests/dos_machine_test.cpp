// The simulated DOS: changes of directory as DOS makes them, on plain,
// joined and substituted drives, and the state file that keeps a machine.
#include "core/drive_tables.h"
#include "machine_setup.h"
#include "simulator/dosmachine/machine_file.h"
#include "tests/case_names.h"

#include <gtest/gtest.h>

namespace {
std::string stored_path(const DosMachine& machine, char drive) {
    return machine.cds_path(*machine.cds(drive - 'A'));
}

std::string current_directory(const DosMachine& machine) {
    std::string directory;
    EXPECT_TRUE(machine.current_directory(0, directory));
    return directory;
}

struct ChangeDirectory {
    std::vector<std::string> setup;
    std::string path;
    char drive; // whose CDS path changes, or 0 when the change fails
    std::string stored;
    unsigned cluster = 0; // the one DOS caches for the directory
};

class ChangeDirectoryTest : public testing::TestWithParam<ChangeDirectory> {};

std::string change_name(const testing::TestParamInfo<ChangeDirectory>& info) {
    std::string description;
    for (const std::string& step : info.param.setup)
        description += step + " ";
    return indexed_case_name(info.index, description + "cd " + info.param.path);
}

TEST_P(ChangeDirectoryTest, StoresTheFullFormOfOneDrive) {
    const ChangeDirectory& change = GetParam();
    DosMachine machine;
    for (const std::string& step : change.setup)
        apply_setup(machine, step);
    DosMachine expected = machine;
    if (change.drive != 0)
        apply_change(expected, directory(change.drive, change.stored, change.cluster));

    EXPECT_EQ(machine.change_directory(change.path), change.drive != 0);
    EXPECT_EQ(describe_differences(expected, machine), "");
}

INSTANTIATE_TEST_SUITE_P(
    Paths, ChangeDirectoryTest,
    testing::Values(
        ChangeDirectory{{}, "c:\\dos\\sub", 'C', "C:\\DOS\\SUB", 3},
        ChangeDirectory{{}, "/dos/./sub/", 'C', "C:\\DOS\\SUB", 3},
        ChangeDirectory{{"cd C:\\DOS"}, "sub", 'C', "C:\\DOS\\SUB", 3},
        ChangeDirectory{{"cd C:\\DOS"}, "..", 'C', "C:\\", 0},
        ChangeDirectory{{"cd D:\\BIN"}, "d:..", 'D', "D:\\", 0},
        ChangeDirectory{{"cd C:\\DOS", "cd D:"}, "c:sub", 'C', "C:\\DOS\\SUB", 3},
        ChangeDirectory{{"cd D:"}, "\\bin", 'D', "D:\\BIN", 2},
        ChangeDirectory{{}, "c:\\..", 0, ""}, ChangeDirectory{{}, "c:\\nothere", 0, ""},
        ChangeDirectory{{}, "c:\\dos\\sub\\x", 0, ""}, ChangeDirectory{{}, "c:\\dosdosdos", 0, ""},
        ChangeDirectory{{}, "c:\\do?", 0, ""},
        ChangeDirectory{{}, "e:\\", 0, ""}, // present but not a valid drive
        ChangeDirectory{{}, "f:\\", 0, ""}, // beyond LASTDRIVE
        ChangeDirectory{{}, "1:\\", 0, ""},
        // Through a join point onto the joined drive, which its own letter no
        // longer reaches; the cluster is the joined drive's.
        ChangeDirectory{
            {"run graftdrv a: c:\\floppy"}, "c:\\floppy\\docs", 'C', "C:\\FLOPPY\\DOCS", 2},
        ChangeDirectory{{"run graftdrv a: c:\\floppy"}, "a:\\docs", 0, ""},
        ChangeDirectory{{"run graftdrv a: c:\\floppy"}, "c:\\floppy\\dos", 0, ""},
        // A substituted drive stores the real path and its cluster.
        ChangeDirectory{{"run aliasdrv e: c:\\dos"}, "e:\\sub", 'E', "C:\\DOS\\SUB", 3},
        ChangeDirectory{{"run aliasdrv e: c:\\dos", "cd E:\\SUB"}, "e:..", 'E', "C:\\DOS", 2},
        ChangeDirectory{{"run aliasdrv e: c:\\dos"}, "e:\\..", 0, ""},
        ChangeDirectory{{"run aliasdrv e: c:\\"}, "e:\\data", 'E', "C:\\DATA", 5}),
    change_name);

// DOS trusts start_cluster: a relative path at or below the current directory
// is looked up from the cached directory, whatever the stored path says. So
// an entry whose path was set back to the root but whose cluster was kept
// still leads into the old directory.
TEST(DosMachine, RelativePathsStartFromTheCachedCluster) {
    using Names = std::vector<std::string>;
    DosMachine machine;
    apply_setup(machine, "mkdir A:\\DOCS\\LETTERS");
    apply_setup(machine, "cd A:\\DOCS");
    apply_setup(machine, "cd C:");
    apply_change(machine, path('A', "A:\\"));

    EXPECT_EQ(machine.list_directory("A:"), Names{"LETTERS"});
    EXPECT_EQ(machine.list_directory("A:."), Names{"LETTERS"});
    EXPECT_EQ(machine.list_directory("A:\\"), Names{"DOCS"}); // a path from the root goes by name
    EXPECT_FALSE(machine.list_directory("A:DOCS"));           // A:\DOCS\DOCS
    EXPECT_FALSE(machine.list_directory("A:.."));             // above the root by name

    // The stored name is DOS's full form of the text; the cluster the one found.
    DosMachine expected = machine;
    apply_change(expected, directory('A', "A:\\LETTERS", 3));
    EXPECT_TRUE(machine.change_directory("a:letters"));
    EXPECT_EQ(describe_differences(expected, machine), "");

    // FFFFh, or a cluster no directory has, sends the lookup by name again.
    for (unsigned cluster : {0xFFFFu, 0x1234u}) {
        apply_change(machine, directory('A', "A:\\", cluster));
        EXPECT_EQ(machine.list_directory("A:"), Names{"DOCS"}) << cluster;
    }
}

TEST(DosMachine, CurrentDirectoryIsThePathBehindTheRoot) {
    DosMachine machine;
    EXPECT_EQ(current_directory(machine), "");
    apply_setup(machine, "cd C:\\DOS\\SUB");
    EXPECT_EQ(current_directory(machine), "DOS\\SUB");
    apply_setup(machine, "run aliasdrv e: c:\\dos");
    apply_setup(machine, "cd E:\\SUB");
    EXPECT_EQ(current_directory(machine), "SUB");
    EXPECT_EQ(stored_path(machine, 'E'), "C:\\DOS\\SUB");
    apply_setup(machine, "run aliasdrv e: /d");
    std::string directory;
    EXPECT_FALSE(machine.current_directory(0, directory)); // E: is no drive any more
}

// A stored path whose root lacks the drive's colon, as a damaged table can
// hold, leads nowhere; found by fuzzing raw tables.
TEST(DosMachine, StoredRootWithoutColonLeadsNowhere) {
    DosMachine machine;
    CdsEntry entry = *machine.entry(2);
    entry.path[1] = '\\';
    entry.path[2] = '\0';
    machine.put_entry(2, entry);
    EXPECT_FALSE(machine.resolve("C:\\DOS"));
    EXPECT_FALSE(machine.change_directory("C:"));
}

TEST(DosMachine, ListsThroughJoinsAndSubstitutions) {
    using Names = std::vector<std::string>;
    DosMachine machine;
    EXPECT_EQ(machine.list_directory("c:\\"), (Names{"DATA", "DOS", "FLOPPY"}));
    EXPECT_EQ(machine.list_directory("C:\\FLOPPY"), Names{});
    apply_setup(machine, "run graftdrv a: c:\\floppy");
    EXPECT_EQ(machine.list_directory("C:\\FLOPPY"), Names{"DOCS"});
    EXPECT_FALSE(machine.list_directory("A:\\"));
    apply_setup(machine, "run aliasdrv e: c:\\dos");
    EXPECT_EQ(machine.list_directory("E:\\"), Names{"SUB"});
    apply_setup(machine, "run graftdrv a: /d");
    EXPECT_EQ(machine.list_directory("C:\\FLOPPY"), Names{});
    EXPECT_EQ(machine.list_directory("A:\\"), Names{"DOCS"});
}

TEST(DosMachine, MakesDirectoriesWhereAPathLeads) {
    DosMachine machine;
    apply_setup(machine, "run graftdrv a: c:\\floppy");
    EXPECT_TRUE(machine.make_directory("c:\\floppy\\docs\\new"));
    EXPECT_TRUE(machine.directories[0].contains("DOCS\\NEW"));
    // A new directory takes the next cluster number; the others keep theirs.
    EXPECT_EQ(machine.directories[0].cluster_of("DOCS\\NEW"), 3);
    EXPECT_EQ(machine.directories[0].cluster_of("DOCS"), 2);
    EXPECT_FALSE(machine.make_directory("c:\\floppy\\docs\\new"));
    EXPECT_FALSE(machine.make_directory("c:\\nothere\\new"));
    EXPECT_FALSE(machine.make_directory("c:\\bad*name"));
}

TEST(MachineFile, KeepsAWholeMachine) {
    DosMachine machine{MachineOptions{8, 6, 7, 22, Kernel::freedos}};
    apply_setup(machine, "run aliasdrv e: c:\\dos");
    apply_setup(machine, "mkdir D:\\BIN\\TOOLS");
    apply_setup(machine, "cd D:\\BIN");
    apply_setup(machine, "notready B abort");
    std::optional<DosMachine> loaded = parse_machine(serialise_machine(machine));
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->memory, machine.memory);
    EXPECT_EQ(loaded->directories, machine.directories);
    EXPECT_EQ(loaded->current_drive, 3);
    EXPECT_EQ(loaded->dos_version, 6);
    EXPECT_EQ(loaded->dos_minor_version, 22);
    EXPECT_EQ(loaded->oem_number, DosMachine::oem_freedos);
    EXPECT_EQ(loaded->kernel, Kernel::freedos);
    EXPECT_EQ(describe_differences(machine, *loaded), ""); // the medium of every drive too
}

TEST(MachineFile, RefusesDamagedBytes) {
    std::string bytes = serialise_machine(DosMachine{});
    EXPECT_FALSE(parse_machine(""));
    EXPECT_FALSE(parse_machine(bytes.substr(0, bytes.size() - 1)));
    EXPECT_FALSE(parse_machine(bytes + "x"));
    for (size_t at : {size_t{0}, size_t{30}, bytes.size() / 2, bytes.size() - 1}) {
        std::string damaged = bytes;
        damaged[at] = static_cast<char>(damaged[at] ^ 0x40);
        EXPECT_FALSE(parse_machine(damaged)) << at;
    }
}
} // namespace
