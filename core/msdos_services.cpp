#include "msdos_services.h"

void save_current_directory(char (&saved)[saved_directory_size]) {
    saved[0] = static_cast<char>('A' + dos_get_current_drive());
    saved[1] = ':';
    saved[2] = '\\';
    saved[3] = '\0';
    dos_get_current_directory(0, saved + 3);
}
