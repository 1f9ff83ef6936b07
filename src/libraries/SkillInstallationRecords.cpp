// skill-installations.json: when each library skill first arrived and where
// from, keyed by the skill's library folder name.
#include "libraries/SkillSyncService.h"

#include "platform/FileIO.h"
#include "platform/Text.h"
#include "workspace/PersistenceCodec.h"

#include <fcntl.h>
#include <sys/stat.h>

namespace velmo {
namespace fs = std::filesystem;

namespace {

// Normalises, then lowercases, so that recording and removing reach the same entry however the
// caller spelled the name. Both must go through here, or a removal would miss its record.
std::string recordKey(const std::string& name) { return Text::lowercased(SkillSyncService::normalizedSkillName(name)); }

// Adds the two parts before the cast, so 1 s and 500000000 ns become 1.5 s and only then take the
// precision of TimePoint.
Dates::TimePoint timeOf(const struct statx_timestamp& stamp) {
    return Dates::TimePoint(std::chrono::duration_cast<Dates::TimePoint::duration>(
        std::chrono::seconds(stamp.tv_sec) + std::chrono::nanoseconds(stamp.tv_nsec)));
}

} // namespace

fs::path SkillSyncService::installationIndexURL() const { return rootURL() / "skill-installations.json"; }

SkillInstallationIndex SkillSyncService::loadInstallationIndex() const {
    const auto bytes = FileIO::readIfExists(installationIndexURL());
    // No file yet reads as an empty index, so the first recording needs no setup.
    if (!bytes) return {};
    return PersistenceCodec::decode<SkillInstallationIndex>(
        *bytes, JSONDecoder{DateStrategy::millisecondsSince1970}, "The skill installation file");
}

void SkillSyncService::writeInstallationIndex(const SkillInstallationIndex& index) const {
    PersistenceCodec::write(index, installationIndexURL(),
                            PersistenceCodec::makeEncoder(DateStrategy::millisecondsSince1970));
}

void SkillSyncService::removeInstallationRecord(const std::string& named) const {
    // Returning here keeps a removal from creating an index file where there was none.
    if (!FileIO::exists(installationIndexURL())) return;
    SkillInstallationIndex index = loadInstallationIndex();
    // Erasing an unknown key does nothing; the file is rewritten all the same.
    index.records.erase(recordKey(named));
    writeInstallationIndex(index);
}

void SkillSyncService::recordInstallation(const std::string& named, const std::optional<std::string>& sourceURL,
                                          Dates::TimePoint installedAt, bool replaceTimestamp) const {
    workspace_.initialize();
    SkillInstallationIndex index = loadInstallationIndex();
    const std::string key = recordKey(named);
    auto existing = index.records.find(key);
    if (existing != index.records.end() && !replaceTimestamp) {
        // The first date and the first known address of a name survive
        // re-imports, re-installs and updates.
        if (!existing->second.sourceURL && sourceURL) existing->second.sourceURL = sourceURL;
    } else {
        // Reached for a new name or when replaceTimestamp is set. The whole record is overwritten,
        // so a replacing call without sourceURL also drops the stored address.
        index.records[key] = SkillInstallationRecord{installedAt, sourceURL};
    }
    writeInstallationIndex(index);
}

Dates::TimePoint SkillSyncService::fallbackInstallationDate(const fs::path& folder) {
    struct statx attributes {};
    // Flags of 0 follow a link, so a linked folder reports the dates of its target. On failure the
    // result is the earliest possible time, which sorts before every other date.
    if (::statx(AT_FDCWD, folder.c_str(), 0, STATX_BTIME | STATX_MTIME, &attributes) != 0)
        return Dates::TimePoint::min();
    // The kernel marks in stx_mask which fields it filled. Where no birth time is available that
    // bit stays clear and the modification time is used.
    if (attributes.stx_mask & STATX_BTIME) return timeOf(attributes.stx_btime);
    if (attributes.stx_mask & STATX_MTIME) return timeOf(attributes.stx_mtime);
    return Dates::TimePoint::min();
}

} // namespace velmo
