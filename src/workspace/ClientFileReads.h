#pragma once

#include "workspace/ClientCatalogue.h"

#include <nlohmann/json.hpp>

#include <exception>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace velmo {

// The client configuration files one discovery scan read, each read once
// and, when JSON, parsed once, so that the permission probe and the
// security audit that follow the scan take the files (and the catalogue
// rows) as the scan found them instead of reading and parsing each again. Filled by the scan
// alone; read-only once shared. A file the scan could not read or parse is
// not here: whoever needs it reads it again and meets the failure itself.
class ClientFileReads {
public:
    explicit ClientFileReads(std::vector<ClientCatalogue::ClientDescriptor> descriptors);

    // One file as the scan found it.
    struct File {
        std::string text;                      // a TOML file's text; empty for JSON
        std::optional<nlohmann::json> members; // a JSON file's serverMembers(); none when it is blank
        std::exception_ptr parseFailure;       // why a JSON file's serverMembers() failed
    };

    // The catalogue rows whose files the scan read.
    const std::vector<ClientCatalogue::ClientDescriptor>& descriptors() const { return descriptors_; }

    void add(const std::filesystem::path& file, File read);
    // None for a file the scan did not read.
    const File* find(const std::filesystem::path& file) const;

    // The members of a client file's JSON that hold servers and no more:
    // "mcpServers" and "servers" of the root and "mcpServers" of each
    // project. The rest of a Claude Code file, megabytes of project
    // history, is skipped as it is read and never built. Comments and
    // trailing commas are blanked first; text that is not JSON, or nests too
    // deep, gets the strict parser's own error naming `what`.
    static nlohmann::json serverMembers(std::string_view bytes, const std::string& what);

private:
    std::vector<ClientCatalogue::ClientDescriptor> descriptors_;
    std::map<std::filesystem::path, File> files_;
};

} // namespace velmo
