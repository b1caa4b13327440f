#include "drive_tables.h"
#include "msdos_services.h"

FarPtr drive_cds(int16_t index) {
    CdsEntry entry;
    return read_drive_entry(index, entry) ? entry.address : null_far_ptr;
}

DriveEntries drive_entries;

int16_t next_flagged_drive(int16_t index, CdsFlag flag, CdsEntry& entry) {
    for (;; ++index) {
        if (!read_drive_entry(index, entry))
            return -1;
        if (entry.flags & flag)
            return index;
    }
}

// Kept out of line: the tools ask it of many arguments, and in the 16-bit
// code each inline copy of the upper-casing costs more than a call.
[[gnu::noinline]] int16_t drive_index(char c) {
    return static_cast<int16_t>(static_cast<unsigned char>(ascii_upper(c)) - 'A');
}

const char* lies_within(const char* path, const char* directory) {
    for (uint16_t i = 0; i < cds_entry::path_size; ++i) {
        if (directory[i] == '\0') {
            if (path[i] == '\0' || path[i] == '\\')
                return path + i;
            break;
        }
        if (directory[i] != ascii_upper(path[i]))
            break;
    }
    return nullptr;
}

bool lies_in_join_point(const char* path) {
    CdsEntry& entry = drive_entries.scanned;
    for (int16_t index = 0; read_drive_entry(index, entry); ++index)
        if (const char* rest = (entry.flags & CDS_JOIN) ? lies_within(path, entry.path) : nullptr) {
            // Both kinds of text end within a path field.
            for (; rest[0] != '.' || rest[1] != '.'; ++rest)
                if (*rest == '\0')
                    return true;
        }
    return false;
}

void copy_path(CdsEntry& destination, const CdsEntry& source) {
    far_read_bytes(source.address.plus(cds_entry::path), destination.path, cds_entry::path_size);
}

void return_to_own_root(CdsEntry& entry, int16_t index) {
    entry.path[0] = static_cast<char>('A' + index);
    entry.path[1] = ':';
    entry.path[2] = '\\';
    entry.path[3] = '\0';
    entry.root_offset = cds_entry::bare_root_offset;
    entry.start_cluster = cds_entry::cluster_not_looked_up;
}
