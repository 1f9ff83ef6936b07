/*
 * Stores each server's tool list as a JSON file named after the server and reads it back as sorted
 * MCPTool values. Different server names can map to the same file, so forget and followRename ask
 * sharedWithAny before they remove or replace one. File errors are not thrown to the caller: a
 * failed write keeps what was there, and a failed read yields no list.
 */
#include "router/ToolSchemaCache.h"

#include "platform/FileIO.h"
#include "platform/JSONDepth.h"
#include "platform/Paths.h"
#include "platform/Text.h"
#include "router/RouterText.h"

#include <algorithm>
#include <set>

namespace velmo {

using nlohmann::json;

ToolSchemaCache::ToolSchemaCache(std::optional<std::filesystem::path> rootURL)
    : root_(rootURL ? std::move(*rootURL) : Paths::defaultWorkspaceRoot()) {}

std::filesystem::path ToolSchemaCache::toolsFolder() const { return root_ / "cache" / "tools"; }

// "My Server" and "my-server" both give my-server.json. Path separators and dots turn into hyphens
// as well, so a name cannot point outside the folder.
std::filesystem::path ToolSchemaCache::fileURL(std::string_view serverName) const {
    return toolsFolder() / (RouterText::hyphenatingNonAlphanumerics(Text::lowercased(serverName)) + ".json");
}

void ToolSchemaCache::save(std::string_view serverName, const std::vector<json>& tools) const {
    std::string bytes;
    try {
        // Strict: text that is not UTF-8 is not something JSON can carry,
        // and a cache of altered schemas would mislead its readers.
        bytes = json(tools).dump(-1, ' ', false, json::error_handler_t::strict);
    } catch (const json::exception&) {
        return;
    }
    const auto file = fileURL(serverName);
    std::error_code ignored;
    std::filesystem::create_directories(file.parent_path(), ignored);
    try {
        FileIO::writeAtomically(file, bytes, 0644);
    } catch (const std::exception&) {
        // The previous version, if any, is still there whole.
    }
}

// Compares the resulting files, not the names. The list must leave out the server itself, or the
// answer is true every time.
bool ToolSchemaCache::sharedWithAny(std::string_view serverName, const std::vector<std::string>& names) const {
    const auto file = fileURL(serverName);
    return std::any_of(names.begin(), names.end(), [&](const std::string& name) { return fileURL(name) == file; });
}

void ToolSchemaCache::forget(std::string_view serverName, const std::vector<std::string>& remainingNames) const {
    if (sharedWithAny(serverName, remainingNames)) return;
    std::error_code ignored;
    std::filesystem::remove(fileURL(serverName), ignored);
}

void ToolSchemaCache::followRename(std::string_view from, std::string_view to,
                                   const std::vector<std::string>& otherNames) const {
    const auto oldFile = fileURL(from);
    const auto newFile = fileURL(to);
    // Renaming "Notes" to "notes" keeps the same file, so nothing is done. When another server
    // already uses the new file, its list stays and only the old file is dropped, unless that one
    // is shared too.
    if (oldFile == newFile || sharedWithAny(to, otherNames)) {
        if (oldFile != newFile) forget(from, otherNames);
        return;
    }
    std::error_code ignored;
    if (!sharedWithAny(from, otherNames)) {
        // One rename moves the list whole; without an old list the new
        // name's file, left by an earlier server, goes.
        std::filesystem::rename(oldFile, newFile, ignored);
        if (ignored) std::filesystem::remove(newFile, ignored);
        return;
    }
    // Another server still uses the old file, so it is copied instead of moved.
    try {
        if (const auto bytes = FileIO::readIfExists(oldFile)) {
            FileIO::writeAtomically(newFile, *bytes, 0644);
            return;
        }
    } catch (const std::exception&) {
    }
    // Reached when there was no old list or the copy failed; a file left under the new name would
    // otherwise pass for this server's tools.
    std::filesystem::remove(newFile, ignored);
}

// nullopt means no usable cache, while a cached empty array gives an empty list. One element that
// is not an object rejects the whole file, but an object without a text name is merely skipped.
std::optional<std::vector<MCPTool>> ToolSchemaCache::loadTools(std::string_view serverName,
                                                               const std::vector<std::string>& disabledTools) const {
    std::optional<std::string> bytes;
    try {
        bytes = FileIO::readIfExists(fileURL(serverName));
    } catch (const std::exception&) {
        return std::nullopt;
    }
    if (!bytes) return std::nullopt;
    const json cached = JSONDepth::parseBoundedOrDiscarded(*bytes);
    if (cached.is_discarded() || !cached.is_array()) return std::nullopt;
    if (!std::all_of(cached.begin(), cached.end(), [](const json& element) { return element.is_object(); }))
        return std::nullopt;

    std::set<std::string> disabled;
    // Both sides are lowercased, so a disabled "Search" also turns off "search".
    for (const auto& name : disabledTools) disabled.insert(Text::lowercased(name));
    std::vector<MCPTool> tools;
    for (const auto& object : cached) {
        if (!object.contains("name") || !object.at("name").is_string()) continue;
        MCPTool tool;
        tool.name = object.at("name").get<std::string>();
        if (object.contains("description") && object.at("description").is_string())
            tool.summary = Text::trimmed(object.at("description").get_ref<const std::string&>());
        tool.enabled = !disabled.contains(Text::lowercased(tool.name));
        tools.push_back(std::move(tool));
    }
    // Stable, so names that compare equal, such as two differing only in case, keep their cached
    // order.
    std::stable_sort(tools.begin(), tools.end(), [](const MCPTool& a, const MCPTool& b) {
        return Text::localizedCaseInsensitiveCompare(a.name, b.name) < 0;
    });
    return tools;
}

} // namespace velmo
