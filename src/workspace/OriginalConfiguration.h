#pragma once

#include "platform/UserFacingError.h"

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace velmo {

// The client file as it was before Velmo first wrote it, kept once per
// client as "original.snapshot" in the client's backup folder, and put back
// when the user unwires the client.
namespace OriginalConfiguration {

// The unwire failures the user must act on ("Velmo.Eject" codes 1 and 2).
class EjectError : public UserFacingError {
public:
    enum class Case { noVerifiedOriginal, originalReferencesWorker };

    explicit EjectError(Case errorCase);
    Case errorCase() const { return case_; }
    int code() const { return case_ == Case::noVerifiedOriginal ? 1 : 2; }

private:
    Case case_;
};

// The file failures of a restore: the snapshot names another file, or the
// client file did not read back as written (or survived its removal).
class FileError : public UserFacingError {
public:
    enum class Case { invalidFileName, writeFailed };

    FileError(Case errorCase, const std::filesystem::path& file);
    Case errorCase() const { return case_; }

private:
    Case case_;
};

// Takes the snapshot's contents (none: the file did not exist) and the
// file's current bytes; returns what to restore (none: no file).
using Merge = std::function<std::optional<std::string>(const std::optional<std::string>& original,
                                                       const std::string& current)>;

// Keeps `target` as it is now, unless the folder already holds a snapshot
// or a timestamped backup with `legacyExtension` from an earlier apply (the
// file may no longer be pre-Velmo then). Run by every apply before its
// backup copy. Throws on folder, read and write failures.
void capture(const std::filesystem::path& target, const std::filesystem::path& directory,
             std::string_view legacyExtension);

// Gives the snapshot back to `target`, with the mode the file had when it
// was captured, after keeping the file's current bytes as
// "before-eject-<UUID>.snapshot"; `merging`, when given, decides what is
// written from the snapshot and the current bytes. The file is written
// under the rules of OwnedFile (`home` bounds where a link may lead);
// nothing is written when they refuse it. Returns the snapshot's location.
std::filesystem::path restore(const std::filesystem::path& target, const std::filesystem::path& directory,
                              const std::filesystem::path& home, const Merge& merging = {});

} // namespace OriginalConfiguration
} // namespace velmo
