#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>

namespace velmo {

// Installs the worker executable that client entries start at a fixed path,
// ~/.corvane/bin/velmo-worker, after checking that the copy runs and is
// exactly the shipped worker. Entries then point at that path rather than
// wherever the application happens to be installed.
struct WorkerInstaller {
    using HealthCheck = std::function<bool(const std::filesystem::path&)>;
    using SignatureCheck = std::function<bool(const std::filesystem::path& source, const std::filesystem::path& candidate)>;

    std::optional<std::filesystem::path> sourceURL = defaultSourceURL();
    std::filesystem::path directoryURL = defaultDirectoryURL();
    HealthCheck healthCheck = defaultHealthCheck;
    SignatureCheck signatureCheck = defaultSignatureCheck;

    // The verified installed copy, or none; never reports why. A start with
    // nothing changed reads neither file: the installation records both
    // files' stat answers and digest beside the copy. It also removes the
    // staged copies that a crashed installation left.
    std::optional<std::filesystem::path> ensureInstalled() const;

    // Installs and records the result in WorkerRuntime, so later entries
    // point at the installed copy (or at this program when it failed).
    void refreshWorkerRuntime() const;

    static std::filesystem::path defaultWorkerURL();
    // The worker of the running executable (WorkerRuntime::workerBeside).
    static std::optional<std::filesystem::path> bundledWorkerURL();
    // True when both files can be read and have equal length and digest.
    static bool filesMatch(const std::filesystem::path& a, const std::filesystem::path& b);
    // Runs the file as "--router" on the null device: exit 0 or 70 within 5 s.
    static bool defaultHealthCheck(const std::filesystem::path& executable);
    // The candidate is a regular file (not a link) owned by this user, not
    // writable by group or others, in a folder only this user can enter,
    // and byte-equal to the source (as recorded at its installation while
    // neither file has changed since, else read and compared).
    static bool defaultSignatureCheck(const std::filesystem::path& source, const std::filesystem::path& candidate);

    // Whether the copy holds the source's bytes, reading only a file whose
    // stat answer differs from the record; records the answer when true.
    static bool copyIsCurrent(const std::filesystem::path& source, const std::filesystem::path& target);

    // A staged copy last written this long before an installation began is
    // a crashed installation's (a live one writes it, then checks it for at
    // most five seconds).
    static constexpr std::chrono::minutes abandonedStagingAge{1};

private:
    void sweepAbandonedStagings() const;
    static std::optional<std::filesystem::path> defaultSourceURL();
    static std::filesystem::path defaultDirectoryURL();
};

} // namespace velmo
