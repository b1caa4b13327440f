// A simulated DOS machine: conventional memory holding DOS's drive tables in
// their real layouts, a directory tree per drive, and the DOS functions the
// tools call, with DOS's handling of joined and substituted drives. The
// tables are built and reached in dos_machine.cpp, paths are resolved in
// path_resolution.cpp, directories kept in dos_directories.cpp, and the INT
// 21h calls of an emulated program served in dos_interrupt.cpp.
#pragma once

#include "core/drive_tables.h"
#include "directory_tree.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct MachineOptions {
    int last_drive = 5; // LASTDRIVE=E
    int dos_version = 5;
    int dpb_count = 4;
};

// Where a path leads: the drive whose current directory it names, DOS's full
// form of it, and the physical directory behind joins and substitutions.
struct ResolvedPath {
    int drive;
    std::string full_form;
    int physical_drive;
    std::string physical_path; // "" for the root, else "DOS\SUB"
};

class DosMachine {
  public:
    static constexpr uint32_t memory_size = 1u << 20;
    static constexpr int drive_letters = 26;
    static constexpr FarPtr list_of_lists_address{0x0026, 0x0100};
    static constexpr FarPtr dpb_chain_address{0x0100, 0x0100};
    static constexpr FarPtr cds_array_address{0x0500, 0x0100};
    static constexpr uint16_t dpb_size = 0x21;
    static constexpr int physical_drives = 4;

    explicit DosMachine(const MachineOptions& options = {});

    std::vector<uint8_t> memory;
    uint8_t dos_version;
    uint8_t dos_minor_version = 0;
    uint8_t oem_number = 0xFF; // names the kernel: FFh for MS-DOS
    uint8_t current_drive;
    std::array<DirectoryTree, drive_letters> directories;

    static uint32_t linear(FarPtr address) {
        return (uint32_t{address.segment} * 16 + address.offset) % memory_size;
    }
    uint8_t read8(FarPtr address) const { return memory[linear(address)]; }
    void write8(FarPtr address, uint8_t value) { memory[linear(address)] = value; }
    uint16_t read16(FarPtr address) const;
    void write16(FarPtr address, uint16_t value);
    FarPtr read_ptr(FarPtr address) const;

    int last_drive() const;
    // The CDS entry of a drive, if the array has one.
    std::optional<FarPtr> cds(int drive) const;
    std::string cds_path(FarPtr entry) const;
    // A drive's CDS entry read whole, and written back whole.
    std::optional<CdsEntry> entry(int drive) const;
    void put_entry(int drive, const CdsEntry& entry);
    // The DPB of a drive: the block whose drive byte is its index, the chain
    // walked as DOS links it for at most dpb_block::longest_chain blocks; or null.
    FarPtr dpb_of(int drive) const;
    // A drive that DOS would let a program use by its letter.
    bool drive_usable(int drive) const;

    // Where a path leads, as DOS looks it up: by name from the root, or, for a
    // relative path at or below a drive's current directory, from the
    // directory whose cluster the drive's start_cluster caches (unless FFFFh).
    std::optional<ResolvedPath> resolve(const std::string& path) const;

    // INT 21h function 3Bh: stores DOS's full form of the directory in the
    // path of the drive it names, and the directory's cluster in start_cluster.
    bool change_directory(const std::string& path);
    // INT 21h function 47h (drive as in DL: 0 for the current drive, 1 for A:).
    bool current_directory(uint8_t drive, std::string& directory) const;

    // Machine-level actions of the dosmachine tool.
    bool make_directory(const std::string& path);
    std::optional<std::vector<std::string>> list_directory(const std::string& path) const;
    bool select_drive(int drive);
    // A user's CD: changes directory where the path leads and makes the drive it
    // names the current drive; "X:" alone only switches the drive.
    bool change_drive_and_directory(const std::string& path);
};
