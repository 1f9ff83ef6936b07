#pragma once

#include "platform/Dates.h"
#include "platform/Paths.h"
#include "platform/UUID.h"
#include "workspace/ClientCatalogue.h"
#include "workspace/ClientFileReads.h"
#include "workspace/RawValueEnum.h"

#include <nlohmann/json.hpp>

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace velmo {

// One credential written in plain text into a client's configuration file.
// It names where the value is, never the value itself.
struct SecurityAuditFinding {
    enum class Exposure { environmentValue, authorizationHeader, urlCredential, commandArgument };

    UUID id = UUID::generate();
    std::string clientName;
    std::string clientSymbol;
    std::string configPath; // "~/..." under the home folder
    std::string serverName;
    std::string secretName; // variable, header, query item or flag; "URL login"; "Embedded token"
    Exposure exposure = Exposure::environmentValue;
    bool autoFixSupported = false;

    bool operator==(const SecurityAuditFinding&) const = default;
};

template <>
struct RawValueTable<SecurityAuditFinding::Exposure> {
    static constexpr std::array entries{
        std::pair{SecurityAuditFinding::Exposure::environmentValue, std::string_view{"Environment value"}},
        std::pair{SecurityAuditFinding::Exposure::authorizationHeader, std::string_view{"Authorization header"}},
        std::pair{SecurityAuditFinding::Exposure::urlCredential, std::string_view{"URL credential"}},
        std::pair{SecurityAuditFinding::Exposure::commandArgument, std::string_view{"Command argument"}},
    };
};

struct SecurityAuditReport {
    std::vector<SecurityAuditFinding> findings; // by client, server, then secret name
    std::size_t scannedFileCount = 0;
    std::size_t scannedClientCount = 0;
    std::vector<std::string> warnings; // one per file that could not be scanned
    Dates::TimePoint completedAt;

    std::size_t affectedFileCount() const;
    // "3 exposures found", "Scan incomplete", "No supported exposures found", "No files checked".
    std::string verdict() const;
};

// Reads every configuration file of every known client, read-only, and
// reports each credential it holds in plain text: environment values, HTTP
// headers, credentials inside server URLs and command-line arguments.
class SecurityAuditService {
public:
    // Paths under `home` are reported as "~/...".
    explicit SecurityAuditService(std::filesystem::path home = Paths::homeDirectory());

    // Never throws: a file that cannot be scanned becomes a warning. The
    // files a discovery scan just read are audited as it read them.
    SecurityAuditReport audit(const std::vector<ClientCatalogue::ClientDescriptor>& descriptors,
                              const ClientFileReads* scanned = nullptr) const;

    // The clients whose entries Velmo can rewrite to use the keyring.
    static bool supportsAutoFix(std::string_view clientName);

private:
    struct FileFinding {
        std::string serverName;
        std::string secretName;
        SecurityAuditFinding::Exposure exposure;
    };
    using FileFindings = std::vector<FileFinding>;

    FileFindings scanJSONConfiguration(const std::filesystem::path& file, const ClientFileReads::File* read) const;
    FileFindings scanServerMembers(const nlohmann::json& document) const;
    FileFindings scanTOMLConfiguration(const std::filesystem::path& file, const ClientFileReads::File* read) const;
    FileFindings scanServerObject(const nlohmann::json& server, const std::string& serverName) const;
    FileFindings scanArguments(const std::vector<std::string>& arguments, const std::string& serverName) const;
    static bool isPlaintextValue(std::string_view value);
    static std::vector<std::string> parseTOMLStringArray(std::string_view text);

    std::filesystem::path home_;
};

} // namespace velmo
