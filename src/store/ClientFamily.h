#pragma once

namespace velmo {

// The four ways a client's configuration is carried out: Codex's TOML file
// through the workspace's Codex path, the two Claude clients through their
// own adapters, and every other JSON client through the adapter that
// AppStore::genericAdapter gives for its name. Each family has its own
// preview slot in the store; the generic clients share one.
enum class ClientFamily { codex, claudeDesktop, claudeCode, generic };

} // namespace velmo
