#pragma once

#include "platform/Dates.h"
#include "platform/UUID.h"
#include "workspace/ManagedPrompt.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace velmo {

// The user's reusable prompts in prompts.json (versioned envelope, backed up
// before each save). Every call rereads and rewrites the whole file on the
// caller's thread and keeps nothing between calls, so changes to one library
// must run one after another.
class PromptLibraryService {
public:
    // No root: ~/.corvane.
    explicit PromptLibraryService(std::optional<std::filesystem::path> rootURL = std::nullopt);

    // In display order; a missing file is an empty library, damaged
    // prompts are skipped.
    std::vector<ManagedPrompt> loadPrompts() const;
    // Writes the starter prompts only into an empty library.
    std::vector<ManagedPrompt> seedIfNeeded(const std::vector<ManagedPrompt>& starterPrompts) const;
    // Inserts a new prompt with its first version, or replaces the stored one
    // keeping its creation time and, when the body changed, the old body as
    // a version. Returns the prompt as stored.
    ManagedPrompt upsert(ManagedPrompt prompt) const;
    // Stores a copy named "<name> Copy" (made unique) with a fresh history.
    ManagedPrompt duplicate(const ManagedPrompt& prompt) const;
    // Adds the prompts of a library file or of a single-prompt file; returns
    // them as stored, in file order. Throws PromptLibraryError when the file
    // holds no prompt with a body.
    std::vector<ManagedPrompt> importPrompts(const std::filesystem::path& from) const;
    // A bare list in display order, written atomically and private (0600).
    void exportPrompts(std::vector<ManagedPrompt> prompts, const std::filesystem::path& to) const;
    // Counts a use; none, and nothing written, when no prompt has the id.
    std::optional<ManagedPrompt> recordUse(const UUID& id, Dates::TimePoint at) const;
    void deletePrompt(const UUID& id) const;
    // The one writer of prompts.json.
    void savePrompts(std::vector<ManagedPrompt> prompts) const;

    // Favourites first, then the latest use first (never used counts as
    // oldest), then by name, locale-aware and ignoring case. Strict: use it
    // with a stable sort.
    static bool promptSort(const ManagedPrompt& a, const ManagedPrompt& b);

    std::filesystem::path fileURL() const;

    std::filesystem::path rootURL;

private:
    // The wished name, or the first of "<name> 2", "<name> 3", ... that no
    // prompt of the list has (compared lower-cased).
    static std::string uniqueName(const std::string& wished, const std::vector<ManagedPrompt>& among);
};

} // namespace velmo
