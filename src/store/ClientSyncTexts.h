#pragma once

#include "store/ClientFamily.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The sentences the client synchronisation shows, by family. Codex is
// "OpenAI Codex" in records, titles and sets but plain "Codex" in most
// sentences; the JSON clients are their display name throughout.
namespace velmo::ClientSyncTexts {

// How a client picks up a changed configuration (exact names; any other
// name gets the general sentence).
std::string reloadInstruction(std::string_view clientName);

// The sentence an import notice ends with when it skipped launcher entries
// whose server the workspace no longer has: empty for none, else it begins
// with a blank and names them in code-point order.
std::string orphanedLauncherNote(std::vector<std::string> names);

std::string importNotice(ClientFamily family, std::string_view clientName, std::int64_t importedCount,
                         const std::vector<std::string>& conflictServerNames);
std::string importTitle(ClientFamily family, std::string_view clientName);
std::string importDetail(ClientFamily family, std::int64_t importedCount, std::size_t conflictCount);

// Applying a shown preview.
std::string appliedNotice(ClientFamily family, std::string_view clientName);
std::string appliedDetail(ClientFamily family, std::int64_t serverCount);

// The one-step sync: `written` when the file was rewritten, else it was
// only checked.
std::string syncedNotice(ClientFamily family, std::string_view clientName, bool written);
std::string syncedTitle(std::string_view clientName, bool written);
std::string syncedDetail(ClientFamily family, std::int64_t serverCount);
std::string changedOutsideNotice(ClientFamily family, std::string_view clientName);
std::string needsAttentionNotice(ClientFamily family, std::string_view clientName);

// An apply refused while the preview lists secrets the client may not use.
std::string disallowedSecretsRefusal(std::string_view clientName, const std::vector<std::string>& names);

// Restore (`unwired` false) and unwire; `file` is the name of the file put back.
std::string restoreNotice(ClientFamily family, std::string_view clientName, std::string_view file, bool unwired);
std::string restoreTitle(ClientFamily family, std::string_view clientName, bool unwired);

// The eject's report of the clients it could not give back their original
// configuration, each failure "<client>: <reason>", with one full stop per
// sentence.
std::string notRestoredSentence(const std::vector<std::string>& failures);

} // namespace velmo::ClientSyncTexts
