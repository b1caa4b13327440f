#include "drive_tables.h"
#include "msdos_services.h"

FarPtr far_read_ptr(FarPtr address) {
    return FarPtr{far_read16(address), far_read16(address.plus(2))};
}

void far_write_ptr(FarPtr address, FarPtr value) {
    far_write16(address, value.offset);
    far_write16(address.plus(2), value.segment);
}

FarPtr get_list_of_lists() {
    return dos_get_list_of_lists();
}

FarPtr drive_cds(int16_t index) {
    FarPtr lol = get_list_of_lists();
    if (index < 0 || index >= far_read8(lol.plus(list_of_lists::last_drive)))
        return null_far_ptr;
    FarPtr array = far_read_ptr(lol.plus(list_of_lists::cds_array));
    return array.plus(static_cast<uint16_t>(cds_entry::size * index));
}

FarPtr drive_dpb(int16_t position) {
    if (position < 0)
        return null_far_ptr;
    FarPtr block = far_read_ptr(get_list_of_lists().plus(list_of_lists::first_dpb));
    for (int16_t step = 0;; ++step) {
        if (block.offset == dpb_block::chain_end_offset)
            return null_far_ptr;
        if (step == position)
            return block;
        block = far_read_ptr(block.plus(dpb_block::next_dpb));
    }
}

void far_copy(FarPtr destination, FarPtr source, uint16_t count) {
    for (uint16_t i = 0; i < count; ++i)
        far_write8(destination.plus(i), far_read8(source.plus(i)));
}

int16_t drive_index(char c) {
    return static_cast<int16_t>(static_cast<unsigned char>(ascii_upper(c)) - 'A');
}

bool cds_has_flag(FarPtr entry, CdsFlag flag) {
    return (far_read8(entry.plus(cds_entry::flags_high)) & high_byte(flag)) != 0;
}

void cds_set_flag(FarPtr entry, CdsFlag flag) {
    FarPtr byte = entry.plus(cds_entry::flags_high);
    far_write8(byte, far_read8(byte) | high_byte(flag));
}

void cds_clear_flag(FarPtr entry, CdsFlag flag) {
    FarPtr byte = entry.plus(cds_entry::flags_high);
    far_write8(byte, far_read8(byte) & static_cast<uint8_t>(~high_byte(flag)));
}

bool cds_path_is_bare_root(FarPtr entry) {
    return far_read8(entry.plus(cds_entry::path + 2)) == '\\' &&
           far_read8(entry.plus(cds_entry::path + 3)) == '\0';
}

void cds_write_bare_root(FarPtr entry, char drive_letter) {
    const char root[] = {ascii_upper(drive_letter), ':', '\\', '\0'};
    for (uint16_t i = 0; i < sizeof root; ++i)
        far_write8(entry.plus(cds_entry::path + i), static_cast<uint8_t>(root[i]));
}
