#include "tool_cases.h"
#include "tests/oracle/tool_output.h"

using oracle::join_usage;
using oracle::subst_usage;

namespace {
const std::string join_a_floppy = "run graftdrv a: c:\\floppy";
const std::string subst_e_dos = "run aliasdrv e: c:\\dos";
const std::string long_name = "c:\\" + std::string(63, 'x'); // 66 characters
// D: as a redirected drive: a network entry without a DPB.
const std::vector<std::string> network_d = {"poke D flags 0xC080", "poke D dpb 0000:0000"};

// Changes of directory as DOS makes them, with the clusters of the default
// directories: A:\DOCS 2; C:\DOS 2, C:\DOS\SUB 3, C:\FLOPPY 4, C:\DATA 5;
// D:\BIN 2; every root 0.
// Every attach ends by changing back to the saved directory, C:\ here, which
// caches the root's cluster in C:'s entry; DOS leaves a longer path's tail
// behind the terminator.
const TableChange c_at_floppy = directory('C', "C:\\FLOPPY", 4);
const TableChange c_at_root = directory('C', "C:\\", 0);
const TableChange d_at_bin = directory('D', "D:\\BIN", 2);
// D: is not current: an attach puts its directory back, here its root.
const TableChange d_at_root = directory('D', "D:\\", 0);
// D:'s whole path field after a change from D:\BIN\SUB to D:\BIN.
const std::string d_bin_over_sub("D:\\BIN\0SUB", 10);
// D:'s whole path field after a change from D:\BIN\DOCS to D:\X.
const std::string d_x_over_bin_docs("D:\\X\0N\\DOCS", 11);
// What a successful join of A: to C:\FLOPPY writes.
const std::vector<TableChange> joined_a_floppy = {
    c_at_floppy, join_count(1), path('A', "C:\\FLOPPY"), flags('A', 0x6000), c_at_root};
// What unjoining A: writes after that join.
const std::vector<TableChange> unjoined_a = {join_count(0), path('A', "A:\\"), flags('A', 0x4000)};
// What substituting E: for C:\DOS writes, C: being the current drive at its root:
// the copy brings C:'s cached cluster of C:\DOS along, and the entry names no
// cached drive.
const std::vector<TableChange> substed_e_dos = {
    directory('C', "C:\\DOS", 2), copy_entry('C', 'E'), c_at_root,
    flags('E', 0x5000),           root_offset('E', 6),  cached_drive('E', 0xFF)};
// A join of A: to C:\FLOPPY on FreeDOS, which its kernel cannot serve, made by
// other software.
const std::vector<std::string> freedos_join_a_floppy = {
    "reset --kernel freedos", "poke A path C:\\FLOPPY", "poke A flags 0x6000", "poke join_count 1"};
// MS-DOS 5's critical error for a drive with no medium, as COMMAND.COM
// prompts for it, and the answer typed.
std::string not_ready(char drive, char answer) {
    return std::string("\nNot ready reading drive ") + drive + "\nAbort, Retry, Fail?" + answer + "\n";
}
} // namespace

// One row per case: name, set-up, tool, arguments, output, status, table changes.
// clang-format off
const std::vector<ToolCase> tool_cases = {
    // The front end, through the join tool.
    {"join_list_empty", {}, "graftdrv", {}, "", 0, {}},
    {"join_list_ignores_dos_version", {join_a_floppy, "dos 4"}, "graftdrv", {}, "A: => C:\\FLOPPY\n", 0, {}},
    // "/?" anywhere asks for the usage text.
    {"join_help", {}, "graftdrv", {"/?"}, join_usage, 0, {}},
    {"join_help_after_a_drive", {"dos 4"}, "graftdrv", {"a:", "/?"}, join_usage, 0, {}},
    {"join_help_among_three", {}, "graftdrv", {"a:", "/d", "/?"}, join_usage, 0, {}},
    {"subst_help_as_directory", {}, "aliasdrv", {"e:", "/?"}, subst_usage, 0, {}},
    {"join_usage_one_argument", {}, "graftdrv", {"a:"}, join_usage, 1, {}},
    {"join_usage_switch_alone", {}, "graftdrv", {"/d"}, join_usage, 1, {}},
    {"join_usage_three_arguments", {}, "graftdrv", {"a:", "c:\\floppy", "x"}, join_usage, 1, {}},
    {"join_needs_dos_5", {"dos 4"}, "graftdrv", {"a:", "c:\\floppy"}, "This program requires DOS-5.\n", 1, {}},
    {"unjoin_needs_dos_5", {join_a_floppy, "dos 4"}, "graftdrv", {"a:", "/d"}, "This program requires DOS-5.\n", 1, {}},
    // DOS 3.30 keeps 81-byte CDS entries; before 3.1 the List of Lists holds no array where the listing looks.
    {"join_list_on_dos_3", {"reset --dos 3", "poke A path C:\\FLOPPY", "poke A flags 0x6000", "poke join_count 1"}, "graftdrv", {}, "A: => C:\\FLOPPY\n", 0, {}},
    {"subst_list_on_dos_3", {"reset --dos 3", "poke D path C:\\DOS", "poke D flags 0x5000", "poke D root_offset 6"}, "aliasdrv", {}, "D: => C:\\DOS\n", 0, {}},
    {"join_list_needs_dos_3_1", {"reset --dos 3.0"}, "graftdrv", {}, "This program requires DOS-5.\n", 1, {}},
    {"subst_list_needs_dos_3_1", {"reset --dos 2"}, "aliasdrv", {}, "This program requires DOS-5.\n", 1, {}},

    // The command line: both builds split the one command tail as the DOS startup does.
    {"join_empty_argument_is_none", {join_a_floppy}, "graftdrv", {""}, "A: => C:\\FLOPPY\n", 0, {}},
    {"join_empty_arguments_between", {}, "graftdrv", {"", "a:", "", "c:\\floppy", ""}, "", 0, joined_a_floppy},
    {"join_tab_separates", {}, "graftdrv", {"a:\tc:\\floppy"}, "", 0, joined_a_floppy},
    {"join_runs_of_blanks_and_tabs", {}, "graftdrv", {"  a: \t ", "\t\tc:\\floppy  "}, "", 0, joined_a_floppy},
    {"join_tab_inside_directory_makes_three", {}, "graftdrv", {"a:", "c:\\floppy\tx"}, join_usage, 1, {}},
    {"join_tail_of_126_characters", {}, "graftdrv", {std::string(113, ' ') + "a:", "c:\\floppy"}, "", 0, joined_a_floppy},
    // A drive argument is one character, with or without its colon.
    {"join_drive_argument_of_a_word", {}, "graftdrv", {"bin", "c:\\floppy"}, join_usage, 1, {}},
    {"join_drive_argument_with_a_path", {}, "graftdrv", {"b:\\docs", "c:\\floppy"}, join_usage, 1, {}},
    {"unjoin_drive_argument_of_two_letters", {join_a_floppy}, "graftdrv", {"ab:", "/d"}, join_usage, 1, {}},
    {"unjoin_switch_as_drive", {}, "graftdrv", {"/d", "/d"}, join_usage, 1, {}},
    {"subst_drive_argument_of_a_word", {}, "aliasdrv", {"data", "c:\\data"}, subst_usage, 1, {}},
    {"unsubst_drive_argument_without_its_colon", {subst_e_dos}, "aliasdrv", {"/d", "e:x"}, subst_usage, 1, {}},
    {"join_nul_ends_the_command_line", {}, "graftdrv", {std::string("a:\0c:\\floppy", 12)}, join_usage, 1, {}},
    {"unjoin_switch_behind_a_tab", {join_a_floppy}, "graftdrv", {"a:\t/d"}, "", 0, unjoined_a},
    {"subst_blanks_alone_list", {subst_e_dos}, "aliasdrv", {" \t ", "\t"}, "E: => C:\\DOS\n", 0, {}},

    // Joining.
    {"join", {}, "graftdrv", {"a:", "c:\\floppy"}, "", 0, joined_a_floppy},
    {"join_drive_without_colon", {}, "graftdrv", {"a", "C:\\FLOPPY\\"}, "", 0, joined_a_floppy},
    {"join_lists_drive", {join_a_floppy}, "graftdrv", {}, "A: => C:\\FLOPPY\n", 0, {}},
    {"join_target_on_other_drive_restores_its_directory", {}, "graftdrv", {"b:", "d:\\bin"}, "", 0, {d_at_bin, join_count(1), path('B', "D:\\BIN"), flags('B', 0x6000), d_at_root, c_at_root}},
    // D: was left inside a join point that is gone: an attach puts it at its root.
    {"join_target_drive_to_root_when_its_directory_is_gone", {"mkdir D:\\X", "run graftdrv a: d:\\bin", "cd D:\\BIN\\DOCS", "cd C:", "run graftdrv a: /d"}, "graftdrv", {"b:", "d:\\x"}, "", 0, {directory('D', "D:\\X", 3), join_count(1), path('B', d_x_over_bin_docs), flags('B', 0x6000), d_at_root}},
    {"join_refused_takes_current_drive_to_root_when_its_directory_is_gone", {join_a_floppy, "cd C:\\FLOPPY\\DOCS", "run graftdrv a: /d"}, "graftdrv", {"e:", "c:\\dos"}, "can't get drive [e:].\n", 1, {directory('C', "C:\\DOS", 2), c_at_root}},
    {"join_one_letter_after_colon", {"mkdir C:\\X"}, "graftdrv", {"a:", "c:x"}, "", 0, {directory('C', "C:\\X", 6), join_count(1), path('A', "C:\\X"), flags('A', 0x6000), c_at_root}},
    {"join_forgets_cached_cluster", {"cd A:\\DOCS", "cd C:"}, "graftdrv", {"a:", "c:\\floppy"}, "", 0, {c_at_floppy, join_count(1), path('A', "C:\\FLOPPY"), flags('A', 0x6000), start_cluster('A', 0xFFFF), c_at_root}},
    {"join_relative_target_on_current_drive", {"cd C:\\DOS"}, "graftdrv", {"a:", "c:sub"}, "", 0, {directory('C', "C:\\DOS\\SUB", 3), join_count(1), path('A', "C:\\DOS\\SUB"), flags('A', 0x6000), directory('C', "C:\\DOS", 2)}},
    {"join_same_drive", {}, "graftdrv", {"a:", "A:\\X"}, "can't join to same drive.\n", 1, {directory('A', "A:\\", 0), c_at_root}},
    {"join_current_drive_echoes_as_typed", {}, "graftdrv", {"c:", "d:\\bin"}, "drive [c:] is current drive!\n", 1, {d_at_root, c_at_root}},
    {"join_missing_target", {}, "graftdrv", {"a:", "c:\\nothere\\"}, "can't get target directory [c:\\nothere].\n", 1, {c_at_root}},
    {"join_relative_target", {}, "graftdrv", {"a:", "floppy"}, "can't get target directory [floppy].\n", 1, {c_at_root}},
    {"join_target_without_drive", {}, "graftdrv", {"a:", "\\floppy"}, "can't get target directory [\\floppy].\n", 1, {c_at_root}},
    {"join_to_root", {}, "graftdrv", {"a:", "c:\\"}, "can't join to root directry.\n", 1, {c_at_root}},
    {"join_to_bare_drive", {}, "graftdrv", {"a:", "c:"}, "can't join to root directry.\n", 1, {c_at_root}},
    {"join_to_root_restores_target_drive", {"cd D:\\BIN", "cd C:"}, "graftdrv", {"a:", "d:\\"}, "can't join to root directry.\n", 1, {c_at_root}},
    {"join_to_root_stored_by_dos", {"cd D:\\BIN", "cd C:"}, "graftdrv", {"a:", "d:\\bin\\.."}, "can't join to root directry.\n", 1, {c_at_root}},
    {"join_drive_beyond_last", {}, "graftdrv", {"q:", "c:\\floppy"}, "can't get drive [q:].\n", 1, {c_at_floppy, c_at_root}},
    {"join_drive_without_dpb", {}, "graftdrv", {"e:", "c:\\floppy"}, "can't get drive [e:].\n", 1, {c_at_floppy, c_at_root}},
    {"join_physical_drive_without_dpb", {"reset --dpbs 2"}, "graftdrv", {"d:", "c:\\floppy"}, "can't get drive [d:].\n", 1, {c_at_floppy, c_at_root}},
    {"join_network_drive", {"poke B flags 0xC000"}, "graftdrv", {"b:", "c:\\floppy"}, "can't get drive [b:].\n", 1, {c_at_floppy, c_at_root}},
    {"join_non_letter_drive", {}, "graftdrv", {"1:", "c:\\floppy"}, "can't get drive [1:].\n", 1, {c_at_floppy, c_at_root}},
    {"join_already_joined", {join_a_floppy}, "graftdrv", {"a:", "c:\\dos"}, "drive [a:] is already joined.\n", 1, {directory('C', "C:\\DOS", 2), c_at_root}},
    // The join point is the target too, but the drive's own check comes first.
    {"join_again_to_its_join_point", {join_a_floppy}, "graftdrv", {"a:", "c:\\floppy"}, "drive [a:] is already joined.\n", 1, {directory('C', "C:\\FLOPPY", 0), c_at_root}},
    {"join_into_joined_drive", {join_a_floppy}, "graftdrv", {"b:", "a:\\docs"}, "can't get target directory [a:\\docs].\n", 1, {}},
    {"join_to_join_point", {join_a_floppy}, "graftdrv", {"b:", "c:\\floppy"}, "can't join to joined drive [c:\\floppy].\n", 1, {directory('C', "C:\\FLOPPY", 0), c_at_root}},
    // A target typed in full within a join point is judged by its text, with no change of directory.
    {"join_below_join_point", {join_a_floppy}, "graftdrv", {"b:", "c:\\floppy\\docs"}, "can't join to joined drive [c:\\floppy\\docs].\n", 1, {}},
    {"join_above_join_point", {"run graftdrv b: c:\\dos\\sub"}, "graftdrv", {"a:", "c:\\dos"}, "can't join to joined drive [c:\\dos].\n", 1, {directory('C', "C:\\DOS", 2), c_at_root}},
    // A substitution may lead onto a joined drive, which the join would then contain.
    {"join_to_joined_drive_through_substitution", {"mkdir A:\\DOCS\\X", "run aliasdrv e: a:\\docs", "run graftdrv a: d:\\bin"}, "graftdrv", {"d:", "e:\\x"}, "can't join to joined drive [e:\\x].\n", 1, {directory('E', "A:\\DOCS\\X", 3), directory('E', "A:\\DOCS", 2)}},
    // A join must not move a drive's current directory onto another drive.
    {"join_to_current_directory", {"cd C:\\DOS"}, "graftdrv", {"a:", "c:\\dos"}, "can't join to current directory [c:\\dos].\n", 1, {}},
    {"join_above_current_directory", {"cd C:\\DOS\\SUB"}, "graftdrv", {"a:", "c:\\dos"}, "can't join to current directory [c:\\dos].\n", 1, {}},
    {"join_to_current_directory_of_other_drive", {"cd D:\\BIN", "cd C:"}, "graftdrv", {"a:", "d:\\bin\\"}, "can't join to current directory [d:\\bin].\n", 1, {c_at_root}},
    {"join_to_substituted_directory", {subst_e_dos}, "graftdrv", {"a:", "c:\\dos"}, "can't join to current directory [c:\\dos].\n", 1, {directory('C', "C:\\DOS", 2), c_at_root}},
    // A network entry's path is its redirector's, no current directory here.
    {"join_beside_network_entry_within", {subst_e_dos, "poke E flags 0xC080"}, "graftdrv", {"a:", "c:\\dos"}, "", 0, {directory('C', "C:\\DOS", 2), join_count(1), path('A', "C:\\DOS"), flags('A', 0x6000), c_at_root}},
    {"join_target_on_network_drive", network_d, "graftdrv", {"a:", "d:\\bin"}, "can't get target directory [d:\\bin].\n", 1, {path('D', "D:\\BIN"), path('D', "D:\\"), c_at_root}},
    // A network target, but the drive was already joined, which is checked first.
    {"join_joined_drive_to_network_drive", {join_a_floppy, network_d[0], network_d[1]}, "graftdrv", {"a:", "d:\\bin"}, "drive [a:] is already joined.\n", 1, {path('D', "D:\\BIN"), path('D', "D:\\"), c_at_root}},
    {"join_beside_join_point", {"mkdir C:\\FLOPPY2", join_a_floppy}, "graftdrv", {"b:", "c:\\floppy2"}, "", 0, {directory('C', "C:\\FLOPPY2", 6), join_count(2), path('B', "C:\\FLOPPY2"), flags('B', 0x6000), c_at_root}},
    {"join_into_itself_through_substitution", {"mkdir A:\\DOCS\\X", "run aliasdrv e: a:\\docs"}, "graftdrv", {"a:", "e:\\x"}, "can't join to same drive.\n", 1, {directory('E', "A:\\DOCS\\X", 3), directory('E', "A:\\DOCS", 2)}},
    {"join_from_substed_drive", {subst_e_dos}, "graftdrv", {"e:", "d:\\bin"}, "can't join from substed drive [e:].\n", 1, {d_at_bin, d_at_root}},
    {"join_target_67_characters_is_normalised", {}, "graftdrv", {"a:", long_name + "\\"}, "can't get target directory [" + long_name + "].\n", 1, {c_at_root}},
    {"join_target_68_characters_is_kept", {}, "graftdrv", {"a:", long_name + "\\\\"}, "can't get target directory [" + long_name + "\\\\].\n", 1, {c_at_root}},
    // FreeDOS (OEM FDh) keeps a join made by other software in the same table, and the listing reads it alike.
    {"join_lists_drive_on_freedos", freedos_join_a_floppy, "graftdrv", {}, "A: => C:\\FLOPPY\n", 0, {}},
    // The saved directory's function 47h meets the current drive's critical error; after a Retry the join goes on.
    // FreeDOS cannot serve a join: refused before any change of directory into the target, which there would rewrite an existing join's entry; only the saved directories are restored.
    {"join_refused_on_freedos", {"reset --kernel freedos"}, "graftdrv", {"b:", "d:\\bin"}, "can't join on FreeDOS.\n", 1, {d_at_root, c_at_root}},
    {"join_to_join_point_refused_on_freedos", freedos_join_a_floppy, "graftdrv", {"b:", "c:\\floppy"}, "can't join on FreeDOS.\n", 1, {c_at_root}},
    {"unjoin_on_freedos", freedos_join_a_floppy, "graftdrv", {"a:", "/d"}, "", 0, unjoined_a},
    {"join_after_retry_on_current_drive", {"notready C retry"}, "graftdrv", {"a:", "c:\\floppy"}, not_ready('C', 'r'), 0, {medium_inserted('C'), c_at_floppy, join_count(1), path('A', "C:\\FLOPPY"), flags('A', 0x6000), c_at_root}},

    // Unjoining.
    {"unjoin", {join_a_floppy}, "graftdrv", {"a:", "/d"}, "", 0, unjoined_a},
    {"unjoin_switch_first", {join_a_floppy}, "graftdrv", {"/d", "a:"}, "", 0, unjoined_a},
    {"unjoin_upper_switch", {join_a_floppy}, "graftdrv", {"a", "-D"}, "", 0, unjoined_a},
    {"unjoin_long_switch", {join_a_floppy}, "graftdrv", {"-delete", "A:"}, "", 0, unjoined_a},
    // A join by another program may have left the cluster of the directory before it.
    {"unjoin_forgets_cached_cluster", {join_a_floppy, "poke A start_cluster 2"}, "graftdrv", {"a:", "/d"}, "", 0, {join_count(0), path('A', "A:\\"), flags('A', 0x4000), start_cluster('A', 0xFFFF)}},
    // DOS's cached clusters at or below the join point were the joined drive's.
    // Other software may have substituted a drive within the join point: E: here, and B: a network entry.
    {"unjoin_forgets_clusters_cached_within_join_point", {join_a_floppy, "run aliasdrv e: c:\\dos", "poke E path C:\\FLOPPY\\DOCS", "poke E start_cluster 2", "poke B path C:\\FLOPPY\\DOCS", "poke B start_cluster 2", "poke B flags 0xC080", "cd D:\\BIN", "cd C:\\FLOPPY"}, "graftdrv", {"a:", "/d"}, "", 0, {join_count(0), path('A', "A:\\"), flags('A', 0x4000), start_cluster('C', 0xFFFF), start_cluster('E', 0xFFFF)}},
    {"unjoin_not_joined", {join_a_floppy}, "graftdrv", {"b:", "/d"}, "drive [b:] is not joined drive.\n", 1, {}},
    {"unjoin_beyond_last", {}, "graftdrv", {"q:", "/dx"}, "can't get drive [q:].\n", 1, {}},
    {"unjoin_with_count_zero", {join_a_floppy, "poke join_count 0"}, "graftdrv", {"a:", "/d"}, "ERROR: number of joined drive is 0?", 1, {}},

    // The subst tool.
    {"subst_usage", {}, "aliasdrv", {"e:"}, subst_usage, 1, {}},
    {"subst_needs_dos_5", {"dos 4"}, "aliasdrv", {"e:", "c:\\dos"}, "This program requires DOS-5.\n", 1, {}},
    {"subst_list_empty", {join_a_floppy}, "aliasdrv", {}, "", 0, {}},
    {"subst", {}, "aliasdrv", {"e:", "c:\\dos"}, "", 0, substed_e_dos},
    {"subst_trailing_backslash", {}, "aliasdrv", {"e:", "c:\\dos\\"}, "", 0, substed_e_dos},
    {"subst_drive_relative_source", {}, "aliasdrv", {"e:", "c:dos"}, "", 0, substed_e_dos},
    {"subst_source_with_dots", {}, "aliasdrv", {"e", "C:\\DOS\\..\\dos"}, "", 0, substed_e_dos},
    {"subst_root", {}, "aliasdrv", {"e:", "c:"}, "", 0, {c_at_root, copy_entry('C', 'E'), flags('E', 0x5000), cached_drive('E', 0xFF)}},
    {"subst_source_on_other_drive", {}, "aliasdrv", {"e:", "d:\\bin"}, "", 0, {d_at_bin, copy_entry('D', 'E'), flags('E', 0x5000), root_offset('E', 6), cached_drive('E', 0xFF), d_at_root, c_at_root}},
    {"subst_source_on_non_letter_drive", {}, "aliasdrv", {"e:", "1:\\x"}, "can't get source directory [1:\\x].\n", 1, {c_at_root}},
    {"subst_source_drive_keeps_its_directory", {"mkdir D:\\BIN\\SUB", "cd D:\\BIN\\SUB", "cd C:"}, "aliasdrv", {"e:", "d:\\bin"}, "", 0, {d_at_bin, copy_entry('D', 'E'), flags('E', 0x5000), root_offset('E', 6), cached_drive('E', 0xFF), directory('D', "D:\\BIN\\SUB", 3), c_at_root}},
    {"subst_one_letter_after_colon", {"mkdir C:\\X"}, "aliasdrv", {"e:", "c:x"}, "", 0, {directory('C', "C:\\X", 6), copy_entry('C', 'E'), c_at_root, flags('E', 0x5000), root_offset('E', 4), cached_drive('E', 0xFF)}},
    {"subst_source_on_substed_drive", {"reset --lastdrive F", subst_e_dos}, "aliasdrv", {"f:", "e:\\sub"}, "", 0, {directory('E', "C:\\DOS\\SUB", 3), copy_entry('E', 'F'), root_offset('F', 10), cached_drive('F', 0xFF), directory('E', "C:\\DOS", 2)}},
    {"subst_again_overwrites", {subst_e_dos}, "aliasdrv", {"e:", "d:\\bin"}, "", 0, {d_at_bin, copy_entry('D', 'E'), flags('E', 0x5000), root_offset('E', 6), cached_drive('E', 0xFF), d_at_root, c_at_root}},
    {"subst_lists_drive", {subst_e_dos}, "aliasdrv", {}, "E: => C:\\DOS\n", 0, {}},
    {"subst_lists_root", {"run aliasdrv e: c:\\"}, "aliasdrv", {}, "E: => C:\\\n", 0, {}},
    {"subst_lists_root_when_deeper", {subst_e_dos, "cd E:\\SUB"}, "aliasdrv", {}, "E: => C:\\DOS\n", 0, {}},
    {"subst_lists_path_shorter_than_root_offset", {subst_e_dos, "poke E root_offset 200"}, "aliasdrv", {}, "E: => C:\\DOS\n", 0, {}},
    {"subst_lists_nothing_of_root_offset_zero", {subst_e_dos, "poke E root_offset 0"}, "aliasdrv", {}, "E: => \n", 0, {}},
    {"subst_missing_source", {}, "aliasdrv", {"e:", "c:\\nothere"}, "can't get source directory [c:\\nothere].\n", 1, {c_at_root}},
    {"subst_source_without_drive", {}, "aliasdrv", {"e:", "dos"}, "can't get source directory [dos].\n", 1, {c_at_root}},
    {"subst_source_on_joined_drive", {join_a_floppy}, "aliasdrv", {"e:", "a:\\docs"}, "can't get source directory [a:\\docs].\n", 1, {}},
    {"subst_drive_beyond_last", {}, "aliasdrv", {"q:", "d:\\bin"}, "can't get destination drive [q:].\nmake sure lastdrive in config.sys.\n", 1, {d_at_bin, d_at_root, c_at_root}},
    {"subst_source_on_network_drive", network_d, "aliasdrv", {"e:", "d:\\bin"}, "can't get source directory [d:\\bin].\n", 1, {path('D', "D:\\BIN"), path('D', "D:\\"), c_at_root}},
    {"subst_beyond_last_from_network_drive", network_d, "aliasdrv", {"q:", "d:\\bin"}, "can't get destination drive [q:].\nmake sure lastdrive in config.sys.\n", 1, {path('D', "D:\\BIN"), path('D', "D:\\"), c_at_root}},
    {"subst_to_network_drive", network_d, "aliasdrv", {"d:", "c:\\dos"}, "can't subst to network drive [d:].\n", 1, {directory('C', "C:\\DOS", 2), c_at_root}},
    {"subst_to_joined_drive", {join_a_floppy}, "aliasdrv", {"a:", "d:\\bin"}, "can't subst to joined drive [a:].\n", 1, {d_at_bin, d_at_root}},
    // A join hides the directory under its point: a source there is refused, typed in full by
    // its text with no change of directory, any other form by the path DOS stores.
    {"subst_source_at_join_point", {join_a_floppy}, "aliasdrv", {"e:", "c:\\floppy"}, "can't subst to joined drive [c:\\floppy].\n", 1, {}},
    {"subst_source_below_join_point", {join_a_floppy}, "aliasdrv", {"e:", "C:\\Floppy\\Docs\\"}, "can't subst to joined drive [C:\\Floppy\\Docs].\n", 1, {}},
    {"subst_source_missing_below_join_point", {join_a_floppy}, "aliasdrv", {"e:", "c:\\floppy\\none"}, "can't subst to joined drive [c:\\floppy\\none].\n", 1, {}},
    {"subst_source_relative_into_join_point", {join_a_floppy}, "aliasdrv", {"e:", "c:floppy"}, "can't subst to joined drive [c:floppy].\n", 1, {directory('C', "C:\\FLOPPY", 0), c_at_root}},
    {"subst_source_climbing_into_join_point", {join_a_floppy}, "aliasdrv", {"e:", "c:\\dos\\..\\floppy"}, "can't subst to joined drive [c:\\dos\\..\\floppy].\n", 1, {directory('C', "C:\\FLOPPY", 0), c_at_root}},
    {"subst_source_into_join_point_through_substitution", {"reset --lastdrive F", join_a_floppy, "run aliasdrv e: c:\\"}, "aliasdrv", {"f:", "e:\\floppy"}, "can't subst to joined drive [e:\\floppy].\n", 1, {directory('E', "C:\\FLOPPY", 0), directory('E', "C:\\", 0)}},
    // The drive's own refusals come first.
    {"subst_beyond_last_from_join_point", {join_a_floppy}, "aliasdrv", {"q:", "c:\\floppy"}, "can't get destination drive [q:].\nmake sure lastdrive in config.sys.\n", 1, {}},
    {"subst_joined_drive_to_join_point", {join_a_floppy}, "aliasdrv", {"a:", "c:\\floppy\\docs"}, "can't subst to joined drive [a:].\n", 1, {}},
    // Beside or above a join point, out of it again, or once the join is undone, it is allowed.
    {"subst_source_climbing_out_of_join_point", {join_a_floppy}, "aliasdrv", {"e:", "c:\\floppy\\..\\dos"}, "", 0, substed_e_dos},
    {"subst_source_above_join_point", {join_a_floppy}, "aliasdrv", {"e:", "c:\\"}, "", 0, {copy_entry('C', 'E'), flags('E', 0x5000), cached_drive('E', 0xFF)}},
    {"subst_source_beside_join_point", {"mkdir C:\\FLOPPY2", join_a_floppy}, "aliasdrv", {"e:", "c:\\floppy2"}, "", 0, {directory('C', "C:\\FLOPPY2", 6), copy_entry('C', 'E'), c_at_root, flags('E', 0x5000), root_offset('E', 10), cached_drive('E', 0xFF)}},
    {"subst_source_of_undone_join_point", {join_a_floppy, "run graftdrv a: /d"}, "aliasdrv", {"e:", "c:\\floppy"}, "", 0, {c_at_floppy, copy_entry('C', 'E'), c_at_root, flags('E', 0x5000), root_offset('E', 9), cached_drive('E', 0xFF)}},
    // B: has no medium: at a Retry it is in place and the command goes on; an Abort ends the run at that call, with DOS's status 0 and nothing written.
    {"subst_source_without_medium_retried", {"notready B retry"}, "aliasdrv", {"e:", "b:\\"}, not_ready('B', 'r'), 0, {medium_inserted('B'), directory('B', "B:\\", 0), copy_entry('B', 'E'), flags('E', 0x5000), cached_drive('E', 0xFF), c_at_root}},
    {"subst_source_without_medium_failed", {"notready B fail"}, "aliasdrv", {"e:", "b:\\"}, not_ready('B', 'f') + "can't get source directory [b:\\].\n", 1, {c_at_root}},
    {"join_target_without_medium_failed", {"notready B fail"}, "graftdrv", {"a:", "b:\\docs"}, not_ready('B', 'f') + "can't get target directory [b:\\docs].\n", 1, {c_at_root}},
    // On FreeDOS a change of directory into a join point would rewrite the joined entry: a source typed in full there is refused with none.
    {"subst_to_join_point_refused_on_freedos", freedos_join_a_floppy, "aliasdrv", {"e:", "c:\\floppy\\docs"}, "can't subst to joined drive [c:\\floppy\\docs].\n", 1, {c_at_root}},
    {"subst_source_without_medium_aborted", {"notready B abort"}, "aliasdrv", {"e:", "b:\\"}, not_ready('B', 'a'), 0, {}},

    // Removing a substitution.
    {"unsubst_short_dpb_chain", {subst_e_dos}, "aliasdrv", {"e:", "/d"}, "", 0, {path('E', "E:\\"), root_offset('E', 2), dpb_at('E', -1), flags('E', 0x0000), start_cluster('E', 0xFFFF)}},
    {"unsubst_long_dpb_chain", {"reset --dpbs 5", subst_e_dos}, "aliasdrv", {"/D", "e"}, "", 0, {path('E', "E:\\"), root_offset('E', 2), dpb_at('E', 4), flags('E', 0x4000), start_cluster('E', 0xFFFF)}},
    // Found by fuzzing: a DPB link at offset FFFFh reads its high byte from offset 0 of the same segment, as on the 8086; here it leads back to the chain's first block, and on to E:'s.
    {"unsubst_dpb_link_wrapping_in_its_segment", {"reset --dpbs 5", subst_e_dos, "poke first_dpb 3000:FFE6", "poke 3000:0000 01", "poke 3000:0002 01"}, "aliasdrv", {"e:", "/d"}, "", 0, {path('E', "E:\\"), root_offset('E', 2), dpb_at('E', 4), flags('E', 0x4000), start_cluster('E', 0xFFFF)}},
    // Each block names its drive: here the chain links C:'s block after D:'s.
    {"unsubst_dpb_chain_out_of_drive_order", {"poke 0100:0142 03", "poke 0100:0163 02", "run aliasdrv d: a:\\docs"}, "aliasdrv", {"d:", "/d"}, "", 0, {path('D', "D:\\"), root_offset('D', 2), dpb_at('D', 2), flags('D', 0x4000), start_cluster('D', 0xFFFF)}},
    // The last block links back to the first: no block names E:.
    {"unsubst_dpb_chain_that_loops", {subst_e_dos, "poke 0100:017C 00", "poke 0100:017D 01", "poke 0100:017E 00", "poke 0100:017F 01"}, "aliasdrv", {"e:", "/d"}, "", 0, {path('E', "E:\\"), root_offset('E', 2), dpb_at('E', -1), flags('E', 0x0000), start_cluster('E', 0xFFFF)}},
    // Found by fuzzing: a drive substituted for its own root, then removed.
    {"unsubst_drive_substed_onto_itself", {"run aliasdrv c c:"}, "aliasdrv", {"c", "/d"}, "", 0, {flags('C', 0x4000), start_cluster('C', 0xFFFF)}},
    {"unsubst_not_substed", {subst_e_dos}, "aliasdrv", {"b:", "/d"}, "drive [b:] is not substed drive.\n", 1, {}},
    {"unsubst_beyond_last", {}, "aliasdrv", {"q:", "/d"}, "can't get drive [q:].\n", 1, {}},
    {"unsubst_joined_drive", {join_a_floppy}, "aliasdrv", {"a:", "-d"}, "drive [a:] is not substed drive.\n", 1, {}},
};
// clang-format on
