#include "table_edits.h"
#include "core/drive_tables.h"

#include <vector>

namespace {
constexpr FarPtr lol = DosMachine::list_of_lists_address;
// Segments for a moved CDS array and a moved DPB chain: apart from each
// other, from the List of Lists' segment and from the program's.
constexpr uint16_t cds_segments[] = {0x2000, 0x4000, 0x6000, 0x8000};
constexpr uint16_t dpb_segments[] = {0x3000, 0x5000, 0x7000, 0x9000};
constexpr size_t longest_chain = 8;
constexpr FarPtr chain_end{dpb_block::chain_end_offset, 0xFFFF};

void write_ptr(DosMachine& machine, FarPtr at, FarPtr value) {
    machine.write16(at, value.offset);
    machine.write16(at.plus(2), value.segment);
}

// The chain's first blocks, in order; a chain that loops is cut short.
std::vector<FarPtr> chain_blocks(const DosMachine& machine) {
    std::vector<FarPtr> blocks;
    FarPtr block = machine.read_ptr(lol.plus(list_of_lists::first_dpb));
    while (block.offset != dpb_block::chain_end_offset && blocks.size() < longest_chain) {
        blocks.push_back(block);
        block = machine.read_ptr(block.plus(dpb_block::next_dpb));
    }
    return blocks;
}

// Every entry a drive letter can have, copied byte by byte: offsets wrap.
void move_cds_array(DosMachine& machine, FarPtr to) {
    FarPtr from = machine.read_ptr(lol.plus(list_of_lists::cds_array));
    constexpr uint16_t size = DosMachine::drive_letters * cds_entry::size;
    std::vector<uint8_t> bytes;
    for (uint16_t i = 0; i < size; ++i)
        bytes.push_back(machine.read8(from.plus(i)));
    for (uint16_t i = 0; i < size; ++i)
        machine.write8(to.plus(i), bytes[i]);
    write_ptr(machine, lol.plus(list_of_lists::cds_array), to);
}

// The blocks laid out one after another from to, linked anew, the last one
// ending the chain.
void move_dpb_chain(DosMachine& machine, FarPtr to) {
    std::vector<FarPtr> blocks = chain_blocks(machine);
    if (blocks.empty())
        return;
    std::vector<std::vector<uint8_t>> copies;
    for (FarPtr block : blocks) {
        copies.emplace_back();
        for (uint16_t i = 0; i < DosMachine::dpb_size; ++i)
            copies.back().push_back(machine.read8(block.plus(i)));
    }
    for (size_t k = 0; k < copies.size(); ++k) {
        FarPtr block = to.plus(static_cast<uint16_t>(k * DosMachine::dpb_size));
        for (uint16_t i = 0; i < DosMachine::dpb_size; ++i)
            machine.write8(block.plus(i), copies[k][i]);
        bool last = k + 1 == copies.size();
        FarPtr next = last ? chain_end : block.plus(DosMachine::dpb_size);
        write_ptr(machine, block.plus(dpb_block::next_dpb), next);
    }
    write_ptr(machine, lol.plus(list_of_lists::first_dpb), to);
}

// Links the block at a position to the block at another (a loop when that
// one comes no later), or past the chain's blocks to an end marker.
void link_dpb(DosMachine& machine, uint8_t position, uint16_t value) {
    std::vector<FarPtr> blocks = chain_blocks(machine);
    if (position >= blocks.size())
        return;
    size_t target = value % (longest_chain + 1);
    FarPtr next = target < blocks.size() ? blocks[target] : FarPtr{chain_end.offset, value};
    write_ptr(machine, blocks[position].plus(dpb_block::next_dpb), next);
}
} // namespace

void edit_tables(DosMachine& machine, TableEdit edit, uint8_t drive, uint16_t value) {
    uint8_t low = static_cast<uint8_t>(value);
    switch (edit) {
    case TableEdit::LastDrive:
        machine.write8(lol.plus(list_of_lists::last_drive), low);
        return;
    case TableEdit::JoinCount:
        machine.write8(lol.plus(list_of_lists::join_count), low);
        return;
    case TableEdit::MoveCds:
        move_cds_array(machine, FarPtr{value, cds_segments[drive % std::size(cds_segments)]});
        return;
    case TableEdit::MoveDpbChain:
        move_dpb_chain(machine, FarPtr{value, dpb_segments[drive % std::size(dpb_segments)]});
        return;
    case TableEdit::LinkDpb:
        link_dpb(machine, static_cast<uint8_t>(drive % longest_chain), value);
        return;
    default:
        break;
    }
    std::optional<FarPtr> entry = machine.cds(drive);
    if (!entry)
        return;
    switch (edit) {
    case TableEdit::PathByte:
        machine.write8(entry->plus(static_cast<uint16_t>((value >> 8) % cds_entry::path_size)),
                       low);
        break;
    case TableEdit::Unterminate:
        for (uint16_t i = static_cast<uint16_t>(machine.cds_path(*entry).size());
             i < cds_entry::path_size; ++i)
            machine.write8(entry->plus(i), low != 0 ? low : 'X');
        break;
    case TableEdit::Flags:
        machine.write16(entry->plus(cds_entry::flags), value);
        break;
    case TableEdit::RootOffset:
        machine.write16(entry->plus(cds_entry::root_offset), value);
        break;
    case TableEdit::StartCluster:
        machine.write16(entry->plus(cds_entry::start_cluster), value);
        break;
    default:
        break;
    }
}
