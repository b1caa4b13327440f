#include "drive_listing.h"
#include "console.h"

void list_flagged_drives(CdsFlag flag, void (*print_place)(const CdsEntry& entry)) {
    for (int16_t index = 0;; ++index) {
        FarPtr address = drive_cds(index);
        if (address.is_null())
            return;
        CdsEntry entry;
        cds_read(address, entry);
        if ((entry.flags & flag) == 0)
            continue;
        print_formatted("%c: => ", 'A' + index);
        print_place(entry);
        print_char('\n');
    }
}
