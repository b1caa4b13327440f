#include "subst_tool.h"
#include "core/console.h"
#include "core/drive_listing.h"
#include "core/msdos_services.h"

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
    list_flagged_drives(CDS_SUBST, [](FarPtr entry) {
        uint16_t root_offset = far_read16(entry.plus(cds_entry::root_offset));
        print_far_text(entry.plus(cds_entry::path),
                       root_offset < cds_entry::path_size ? root_offset : cds_entry::path_size);
        if (root_offset == 2)
            print_char('\\');
    });
}

namespace {
// The length of the path that DOS stored in an entry, within its field.
uint16_t cds_path_length(FarPtr entry) {
    uint16_t length = 0;
    while (length < cds_entry::path_size && far_read8(entry.plus(cds_entry::path + length)) != 0)
        ++length;
    return length;
}

// The checks of a substitution, in order; the first that fails reports and refuses.
int subst_checked(const char* drive, const char* source) {
    // A source without its drive would copy some other drive's entry.
    if (!names_drive(source) || !dos_change_directory(source)) {
        print_formatted("can't get source directory [%s].\n", source);
        return 0;
    }
    FarPtr source_entry = drive_cds(drive_index(source[0]));
    if (source_entry.is_null()) {
        print_formatted("can't get source directory [%s].\n", source);
        return 0;
    }
    FarPtr virtual_entry = drive_cds(drive_index(drive[0]));
    if (virtual_entry.is_null()) {
        print_formatted("can't get destination drive [%s].\n"
                        "make sure lastdrive in config.sys.\n",
                        drive);
        return 0;
    }
    if (cds_has_flag(virtual_entry, CDS_JOIN)) {
        print_formatted("can't subst to joined drive [%s].\n", drive);
        return 0;
    }
    // The root is marked in the path DOS stored, which may differ from the typed text.
    uint16_t root_offset = cds_path_is_bare_root(source_entry) ? 2 : cds_path_length(source_entry);
    far_copy(virtual_entry, source_entry, cds_entry::size);
    cds_set_flag(virtual_entry, CDS_SUBST);
    far_write16(virtual_entry.plus(cds_entry::root_offset), root_offset);
    far_write16(virtual_entry.plus(cds_entry::start_cluster), 0xFFFF);
    return 1;
}
} // namespace

int subst_drive(const char* drive, const char* directory) {
    char saved[saved_directory_size];
    save_current_directory(saved);
    int result = subst_checked(drive, normalise_directory(directory));
    dos_change_directory(saved);
    return result;
}

int unsubst_drive(const char* drive) {
    int16_t index = drive_index(drive[0]);
    FarPtr entry = drive_cds(index);
    if (entry.is_null()) {
        print_formatted("can't get drive [%c:].\n", drive[0]);
        return 0;
    }
    if (!cds_has_flag(entry, CDS_SUBST)) {
        print_formatted("drive [%c:] is not substed drive.\n", drive[0]);
        return 0;
    }
    far_write16(entry.plus(cds_entry::root_offset), 2);
    cds_write_bare_root(entry, drive[0]);
    FarPtr block = drive_dpb(index);
    far_write_ptr(entry.plus(cds_entry::dpb), block);
    if (block.is_null())
        cds_clear_flag(entry, CDS_PHYSICAL);
    cds_clear_flag(entry, CDS_SUBST);
    far_write16(entry.plus(cds_entry::start_cluster), 0xFFFF);
    return 1;
}

const ToolOperations subst_operations = {print_subst_usage, list_substed, subst_drive,
                                         unsubst_drive};

int aliasdrv_main(int argc, const char* const* argv) {
    return tool_main(argc, argv, subst_operations);
}
