/*
 * Keeps the prompt library by loading the whole list, changing it in memory and saving it again.
 * Each change goes through loadPrompts and ends in savePrompts, which takes the backup and sorts
 * before writing. Import assigns new identities and names before it joins the same path, while
 * export writes to a separate file and leaves the library alone.
 */
#include "libraries/PromptLibraryService.h"

#include "libraries/PromptLibraryError.h"
#include "platform/FileIO.h"
#include "platform/Paths.h"
#include "platform/Text.h"
#include "workspace/LossyDecodableArray.h"
#include "workspace/PersistenceCodec.h"
#include "workspace/StoreBackup.h"

#include <algorithm>
#include <chrono>
#include <limits>
#include <set>

namespace velmo {
namespace fs = std::filesystem;

namespace {

using PromptList = std::vector<ManagedPrompt>;

// Stored dates carry whole seconds; handing back the same value the file
// holds keeps a returned prompt equal to its reloaded self.
Dates::TimePoint now() {
    return Dates::wholeSeconds(std::chrono::system_clock::now());
}

const JSONDecoder& decoder() {
    // Must use the same date strategy as the encoders in savePrompts and exportPrompts, or stored
    // dates would not read back.
    static const JSONDecoder isoDates{DateStrategy::iso8601};
    return isoDates;
}

void sortForDisplay(PromptList& prompts) {
    std::stable_sort(prompts.begin(), prompts.end(), PromptLibraryService::promptSort);
}

// A library file, enveloped or bare, with damaged prompts skipped.
PromptList decodeLibrary(std::string_view bytes, std::string_view what) {
    return PersistenceCodec::decode<LossyDecodableArray<ManagedPrompt>>(bytes, decoder(), what).elements;
}

// What an import file holds: a library, else one prompt, else nothing usable.
PromptList decodeImport(std::string_view bytes) {
    // The library form goes first. Only decoding errors lead to the single-prompt attempt; an
    // empty library is returned as it is, and importPrompts turns it into the error.
    try {
        return decodeLibrary(bytes, "The selected file");
    } catch (const DecodingError&) {
    }
    try {
        return {ManagedPrompt::fromJSON(PersistenceCodec::parseDocument(bytes, "The selected file"), decoder())};
    } catch (const DecodingError&) {
        throw PromptLibraryError(PromptLibraryError::Case::unreadableImport);
    }
}

PromptVersion versionOf(const std::string& body, std::string_view label, std::string_view note) {
    return PromptVersion(UUID::generate(), label, body, note, now());
}

} // namespace

PromptLibraryService::PromptLibraryService(std::optional<fs::path> root)
    : rootURL(root ? *root : Paths::defaultWorkspaceRoot()) {}

fs::path PromptLibraryService::fileURL() const {
    return rootURL / "prompts.json";
}

bool PromptLibraryService::promptSort(const ManagedPrompt& a, const ManagedPrompt& b) {
    if (a.favorite != b.favorite) return a.favorite;
    const auto lastUse = [](const ManagedPrompt& prompt) {
        return prompt.lastUsedAt.value_or(Dates::TimePoint::min());
    };
    if (lastUse(a) != lastUse(b)) return lastUse(a) > lastUse(b);
    return Text::localizedCaseInsensitiveCompare(a.name, b.name) < 0;
}

PromptList PromptLibraryService::loadPrompts() const {
    const auto bytes = FileIO::readIfExists(fileURL());
    // Only a missing file counts as empty. A decoding error leaves this method, so callers that
    // change the library stop before savePrompts can overwrite a file they could not decode.
    if (!bytes) return {};
    auto prompts = decodeLibrary(*bytes, "prompts.json");
    sortForDisplay(prompts);
    return prompts;
}

void PromptLibraryService::savePrompts(PromptList prompts) const {
    FileIO::createDirectories(rootURL);
    // Has to come before the write, so that the backup holds the previous contents.
    StoreBackup::snapshot(fileURL(), "prompts", rootURL, std::chrono::system_clock::now());
    sortForDisplay(prompts);
    PersistenceCodec::write(prompts, fileURL(), PersistenceCodec::makeEncoder(DateStrategy::iso8601));
}

// Any library that loads as empty is seeded, so a user who deletes every prompt gets the starters
// again on the next call.
PromptList PromptLibraryService::seedIfNeeded(const PromptList& starterPrompts) const {
    auto prompts = loadPrompts();
    if (!prompts.empty()) return prompts;
    savePrompts(starterPrompts);
    prompts = starterPrompts;
    sortForDisplay(prompts);
    return prompts;
}

// Looks the prompt up by id. The caller's creation time is ignored in both branches: a new prompt
// gets the current time, a replacement keeps the stored one.
ManagedPrompt PromptLibraryService::upsert(ManagedPrompt prompt) const {
    auto prompts = loadPrompts();
    const auto stored = std::find_if(prompts.begin(), prompts.end(),
                                     [&](const ManagedPrompt& candidate) { return candidate.id == prompt.id; });
    const auto time = now();
    if (stored == prompts.end()) {
        prompt.createdAt = time;
        prompt.updatedAt = time;
        // Replaces any versions the caller passed in, so a new prompt starts with exactly one.
        prompt.versions = {versionOf(prompt.body, "v1", "Initial version.")};
        prompts.push_back(prompt);
    } else {
        prompt.createdAt = stored->createdAt;
        prompt.updatedAt = time;
        if (stored->body != prompt.body) {
            // The label counts the stored versions, so with one stored the replaced body is kept
            // as "v2". It goes in front of the incoming prompt's versions, not the stored ones, so
            // callers must pass the prompt with its history.
            const std::string label = "v" + std::to_string(stored->versions.size() + 1);
            prompt.versions.insert(prompt.versions.begin(),
                                   versionOf(stored->body, label, "Saved before prompt body changed."));
        }
        *stored = prompt;
    }
    savePrompts(std::move(prompts));
    return prompt;
}

ManagedPrompt PromptLibraryService::duplicate(const ManagedPrompt& prompt) const {
    ManagedPrompt copy = prompt;
    // Without a new id, upsert would replace the original. With it, upsert takes the insert
    // branch, which also writes the first version and the times. Fields not reset here, such as
    // the favourite flag, carry over.
    copy.id = UUID::generate();
    copy.name = uniqueName(prompt.name + " Copy", loadPrompts());
    copy.versions.clear();
    copy.usageCount = 0;
    copy.lastUsedAt.reset();
    copy.createdAt = copy.updatedAt = now();
    return upsert(std::move(copy));
}

std::string PromptLibraryService::uniqueName(const std::string& wished, const PromptList& among) {
    std::set<std::string> taken;
    for (const auto& prompt : among) taken.insert(Text::lowercased(prompt.name));
    if (!taken.contains(Text::lowercased(wished))) return wished;
    // Ends because the list is finite. With "plan" and "Plan 2" present, the wish "Plan" gives
    // "Plan 3".
    for (std::int64_t number = 2;; ++number) {
        std::string candidate = wished + " " + std::to_string(number);
        if (!taken.contains(Text::lowercased(candidate))) return candidate;
    }
}

PromptList PromptLibraryService::importPrompts(const fs::path& from) const {
    const auto decoded = decodeImport(FileIO::read(from));
    auto library = loadPrompts();
    const auto time = now();

    PromptList imported;
    for (auto prompt : decoded) {
        // Only a truly empty body is dropped; one of blanks is kept.
        if (prompt.body.empty()) continue;
        // Includes the prompts already accepted from this file, so two called "Plan" become "Plan"
        // and "Plan 2".
        PromptList taken = library;
        taken.insert(taken.end(), imported.begin(), imported.end());
        // A fresh id keeps an import from sharing the identity of a stored prompt, even when the
        // file was exported from this library. Versions stay as the file has them, because imports
        // do not pass through upsert.
        prompt.id = UUID::generate();
        prompt.name = uniqueName(prompt.name, taken);
        prompt.source = "Imported from " + from.filename().string();
        prompt.usageCount = 0;
        prompt.lastUsedAt.reset();
        prompt.createdAt = prompt.updatedAt = time;
        imported.push_back(std::move(prompt));
    }
    // Checked before saving, so a file without usable prompts leaves the library unwritten.
    if (imported.empty()) throw PromptLibraryError(PromptLibraryError::Case::unreadableImport);

    library.insert(library.end(), imported.begin(), imported.end());
    savePrompts(std::move(library));
    return imported;
}

void PromptLibraryService::exportPrompts(PromptList prompts, const fs::path& to) const {
    sortForDisplay(prompts);
    const auto encoder = PersistenceCodec::makeEncoder(DateStrategy::iso8601);
    // Created 0600 from the start; a failure to make it private fails the export.
    FileIO::writeAtomically(to, encoder.encode(JSONCoding<PromptList>::encode(prompts, encoder)), 0600);
}

std::optional<ManagedPrompt> PromptLibraryService::recordUse(const UUID& id, Dates::TimePoint at) const {
    auto prompts = loadPrompts();
    const auto used = std::find_if(prompts.begin(), prompts.end(),
                                   [&](const ManagedPrompt& prompt) { return prompt.id == id; });
    if (used == prompts.end()) return std::nullopt;
    // Stops at the largest value, because signed overflow is undefined behaviour.
    if (used->usageCount < std::numeric_limits<std::int64_t>::max()) ++used->usageCount;
    used->lastUsedAt = at;
    used->updatedAt = at;
    // Copied before the list is moved away, since the iterator must not be used after that.
    ManagedPrompt updated = *used;
    savePrompts(std::move(prompts));
    return updated;
}

void PromptLibraryService::deletePrompt(const UUID& id) const {
    auto prompts = loadPrompts();
    // Removes every prompt with the id, whereas upsert and recordUse change the first match. An
    // unknown id still leads to a save.
    std::erase_if(prompts, [&](const ManagedPrompt& prompt) { return prompt.id == id; });
    savePrompts(std::move(prompts));
}

} // namespace velmo
