#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace velmo {

// Reduces the servers section of a client configuration file (Codex's
// [mcp_servers.<name>] tables, or the "mcpServers" and "servers" members of
// a JSON client file) to one digest that only a change of a server's keys or
// values moves: comments, layout and the order of tables, keys and members
// do not. Digests are stored in client-sync.json across runs, so the
// canonical texts below must never change.
namespace ManagedSectionDigest {

// Server name to the canonical text of its entry; ordered by name.
using EntryMap = std::map<std::string, std::string>;

// The [mcp_servers.<name>] tables of a TOML file; each entry is its sorted
// "key=value" lines (sub-table keys prefixed, as in "env.ROOT='/tmp'").
EntryMap entriesFromTOML(std::string_view text);

// The "mcpServers" and "servers" members of a JSON (or JSON-with-comments)
// file; a name in both takes its "servers" value. Text that does not parse,
// or whose top level is not an object, gives no entries.
EntryMap entriesFromJSON(std::string_view text);

// The entries of a file's text, TOML when the file's extension is "toml"
// (any case), JSON otherwise.
EntryMap entries(std::string_view text, const std::filesystem::path& location);

// The same, read from the file; a file that is missing, unreadable or not
// UTF-8 has none.
EntryMap entries(const std::filesystem::path& location);

// The names of the entries, ascending.
std::vector<std::string> names(const EntryMap& entries);

// SHA-256, lower-case hexadecimal, of the names and texts in name order:
// name, U+0000, text, with U+0001 between pairs.
std::string digest(const EntryMap& entries);

// digest(entries(location)).
std::string digest(const std::filesystem::path& location);

} // namespace ManagedSectionDigest
} // namespace velmo
