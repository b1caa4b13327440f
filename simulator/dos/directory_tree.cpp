/*
 * Keeps a drive's directories in a single map from path to cluster number. The root is not in the
 * map, so the lookups answer for it before they search. The one-argument add only picks a number;
 * the other add holds the checks that keep paths and numbers unique.
 */
#include "directory_tree.h"

#include <algorithm>

bool DirectoryTree::contains(const std::string& path) const {
    return path.empty() || clusters_.count(path) != 0;
}

std::optional<uint16_t> DirectoryTree::cluster_of(const std::string& path) const {
    if (path.empty())
        return root_cluster;
    auto found = clusters_.find(path);
    if (found == clusters_.end())
        return std::nullopt;
    return found->second;
}

std::optional<std::string> DirectoryTree::path_of(uint16_t cluster) const {
    if (cluster == root_cluster)
        return std::string();
    for (const auto& [path, number] : clusters_)
        if (number == cluster)
            return path;
    return std::nullopt;
}

// For "DOS" the prefix is "DOS\": "DOS\SUB" yields SUB, while "DOS\SUB\X" has a further backslash
// and is left out. An unknown path gives an empty list, like a directory without children.
std::vector<std::string> DirectoryTree::children(const std::string& path) const {
    std::string prefix = path.empty() ? "" : path + "\\";
    std::vector<std::string> names;
    for (const auto& entry : clusters_) {
        const std::string& directory = entry.first;
        if (directory.size() > prefix.size() && directory.compare(0, prefix.size(), prefix) == 0 &&
            directory.find('\\', prefix.size()) == std::string::npos)
            names.push_back(directory.substr(prefix.size()));
    }
    return names;
}

bool DirectoryTree::add(const std::string& path) {
    // One below the first number, so that an empty tree starts at 2.
    uint16_t highest = first_cluster - 1;
    for (const auto& entry : clusters_)
        highest = std::max(highest, entry.second);
    return highest < last_cluster && add(path, static_cast<uint16_t>(highest + 1));
}

bool DirectoryTree::add(const std::string& path, uint16_t cluster) {
    if (path.empty() || cluster < first_cluster || cluster > last_cluster || path_of(cluster))
        return false;
    // emplace leaves an existing path and its number as they are and reports false.
    return clusters_.emplace(path, cluster).second;
}
