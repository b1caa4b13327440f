#include "drive_listing.h"
#include "console.h"

void list_flagged_drives(CdsFlag flag, void (*print_place)(FarPtr entry)) {
    for (int16_t index = 0;; ++index) {
        FarPtr entry = drive_cds(index);
        if (entry.is_null())
            return;
        if (!cds_has_flag(entry, flag))
            continue;
        print_formatted("%c: => ", 'A' + index);
        print_place(entry);
        print_char('\n');
    }
}
