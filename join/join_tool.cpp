#include "join_tool.h"
#include "core/console.h"
#include "core/drive_listing.h"
#include "core/front_end.h"
#include "core/msdos_services.h"

namespace {
void print_join_usage() {
    print_formatted("Graftdrv is a join command for HP Palmptop PC. ver 1.00\n"
                    "\n"
                    "graftdrv drive1: drive2:\\[path]\n"
                    "\tJoin the drive1 to drive2:\\[path].\n"
                    "\n"
                    "graftdrv drive: /d\n"
                    "\tDeletes a joined drive.\n"
                    "\n"
                    "graftdrv (with no parameter)\n"
                    "\tDisplay a list of current joined drives.\n");
}

void list_joined() {
    list_flagged_drives(
        CDS_JOIN, [](const CdsEntry& entry) { print_bounded(entry.path, cds_entry::path_size); });
}

// What a target DOS stored meets among the drives, a join point first:
// DOS follows the first join that matches, so a join below another would
// never be reached and one above would hide it, and a drive joined onto a
// joined drive's directory through a substitution would contain itself; and
// a drive's current directory at or below the target would lead into the
// joined drive. A network drive's entry is its redirector's. The target's
// own drive is judged by its path as it was before the command, since the
// change of directory to the target rewrote it.
// Returns the refusal's message, or null when the target meets nothing.
const char* what_target_meets(const char* path, int16_t target_drive, const char* target_before) {
    const char* refusal = nullptr;
    CdsEntry& entry = drive_entries.scanned;
    for (int16_t index = 0; read_drive_entry(index, entry); ++index) {
        if (entry.flags & CDS_JOIN) {
            if (lies_within(path, entry.path) || lies_within(entry.path, path) ||
                index == drive_index(path[0]))
                return "can't join to joined drive [%s].\n";
        } else if ((entry.flags & CDS_NETWORK) == 0 &&
                   lies_within(index == target_drive ? target_before : entry.path, path)) {
            refusal = "can't join to current directory [%s].\n";
        }
    }
    return refusal;
}

// The checks of a join, in order; the first that fails reports and refuses.
ExitStatus join_drive(const char* drive, const char* target, const char* saved) {
    // FreeDOS reaches no joined drive: it refuses every entry with the join
    // bit where a path through the join point leads.
    if (dos_oem_number() == freedos_oem_number) {
        print_formatted("can't join on FreeDOS.\n");
        return exit_refused;
    }
    int16_t target_drive = drive_index(target[0]);
    if (drive_index(drive[0]) == target_drive) {
        print_formatted("can't join to same drive.\n");
        return exit_refused;
    }
    if (drive_index(drive[0]) == drive_index(saved[0])) {
        print_formatted("drive [%c:] is current drive!\n", drive);
        return exit_refused;
    }
    // The change of directory rewrites the entry of the target's drive.
    CdsEntry& target_before = drive_entries.target_before;
    read_drive_entry(target_drive, target_before);
    // Some kernels rewrite a joined entry on a change of directory into its
    // join point: a target typed in full that lies there is judged by its
    // text, with no change of directory, and refused below. Any other is
    // judged by the path DOS stores.
    const char* stored = lies_in_join_point(target) ? target : nullptr;
    if (stored == nullptr && !enter_directory(target)) {
        print_formatted("can't get target directory [%s].\n", target);
        return exit_refused;
    }
    if (is_bare_root(target)) {
        print_formatted("can't join to root directry.\n");
        return exit_refused;
    }
    CdsEntry& target_entry = drive_entries.beside;
    if (!read_drive_entry(target_drive, target_entry)) {
        print_formatted("can't get target directory [%s].\n", target);
        return exit_refused;
    }
    if (stored == nullptr)
        stored = target_entry.path;
    CdsEntry& joined = drive_entries.changed;
    if (!read_drive_entry(drive_index(drive[0]), joined)) {
        print_formatted("can't get drive [%s].\n", drive);
        return exit_refused;
    }
    if (target_entry.flags & CDS_JOIN) {
        print_formatted("can't join to joined drive [%s].\n", target);
        return exit_refused;
    }
    if (joined.flags & CDS_JOIN) {
        print_formatted("drive [%s] is already joined.\n", drive);
        return exit_refused;
    }
    if (joined.flags & CDS_SUBST) {
        print_formatted("can't join from substed drive [%s].\n", drive);
        return exit_refused;
    }
    // The checks below refuse joins that DOS could not serve; they come after
    // the ones above so that a command those refuse keeps its message.
    // A network drive's entry belongs to its redirector, which serves no join.
    if (target_entry.flags & CDS_NETWORK) {
        print_formatted("can't get target directory [%s].\n", target);
        return exit_refused;
    }
    // Through a substitution the target may lie on the joined drive itself,
    // which would then contain itself without end.
    if (drive_index(stored[0]) == drive_index(drive[0])) {
        print_formatted("can't join to same drive.\n");
        return exit_refused;
    }
    // DOS may store a root although the text was longer, as for C:\DOS\..
    if (is_bare_root(stored)) {
        print_formatted("can't join to root directry.\n");
        return exit_refused;
    }
    // Only a local block device, one with a DPB, can be reached through the
    // target.
    FarPtr dpb = joined.dpb;
    if ((joined.flags & (CDS_PHYSICAL | CDS_NETWORK)) != CDS_PHYSICAL || dpb.is_null()) {
        print_formatted("can't get drive [%s].\n", drive);
        return exit_refused;
    }
    if (const char* refusal = what_target_meets(stored, target_drive, target_before.path)) {
        print_formatted(refusal, target);
        return exit_refused;
    }
    copy_path(joined, target_entry);
    joined.flags |= CDS_JOIN;
    joined.root_offset = cds_entry::bare_root_offset;
    joined.start_cluster = cds_entry::cluster_not_looked_up;
    // The tables are written last, the count and the entry with no DOS call
    // between them, so that a run ended at any of its DOS calls leaves them
    // whole, and no drive's directory inside the new join point.
    restore_directories();
    add_to_join_count(1);
    cds_write(joined);
    return exit_carried_out;
}

ExitStatus unjoin_drive(const char* drive) {
    int16_t index = drive_index(drive[0]);
    CdsEntry& entry = drive_entries.changed;
    if (!read_drive_entry(index, entry)) {
        print_formatted("can't get drive [%c:].\n", drive);
        return exit_refused;
    }
    if ((entry.flags & CDS_JOIN) == 0) {
        print_formatted("drive [%c:] is not joined drive.\n", drive);
        return exit_refused;
    }
    // The message names the count, which is 0 whenever it is printed.
    if (read_join_count() == 0) {
        print_formatted("ERROR: number of joined drive is 0?");
        return exit_refused;
    }
    // Directories at or below the join point cached clusters of the joined
    // drive, which mean other directories once it is gone; while it stays,
    // looking them up by path leads to the same ones. The entry itself is
    // among them, and is written whole again below.
    CdsEntry& other = drive_entries.beside;
    for (int16_t other_index = 0; read_drive_entry(other_index, other); ++other_index)
        if ((other.flags & CDS_NETWORK) == 0 && lies_within(other.path, entry.path)) {
            other.start_cluster = cds_entry::cluster_not_looked_up;
            cds_write(other);
        }
    return_to_own_root(entry, index);
    entry.flags &= static_cast<uint16_t>(~CDS_JOIN);
    // The count and the entry last, with no DOS call between them.
    add_to_join_count(-1);
    cds_write(entry);
    return exit_carried_out;
}

const ToolOperations join_operations = {print_join_usage, list_joined, join_drive, unjoin_drive};
} // namespace

int graftdrv_main(int argc, const char* const* argv) {
    return tool_main(argc, argv, join_operations);
}
