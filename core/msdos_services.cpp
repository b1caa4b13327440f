#include "msdos_services.h"

bool save_current_directory(uint8_t drive, char (&saved)[saved_directory_size]) {
    saved[0] = static_cast<char>(drive == 0 ? 'A' + dos_get_current_drive() : 'A' - 1 + drive);
    saved[1] = ':';
    saved[2] = '\\';
    saved[3] = '\0';
    return dos_get_current_directory(drive, saved + 3);
}
