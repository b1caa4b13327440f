#include "machine_file.h"

#include <cstring>

namespace {
const char magic[] = "DOSMACHINE STATE 3\n";
constexpr size_t magic_size = sizeof magic - 1;

uint32_t checksum(const std::string& bytes, size_t length) {
    uint32_t hash = 2166136261u; // FNV-1a
    for (size_t i = 0; i < length; ++i)
        hash = (hash ^ static_cast<uint8_t>(bytes[i])) * 16777619u;
    return hash;
}

void put32(std::string& out, uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8)
        out += static_cast<char>(value >> shift);
}

class Reader {
  public:
    Reader(const std::string& bytes, size_t end) : bytes_(bytes), end_(end) {}
    bool take(void* destination, size_t count) {
        if (end_ - position_ < count)
            return false;
        std::memcpy(destination, bytes_.data() + position_, count);
        position_ += count;
        return true;
    }
    bool take32(uint32_t& value) {
        uint8_t raw[4];
        if (!take(raw, 4))
            return false;
        value = raw[0] | raw[1] << 8 | raw[2] << 16 | static_cast<uint32_t>(raw[3]) << 24;
        return true;
    }
    bool at_end() const { return position_ == end_; }

  private:
    const std::string& bytes_;
    size_t end_;
    size_t position_ = 0;
};
} // namespace

std::string serialise_machine(const DosMachine& machine) {
    std::string out(magic, magic_size);
    out += static_cast<char>(machine.dos_version);
    out += static_cast<char>(machine.dos_minor_version);
    out += static_cast<char>(machine.oem_number);
    out += static_cast<char>(machine.kernel);
    out += static_cast<char>(machine.current_drive);
    for (CriticalAnswer answer : machine.not_ready)
        out += static_cast<char>(answer);
    out.append(reinterpret_cast<const char*>(machine.memory.data()), machine.memory.size());
    for (const DirectoryTree& tree : machine.directories) {
        put32(out, static_cast<uint32_t>(tree.clusters().size()));
        for (const auto& [directory, cluster] : tree.clusters()) {
            put32(out, static_cast<uint32_t>(directory.size()));
            out += directory;
            put32(out, cluster);
        }
    }
    put32(out, checksum(out, out.size()));
    return out;
}

std::optional<DosMachine> parse_machine(const std::string& bytes) {
    if (bytes.size() < magic_size + 4 || bytes.compare(0, magic_size, magic) != 0)
        return std::nullopt;
    size_t body = bytes.size() - 4;
    uint32_t stored_sum = 0;
    for (int i = 3; i >= 0; --i)
        stored_sum = stored_sum << 8 | static_cast<uint8_t>(bytes[body + i]);
    if (stored_sum != checksum(bytes, body))
        return std::nullopt;

    Reader reader(bytes, body);
    char skipped[magic_size];
    DosMachine machine;
    uint8_t kernel;
    uint8_t not_ready[DosMachine::drive_letters];
    if (!reader.take(skipped, magic_size) || !reader.take(&machine.dos_version, 1) ||
        !reader.take(&machine.dos_minor_version, 1) || !reader.take(&machine.oem_number, 1) ||
        !reader.take(&kernel, 1) || !reader.take(&machine.current_drive, 1) ||
        !reader.take(not_ready, sizeof not_ready) ||
        !reader.take(machine.memory.data(), machine.memory.size()) ||
        machine.current_drive >= DosMachine::drive_letters ||
        kernel > static_cast<uint8_t>(Kernel::freedos))
        return std::nullopt;
    machine.kernel = static_cast<Kernel>(kernel);
    for (int drive = 0; drive < DosMachine::drive_letters; ++drive) {
        if (not_ready[drive] > static_cast<uint8_t>(CriticalAnswer::abort))
            return std::nullopt;
        machine.not_ready[drive] = static_cast<CriticalAnswer>(not_ready[drive]);
    }
    for (DirectoryTree& tree : machine.directories) {
        tree = DirectoryTree{};
        uint32_t count;
        if (!reader.take32(count))
            return std::nullopt;
        for (uint32_t i = 0; i < count; ++i) {
            uint32_t length;
            if (!reader.take32(length) || length == 0 || length > 255)
                return std::nullopt;
            std::string directory(length, '\0');
            uint32_t cluster;
            if (!reader.take(directory.data(), length) || !reader.take32(cluster) ||
                cluster > 0xFFFF || !tree.add(directory, static_cast<uint16_t>(cluster)))
                return std::nullopt;
        }
    }
    if (!reader.at_end())
        return std::nullopt;
    return machine;
}
