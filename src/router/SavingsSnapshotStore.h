#pragma once

#include "router/SavingsSnapshot.h"
#include "router/StoredFileState.h"

#include <filesystem>
#include <optional>
#include <vector>

namespace velmo {

// savings-history.json: one estimate per local calendar day, the last 90 days.
struct SavingsSnapshotStore {
    std::filesystem::path rootURL;

    // None means the default workspace root.
    explicit SavingsSnapshotStore(std::optional<std::filesystem::path> root = std::nullopt);

    StoredFileState<std::vector<SavingsSnapshot>> loadState() const;

    // Replaces today's snapshot; never reports a failure, and never writes
    // over a file it could not read.
    void record(std::int64_t savedTokens, double savedFraction, Dates::TimePoint now) const;

    // The relative change of the latest saved tokens against the last
    // snapshot at least five days older; none without one or when it saved nothing.
    static std::optional<double> weeklyChange(const std::vector<SavingsSnapshot>& snapshots);

    std::filesystem::path fileURL() const { return rootURL / "savings-history.json"; }
};

} // namespace velmo
