// A simulated DOS machine: conventional memory holding DOS's drive tables in
// their real layouts, a directory tree per drive, and the DOS functions the
// tools call, with DOS's handling of joined and substituted drives. The
// tables are built and reached in dos_machine.cpp, paths are resolved in
// path_resolution.cpp, directories kept in dos_directories.cpp, and the INT
// 21h calls of an emulated program served in dos_interrupt.cpp.
#pragma once

#include "core/drive_tables.h"
#include "critical_error.h"
#include "directory_tree.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The kernel the machine plays: MS-DOS, or FreeDOS, which cannot serve a join
// (see change_directory and resolve).
enum class Kernel : uint8_t { msdos, freedos };
std::optional<Kernel> kernel_named(const std::string& name); // "msdos" or "freedos"
const char* kernel_name(Kernel kernel);

struct MachineOptions {
    int last_drive = 5; // LASTDRIVE=E
    int dos_version = 5;
    int dpb_count = 4;
    // Unset: the usual one of the major version, 30 for DOS 3 (3.30), else 0.
    std::optional<int> dos_minor_version;
    Kernel kernel = Kernel::msdos;
};

// How the version's tables are laid out (Ralf Brown's Interrupt List, INT 21h
// function 52h and the CDS): DOS 2 has no CDS array, and keeps a current
// directory in each DPB; DOS 3.0 points at the array from 17h and keeps
// LASTDRIVE at 1Bh; DOS 3.1 to 3.3 keep both where DOS 4 does, in entries of
// 81 bytes; DOS 4 and later have 88-byte entries, and DPBs one byte longer.
enum class TableLayout : uint8_t { dos2, dos3_0, dos3, dos4 };
TableLayout layout_of(int major, int minor);

// The critical error a DOS call meets where it reads a drive with no medium:
// the drive and the user's answer.
struct CriticalError {
    int drive;
    CriticalAnswer answer;
};

// How a DOS call that reads a drive ended: done; failed (carry, DOS's own
// error); failed by the user at a critical error (carry, AX = 83); or ended
// there with the program, at an Abort.
enum class CallEnd : uint8_t { done, failed, failed_by_user, aborted };
struct DriveCall {
    CallEnd end;
    std::optional<CriticalError> critical_error; // the prompt shown on the way
};

// Where a path leads: the drive whose current directory it names, DOS's full
// form of it, and the physical directory behind joins and substitutions.
struct ResolvedPath {
    int drive;
    std::string full_form;
    int physical_drive;
    std::string physical_path; // "" for the root, else "DOS\SUB"
    bool through_join;
};

class DosMachine {
  public:
    static constexpr uint32_t memory_size = 1u << 20;
    static constexpr int drive_letters = 26;
    static constexpr FarPtr list_of_lists_address{0x0026, 0x0100};
    static constexpr FarPtr dpb_chain_address{0x0100, 0x0100};
    static constexpr FarPtr cds_array_address{0x0500, 0x0100};
    static constexpr uint16_t dpb_size = 0x21; // from DOS 4 on
    static constexpr int physical_drives = 4;

    explicit DosMachine(const MachineOptions& options = {});

    std::vector<uint8_t> memory;
    uint8_t dos_version;
    uint8_t dos_minor_version;
    uint8_t oem_number; // FFh for MS-DOS, FDh for FreeDOS: function 30h's BH
    Kernel kernel;
    uint8_t current_drive;
    std::array<DirectoryTree, drive_letters> directories;
    // The drives that have no medium, by the answer their critical error gets;
    // none for a drive whose medium is in place.
    std::array<CriticalAnswer, drive_letters> not_ready{};

    static constexpr uint8_t oem_microsoft = 0xFF;
    static constexpr uint8_t oem_freedos = 0xFD;

    static uint32_t linear(FarPtr address) {
        return (uint32_t{address.segment} * 16 + address.offset) % memory_size;
    }
    uint8_t read8(FarPtr address) const { return memory[linear(address)]; }
    void write8(FarPtr address, uint8_t value) { memory[linear(address)] = value; }
    uint16_t read16(FarPtr address) const;
    void write16(FarPtr address, uint16_t value);
    FarPtr read_ptr(FarPtr address) const;

    TableLayout layout() const { return layout_of(dos_version, dos_minor_version); }
    // The bytes of one CDS entry: 81 on DOS 3, 88 on DOS 4 and later.
    uint16_t cds_stride() const;
    // The number of CDS entries; 0 on DOS 2, which has no array.
    int last_drive() const;
    uint8_t join_count() const;
    // The CDS entry of a drive, if the array has one.
    std::optional<FarPtr> cds(int drive) const;
    std::string cds_path(FarPtr entry) const;
    // A drive's CDS entry read whole (the bytes past a DOS 3 entry's 81 zero),
    // and written back whole, cds_stride() bytes.
    std::optional<CdsEntry> entry(int drive) const;
    void put_entry(int drive, const CdsEntry& entry);
    // The DPB of a drive: the block whose drive byte is its index, the chain
    // walked as DOS links it for at most dpb_block::longest_chain blocks; or null.
    FarPtr dpb_of(int drive) const;
    // A DPB's bytes and the offset of its link to the next: 5Eh and 18h on
    // DOS 2, 20h and 18h on DOS 3, dpb_size and 19h from DOS 4 on.
    uint16_t dpb_block_size() const;
    uint16_t dpb_link() const;
    // A drive that DOS would let a program use by its letter.
    bool drive_usable(int drive) const;

    // Where a path leads, as DOS looks it up: by name from the root, or, for a
    // relative path at or below a drive's current directory, from the
    // directory whose cluster the drive's start_cluster caches (unless FFFFh).
    std::optional<ResolvedPath> resolve(const std::string& path) const;

    // INT 21h function 3Bh: stores DOS's full form of the directory in the
    // path of the drive it names, and the directory's cluster in start_cluster.
    // FreeDOS fails a path below a join point, and for the join point itself
    // stores the joined drive's root, "A:\", in the joined drive's own entry.
    bool change_directory(const std::string& path);
    // INT 21h function 47h (drive as in DL: 0 for the current drive, 1 for A:).
    bool current_directory(uint8_t drive, std::string& directory) const;

    // The same two calls as a program makes them, a drive with no medium
    // raising its critical error first: the drive a path leads to for 3Bh, the
    // drive DL names (or the one a substitution leads to) for 47h. A Retry
    // finds the medium in place, the drive ready from then on, and the call
    // goes on.
    DriveCall program_change_directory(const std::string& path);
    DriveCall program_current_directory(uint8_t drive, std::string& directory);

    // Machine-level actions of the dosmachine tool.
    bool make_directory(const std::string& path);
    std::optional<std::vector<std::string>> list_directory(const std::string& path) const;
    bool select_drive(int drive);
    // A user's CD: changes directory where the path leads and makes the drive it
    // names the current drive; "X:" alone only switches the drive.
    bool change_drive_and_directory(const std::string& path);

  private:
    // Where a path leads, before any directory on the way is read: the drive
    // whose medium a call on it reads, for one.
    std::optional<ResolvedPath> locate(const std::string& path) const;
    std::optional<CriticalError> read_medium(int drive);
    DriveCall after_critical_error(int drive);
};
