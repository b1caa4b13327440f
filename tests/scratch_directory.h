// A directory of a test's own for the files it hands to other programs.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

// Made under the test framework's temporary directory and removed with the
// object; path() is "" when it could not be made.
class ScratchDirectory {
  public:
    explicit ScratchDirectory(const std::string& prefix)
        : path_(testing::TempDir() + prefix + "_XXXXXX") {
        if (mkdtemp(path_.data()) == nullptr)
            path_.clear();
    }
    ~ScratchDirectory() {
        if (!path_.empty())
            std::filesystem::remove_all(path_);
    }
    ScratchDirectory(const ScratchDirectory&) = delete;
    ScratchDirectory& operator=(const ScratchDirectory&) = delete;

    const std::string& path() const { return path_; }

  private:
    std::string path_;
};
