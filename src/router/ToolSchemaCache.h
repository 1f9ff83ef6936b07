#pragma once

#include "workspace/MCPTool.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <optional>
#include <string_view>
#include <vector>

namespace velmo {

// The last tool list each managed server gave, one file per server under
// cache/tools/, so the application can show a server's tools without
// starting it and the savings estimate can weigh what a client would load
// without the router. Router processes and the application write it side
// by side; each write replaces the file whole, so readers see one version.
class ToolSchemaCache {
public:
    // No root: ~/.corvane.
    explicit ToolSchemaCache(std::optional<std::filesystem::path> rootURL = std::nullopt);

    const std::filesystem::path& rootURL() const { return root_; }

    // Stores the tool objects as the server listed them. Never reports a
    // failure: the cache is a convenience, and the old file stays whole.
    void save(std::string_view serverName, const std::vector<nlohmann::json>& tools) const;

    // The cached tools sorted by name, each enabled unless `disabledTools`
    // names it (letter case ignored); none when nothing usable is cached.
    std::optional<std::vector<MCPTool>> loadTools(std::string_view serverName,
                                                  const std::vector<std::string>& disabledTools) const;

    // A server named `serverName` left the workspace: its list goes, unless
    // one of `remainingNames` (the servers still stored) shares its file.
    // A later server of that name must not show the tools of this one.
    void forget(std::string_view serverName, const std::vector<std::string>& remainingNames) const;

    // A server was renamed from `from` to `to`: its list follows it to the
    // new name's file, or, when it had none, nothing stays cached under the
    // new name. `otherNames` are the other servers still stored: a file one
    // of them shares is theirs too, so the old file then stays and the new
    // one is left as it is. Like save(), it reports nothing.
    void followRename(std::string_view from, std::string_view to, const std::vector<std::string>& otherNames) const;

    // cache/tools/<key>.json: the name lower-cased, every character that is
    // not a letter or a number a "-". Names that differ only there share it.
    std::filesystem::path fileURL(std::string_view serverName) const;
    // The folder of those files: cache/tools/.
    std::filesystem::path toolsFolder() const;

private:
    bool sharedWithAny(std::string_view serverName, const std::vector<std::string>& names) const;

    std::filesystem::path root_;
};

} // namespace velmo
