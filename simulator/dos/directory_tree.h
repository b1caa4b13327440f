// One drive's directories, each with the cluster number that DOS caches in a
// CDS entry's start_cluster for a current directory. A directory gets its
// number when it is made and keeps it; the root's is 0.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

class DirectoryTree {
  public:
    static constexpr uint16_t root_cluster = 0;
    static constexpr uint16_t first_cluster = 2;
    static constexpr uint16_t last_cluster = 0xFFEF; // the highest a FAT16 drive has

    // Paths below the root without drive or leading backslash, "DOS\SUB";
    // "" is the root.
    bool contains(const std::string& path) const;
    std::optional<uint16_t> cluster_of(const std::string& path) const;
    std::optional<std::string> path_of(uint16_t cluster) const;
    // The names directly below a directory, in order.
    std::vector<std::string> children(const std::string& path) const;

    // Adds a directory with the next free number; false when it exists or the
    // numbers are used up.
    bool add(const std::string& path);
    // Adds a directory with a given number, as a state file holds it; false
    // when the path or the number is taken or the number is no cluster's.
    bool add(const std::string& path, uint16_t cluster);

    const std::map<std::string, uint16_t>& clusters() const { return clusters_; }
    bool operator==(const DirectoryTree& other) const { return clusters_ == other.clusters_; }
    bool operator!=(const DirectoryTree& other) const { return !(*this == other); }

  private:
    std::map<std::string, uint16_t> clusters_;
};
