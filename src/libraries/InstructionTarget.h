#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velmo {

// One client's global instruction file as the instructions screen shows it.
struct InstructionTarget {
    enum class Status { inSync, differs, missing, clientMissing };

    // The display text of a status, which is also its stored form.
    static std::string_view rawValue(Status status);
    static std::optional<Status> statusFromRawValue(std::string_view rawValue);

    std::string clientName;
    std::string clientSymbol;
    std::string fileLabel;
    std::string displayPath;
    std::filesystem::path url;
    Status status = Status::clientMissing;
    std::optional<std::string> clientContent;
    int backupCount = 0;

    bool operator==(const InstructionTarget&) const = default;
};

struct InstructionSyncState {
    std::optional<std::string> canonicalContent;
    std::vector<InstructionTarget> targets;

    bool operator==(const InstructionSyncState&) const = default;
};

} // namespace velmo
