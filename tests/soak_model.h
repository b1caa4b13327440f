// A model of what the tools must do to DOS's tables, for the soak test: each
// command applied to a machine of its own through the documented rules, with
// DOS's own changes of directory, and the comparison with a fresh machine once
// everything is detached.
#pragma once

#include "simulator/dos/dos_machine.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct ModelAnswer {
    std::string output;
    int status;
};

// The bytes a substitution copied last onto each drive's entry.
using CopiedEntries = std::array<std::optional<std::vector<uint8_t>>, DosMachine::drive_letters>;

class TableModel {
  public:
    explicit TableModel(const DosMachine& start) : machine(start) {}

    ModelAnswer join(const std::string& drive, const std::string& directory);
    ModelAnswer unjoin(const std::string& drive);
    ModelAnswer subst(const std::string& drive, const std::string& directory);
    ModelAnswer unsubst(const std::string& drive);

    DosMachine machine;
    CopiedEntries copied;

  private:
    std::string saved_directory() const;
    std::optional<std::string> other_directory(const std::string& directory) const;
    void restore(const std::string& saved, const std::optional<std::string>& other);
};

// The differences between a machine whose drives are all detached and back at
// their roots and a fresh one, apart from what the tools leave on purpose: a
// drive once substituted keeps the bytes copied from its last source, its dpb
// is the chain's block that names the drive, PHYSICAL is cleared without one, and
// start_cluster is the root's 0 on the drives taken back to their roots.
std::vector<std::string> differences_from_fresh(const DosMachine& machine, const DosMachine& fresh,
                                                const CopiedEntries& copied);
