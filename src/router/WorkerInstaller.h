#pragma once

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

    // The verified installed copy, or none; never reports why.
    std::optional<std::filesystem::path> ensureInstalled() const;

    // Installs and records the result in WorkerRuntime, so later entries
    // point at the installed copy (or at this program when it failed).
    void refreshWorkerRuntime() const;

    static std::filesystem::path defaultWorkerURL();
    // "velmo-worker" beside the running executable, when it is executable.
    static std::optional<std::filesystem::path> bundledWorkerURL();
    // True when both files can be read and have equal length and digest.
    static bool filesMatch(const std::filesystem::path& a, const std::filesystem::path& b);
    // Runs the file as "--router" on the null device: exit 0 or 70 within 5 s.
    static bool defaultHealthCheck(const std::filesystem::path& executable);
    // The candidate is a regular file (not a link) owned by this user, not
    // writable by group or others, in a folder only this user can enter,
    // and byte-equal to the source.
    static bool defaultSignatureCheck(const std::filesystem::path& source, const std::filesystem::path& candidate);

private:
    static std::optional<std::filesystem::path> defaultSourceURL();
    static std::filesystem::path defaultDirectoryURL();
};

} // namespace velmo
