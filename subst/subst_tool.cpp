#include "subst_tool.h"
#include "core/console.h"
#include "core/drive_listing.h"
#include "core/front_end.h"
#include "core/msdos_services.h"

namespace {
void print_subst_usage() {
    print_formatted("Aliasdrv is a subst command for HP Palmtop PC.  ver 1.00\n"
                    "\n"
                    "aliasdrv drive1: drive2:\\[path]\n"
                    "\tSubstiute the drive2:\\[path] for drive1.\n"
                    "\n"
                    "aliasdrv drive: /d\n"
                    "\tDeletes a substiuted drive.\n"
                    "\n"
                    "aliasdrv (with no parameter)\n"
                    "\tDisplay a list of current virtual substituted drives.\n"
                    "\n");
}

// The substituted directory: the first root_offset characters of the path.
void list_substed() {
    list_flagged_drives(CDS_SUBST, [](const CdsEntry& entry) {
        print_bounded(entry.path, entry.root_offset < cds_entry::path_size ? entry.root_offset
                                                                           : cds_entry::path_size);
        if (entry.root_offset == cds_entry::bare_root_offset)
            print_char('\\');
    });
}

// The checks of a substitution, in order; the first that fails reports and refuses.
ExitStatus subst_drive(const char* drive, const char* source, const char*) {
    // Some kernels rewrite a joined entry on a change of directory into its
    // join point: a source typed in full that lies there is judged by its
    // text, with no change of directory, and refused below.
    bool in_join_point = lies_in_join_point(source);
    if (!in_join_point && !enter_directory(source)) {
        print_formatted("can't get source directory [%s].\n", source);
        return exit_refused;
    }
    // The new entry is a copy of the source's.
    CdsEntry& entry = drive_entries.changed;
    if (!read_drive_entry(drive_index(source[0]), entry)) {
        print_formatted("can't get source directory [%s].\n", source);
        return exit_refused;
    }
    CdsEntry& replaced = drive_entries.beside;
    if (!read_drive_entry(drive_index(drive[0]), replaced)) {
        print_formatted("can't get destination drive [%s].\n"
                        "make sure lastdrive in config.sys.\n",
                        drive);
        return exit_refused;
    }
    if (replaced.flags & CDS_JOIN) {
        print_formatted("can't subst to joined drive [%s].\n", drive);
        return exit_refused;
    }
    // The checks below refuse substitutions that DOS could not serve; they
    // come after the ones above so that a command those refuse keeps its
    // message. A network drive's entry holds its redirector's data, which no
    // copy may share.
    if (entry.flags & CDS_NETWORK) {
        print_formatted("can't get source directory [%s].\n", source);
        return exit_refused;
    }
    if (replaced.flags & CDS_NETWORK) {
        print_formatted("can't subst to network drive [%s].\n", drive);
        return exit_refused;
    }
    // A join hides the directory under its point: a substitution there would
    // reach the hidden directory, or the joined drive under another letter.
    // Judged on the path DOS stored, whatever form the text had.
    if (in_join_point || lies_in_join_point(entry.path)) {
        print_formatted("can't subst to joined drive [%s].\n", source);
        return exit_refused;
    }
    // Its root is marked in the path DOS stored, which may differ from the
    // typed text.
    entry.flags |= CDS_SUBST;
    entry.root_offset = text_length_within(entry.path, cds_entry::path_size);
    if (is_bare_root(entry.path))
        entry.root_offset = cds_entry::bare_root_offset;
    // The copy keeps the cluster DOS cached for the source directory on the
    // change of directory above, where the new drive's current directory
    // starts. The DR kernels would take the source's words for the new
    // drive's root too; naming no cached drive makes them look the root up
    // by its path. The copy is written whole over the replaced drive's entry,
    // after the saved directories are back, so that no DOS call follows it.
    entry.cached_drive = cds_entry::no_cached_drive;
    restore_directories();
    far_write_bytes(replaced.address, entry.bytes(), cds_entry::size);
    return exit_carried_out;
}

ExitStatus unsubst_drive(const char* drive) {
    int16_t index = drive_index(drive[0]);
    CdsEntry& entry = drive_entries.changed;
    if (!read_drive_entry(index, entry)) {
        print_formatted("can't get drive [%c:].\n", drive);
        return exit_refused;
    }
    if ((entry.flags & CDS_SUBST) == 0) {
        print_formatted("drive [%c:] is not substed drive.\n", drive);
        return exit_refused;
    }
    return_to_own_root(entry, index);
    // DOS links the blocks in no fixed order: each names its drive.
    entry.flags &= static_cast<uint16_t>(~CDS_SUBST);
    entry.dpb = drive_dpb(index);
    if (entry.dpb.is_null())
        entry.flags &= static_cast<uint16_t>(~CDS_PHYSICAL);
    cds_write(entry);
    return exit_carried_out;
}

const ToolOperations subst_operations = {print_subst_usage, list_substed, subst_drive,
                                         unsubst_drive};
} // namespace

int aliasdrv_main(int argc, const char* const* argv) {
    return tool_main(argc, argv, subst_operations);
}
