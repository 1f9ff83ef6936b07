#pragma once

#include "libraries/InstructionTarget.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace velmo {

// Keeps one instructions document (instructions/global.md in the workspace)
// and copies it into each client's own global instruction file, backing the
// client's file up first. Plain synchronous file work; no state between calls.
class InstructionSyncService {
public:
    struct TargetDescriptor {
        std::string clientName;
        std::string clientSymbol;
        std::string fileLabel;
        std::filesystem::path url;
        // Any of these existing shows the client is installed.
        std::vector<std::filesystem::path> applicationPaths;
    };

    // An absent home is the user's home folder; an absent root is
    // home/.corvane, so a service given only a home keeps its workspace there.
    explicit InstructionSyncService(std::optional<std::filesystem::path> rootURL = std::nullopt,
                                    std::optional<std::filesystem::path> homeURL = std::nullopt);

    InstructionSyncState loadState() const;
    void saveCanonical(std::string_view text) const;
    // The location of the copy taken of the previous file, or none when the
    // client had no file yet.
    std::optional<std::filesystem::path> applyCanonical(const InstructionTarget& target) const;
    // Writes the newest backup copy back; returns the copy's location.
    std::filesystem::path restoreLatestBackup(const InstructionTarget& target) const;
    int backupCount(std::string_view clientName) const;

    // The supported clients, in the order the screen lists them.
    std::vector<TargetDescriptor> targetDescriptors() const;

    std::filesystem::path rootURL;
    std::filesystem::path homeURL;

private:
    std::filesystem::path canonicalFile() const;
    std::filesystem::path backupFolder(std::string_view clientName) const;
    std::vector<std::filesystem::path> backupCopies(std::string_view clientName, std::error_code& error) const;
    std::string displayPath(const std::filesystem::path& url) const;
    InstructionTarget target(const TargetDescriptor& descriptor,
                             const std::optional<std::string>& canonical) const;
    std::filesystem::path backupClientFile(const InstructionTarget& target, std::string_view bytes) const;
};

} // namespace velmo
