#include "drive_listing.h"
#include "console.h"

void list_flagged_drives(CdsFlag flag, void (*print_place)(const CdsEntry& entry)) {
    CdsEntry& entry = drive_entries.changed;
    for (int16_t index = 0; (index = next_flagged_drive(index, flag, entry)) >= 0; ++index) {
        print_char(static_cast<char>('A' + index));
        print_formatted(": => ");
        print_place(entry);
        print_char('\n');
    }
}
