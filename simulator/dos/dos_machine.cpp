// The simulated machine's memory and the drive tables in it, as DOS builds
// them at start and as the rest of the simulated DOS reads and writes them.
#include "dos_machine.h"
#include "dos_names.h"

#include <algorithm>
#include <cstring>

namespace {
constexpr uint8_t reserved_fill = 0xA0; // marks the CDS bytes the tools never write alone
constexpr uint8_t dpb_fill = 0xCC;
constexpr FarPtr chain_end{0xFFFF, 0xFFFF};

// Where a layout keeps the CDS array's address and its number of entries in
// the List of Lists, and the size of an entry.
struct CdsPlace {
    uint16_t array;
    uint16_t count;
    uint16_t stride;
};

CdsPlace cds_place(TableLayout layout) {
    switch (layout) {
    case TableLayout::dos3_0:
        return {0x17, 0x1B, 0x51};
    case TableLayout::dos3:
        return {list_of_lists::cds_array, list_of_lists::last_drive, 0x51};
    case TableLayout::dos2:
    case TableLayout::dos4:
        break;
    }
    return {list_of_lists::cds_array, list_of_lists::last_drive, cds_entry::size};
}

// The NUL device's header, which the List of Lists holds from DOS 2 on: the
// end of the device chain (the simulated DOS has no other devices), the
// attribute of a character device that is NUL, and its name.
void put_nul_device(DosMachine& machine, FarPtr header) {
    machine.write16(header, chain_end.offset);
    machine.write16(header.plus(2), chain_end.segment);
    machine.write16(header.plus(4), 0x8004);
    const char name[] = "NUL     ";
    for (uint16_t i = 0; i < 8; ++i)
        machine.write8(header.plus(static_cast<uint16_t>(0x0A + i)), static_cast<uint8_t>(name[i]));
}

// The List of Lists fields of DOS 2, 3.0 and 3.1-3.3 besides the DPB chain,
// the CDS array and the join count: the count of drives or block devices, the
// largest sector (512), and the NUL device. The simulated DOS keeps no disk
// buffers, SFTs or FCBs, so their pointers stay null.
void put_older_list_of_lists(DosMachine& machine, TableLayout layout, int block_devices) {
    FarPtr lol = DosMachine::list_of_lists_address;
    uint8_t devices = static_cast<uint8_t>(block_devices);
    switch (layout) {
    case TableLayout::dos2:
    case TableLayout::dos3_0:
        machine.write8(lol.plus(0x10), devices);
        machine.write16(lol.plus(0x11), 512);
        put_nul_device(machine, lol.plus(layout == TableLayout::dos2 ? 0x17 : 0x28));
        break;
    case TableLayout::dos3:
        machine.write16(lol.plus(0x10), 512);
        machine.write8(lol.plus(0x20), devices);
        put_nul_device(machine, lol.plus(0x22));
        break;
    case TableLayout::dos4:
        break;
    }
}

int usual_minor_version(int major) {
    return major == 3 ? 30 : 0;
}
} // namespace

std::optional<Kernel> kernel_named(const std::string& name) {
    if (name == "msdos")
        return Kernel::msdos;
    if (name == "freedos")
        return Kernel::freedos;
    return std::nullopt;
}

const char* kernel_name(Kernel kernel) {
    return kernel == Kernel::freedos ? "freedos" : "msdos";
}

TableLayout layout_of(int major, int minor) {
    if (major < 3)
        return TableLayout::dos2;
    if (major == 3)
        return minor < 10 ? TableLayout::dos3_0 : TableLayout::dos3;
    return TableLayout::dos4;
}

DosMachine::DosMachine(const MachineOptions& options)
    : memory(memory_size), dos_version(static_cast<uint8_t>(options.dos_version)),
      dos_minor_version(static_cast<uint8_t>(
          options.dos_minor_version.value_or(usual_minor_version(options.dos_version)))),
      oem_number(options.kernel == Kernel::freedos ? oem_freedos : oem_microsoft),
      kernel(options.kernel), current_drive(2) {
    FarPtr lol = list_of_lists_address;
    uint16_t block_size = dpb_block_size();
    for (uint16_t dpb = 0; dpb < options.dpb_count; ++dpb) {
        FarPtr block = dpb_chain_address.plus(static_cast<uint16_t>(dpb * block_size));
        for (uint16_t i = 0; i < block_size; ++i)
            write8(block.plus(i), dpb_fill);
        write8(block, static_cast<uint8_t>(dpb));
        write8(block.plus(1), static_cast<uint8_t>(dpb));
        bool last = dpb + 1 == options.dpb_count;
        FarPtr next = last ? chain_end : block.plus(block_size);
        write16(block.plus(dpb_link()), next.offset);
        write16(block.plus(static_cast<uint16_t>(dpb_link() + 2)), next.segment);
    }
    FarPtr first_dpb = options.dpb_count > 0 ? dpb_chain_address : chain_end;
    write16(lol.plus(list_of_lists::first_dpb), first_dpb.offset);
    write16(lol.plus(list_of_lists::first_dpb + 2), first_dpb.segment);
    put_older_list_of_lists(*this, layout(), std::min(options.dpb_count, physical_drives));
    if (layout() != TableLayout::dos2) {
        CdsPlace place = cds_place(layout());
        write16(lol.plus(place.array), cds_array_address.offset);
        write16(lol.plus(static_cast<uint16_t>(place.array + 2)), cds_array_address.segment);
        write8(lol.plus(place.count), static_cast<uint8_t>(options.last_drive));
        if (layout() != TableLayout::dos3_0) // DOS 3.0 has no JOIN, nor its count
            write8(lol.plus(list_of_lists::join_count), 0);
    }

    for (int drive = 0; drive < last_drive(); ++drive) {
        CdsEntry entry;
        std::memset(&entry, reserved_fill + drive, sizeof entry);
        std::memset(entry.path, 0, sizeof entry.path);
        entry.path[0] = static_cast<char>('A' + drive);
        entry.path[1] = ':';
        entry.path[2] = '\\';
        bool physical = drive < physical_drives;
        bool has_dpb = physical && drive < options.dpb_count;
        entry.flags = physical ? CDS_PHYSICAL : 0;
        entry.dpb = has_dpb ? dpb_chain_address.plus(static_cast<uint16_t>(drive * block_size))
                            : null_far_ptr;
        entry.start_cluster = cds_entry::cluster_not_looked_up;
        entry.root_offset = cds_entry::bare_root_offset;
        put_entry(drive, entry);
    }

    // Numbered as made: A:\DOCS 2; C:\DOS 2, C:\DOS\SUB 3, C:\FLOPPY 4, C:\DATA 5; D:\BIN 2.
    for (const char* path : {"DOCS"})
        directories[0].add(path);
    for (const char* path : {"DOS", "DOS\\SUB", "FLOPPY", "DATA"})
        directories[2].add(path);
    for (const char* path : {"BIN"})
        directories[3].add(path);
}

// Low byte first, as the 8086 stores a word; write16 mirrors it.
uint16_t DosMachine::read16(FarPtr address) const {
    return static_cast<uint16_t>(read8(address) | read8(address.plus(1)) << 8);
}

void DosMachine::write16(FarPtr address, uint16_t value) {
    write8(address, static_cast<uint8_t>(value));
    write8(address.plus(1), static_cast<uint8_t>(value >> 8));
}

FarPtr DosMachine::read_ptr(FarPtr address) const {
    // A far pointer lies in memory as its offset, then its segment.
    return FarPtr{read16(address), read16(address.plus(2))};
}

uint16_t DosMachine::cds_stride() const {
    return cds_place(layout()).stride;
}

int DosMachine::last_drive() const {
    if (layout() == TableLayout::dos2)
        return 0;
    return read8(list_of_lists_address.plus(cds_place(layout()).count));
}

uint8_t DosMachine::join_count() const {
    return read8(list_of_lists_address.plus(list_of_lists::join_count));
}

std::optional<FarPtr> DosMachine::cds(int drive) const {
    if (drive < 0 || drive >= last_drive())
        return std::nullopt;
    FarPtr array = read_ptr(list_of_lists_address.plus(cds_place(layout()).array));
    return array.plus(static_cast<uint16_t>(drive * cds_stride()));
}

std::string DosMachine::cds_path(FarPtr entry) const {
    std::string path;
    // A path that fills the field without a NUL ends at the field's end.
    for (uint16_t i = 0; i < cds_entry::path_size; ++i) {
        char c = static_cast<char>(read8(entry.plus(i)));
        if (c == '\0')
            break;
        path += c;
    }
    return path;
}

std::optional<CdsEntry> DosMachine::entry(int drive) const {
    std::optional<FarPtr> address = cds(drive);
    if (!address)
        return std::nullopt;
    CdsEntry entry;
    uint8_t* bytes = entry.bytes();
    for (uint16_t i = 0; i < cds_entry::size; ++i)
        bytes[i] = i < cds_stride() ? read8(address->plus(i)) : 0;
    return entry;
}

void DosMachine::put_entry(int drive, const CdsEntry& entry) {
    FarPtr address = *cds(drive);
    const uint8_t* bytes = entry.bytes();
    for (uint16_t i = 0; i < cds_stride(); ++i)
        write8(address.plus(i), bytes[i]);
}

FarPtr DosMachine::dpb_of(int drive) const {
    FarPtr block = read_ptr(list_of_lists_address.plus(list_of_lists::first_dpb));
    for (int step = 0; step < dpb_block::longest_chain; ++step) {
        if (block.offset == dpb_block::chain_end_offset)
            break;
        if (read8(block.plus(dpb_block::drive)) == drive)
            return block;
        block = read_ptr(block.plus(dpb_link()));
    }
    return null_far_ptr;
}

uint16_t DosMachine::dpb_block_size() const {
    switch (layout()) {
    case TableLayout::dos2:
        return 0x5E;
    case TableLayout::dos3_0:
    case TableLayout::dos3:
        return 0x20;
    case TableLayout::dos4:
        break;
    }
    return dpb_size;
}

uint16_t DosMachine::dpb_link() const {
    return layout() == TableLayout::dos4 ? dpb_block::next_dpb : 0x18;
}

// A joined drive is not usable even when it is physical, and one that is neither physical nor
// substituted is not either. An index beyond the table counts as unusable.
bool DosMachine::drive_usable(int drive) const {
    std::optional<CdsEntry> found = entry(drive);
    return found && (found->flags & CDS_JOIN) == 0 &&
           (found->flags & (CDS_PHYSICAL | CDS_SUBST)) != 0;
}
