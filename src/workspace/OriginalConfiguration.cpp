#include "workspace/OriginalConfiguration.h"

#include "platform/FileIO.h"
#include "platform/JSONText.h"
#include "platform/OwnedFile.h"
#include "platform/UUID.h"
#include "workspace/JSONCoding.h"

#include <nlohmann/json.hpp>
#include <openssl/evp.h>

#include <sys/stat.h>
#include <vector>

namespace velmo::OriginalConfiguration {
namespace fs = std::filesystem;

namespace {

constexpr const char* snapshotFileName = "original.snapshot";

// The content of original.snapshot: where the file was, its bytes and its
// permission bits, none when it did not exist.
struct Snapshot {
    std::string target;
    std::optional<std::string> contents;
    std::optional<mode_t> mode;
};

std::string base64Encoded(std::string_view bytes) {
    std::string encoded(4 * ((bytes.size() + 2) / 3), '\0');
    const int length = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(encoded.data()),
                                       reinterpret_cast<const unsigned char*>(bytes.data()),
                                       static_cast<int>(bytes.size()));
    encoded.resize(static_cast<std::size_t>(length));
    return encoded;
}

std::optional<std::string> base64Decoded(std::string_view text) {
    if (text.size() % 4 != 0) {
        return std::nullopt;
    }
    std::string decoded(3 * (text.size() / 4), '\0');
    const int length = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(decoded.data()),
                                       reinterpret_cast<const unsigned char*>(text.data()),
                                       static_cast<int>(text.size()));
    if (length < 0) {
        return std::nullopt;
    }
    // The block decoder counts the padding as zero bytes.
    std::size_t padding = 0;
    while (padding < 2 && padding < text.size() && text[text.size() - 1 - padding] == '=') {
        ++padding;
    }
    decoded.resize(static_cast<std::size_t>(length) - padding);
    return decoded;
}

std::string encoded(const Snapshot& snapshot) {
    nlohmann::json document = {{"target", snapshot.target}};
    if (snapshot.contents) {
        document["contents"] = base64Encoded(*snapshot.contents);
    }
    if (snapshot.mode) {
        document["mode"] = *snapshot.mode;
    }
    return JSONText::compact(document, JSONText::Slashes::escaped);
}

Snapshot decoded(std::string_view text) {
    const nlohmann::json document = JSONText::parse(text, "The pre-Velmo original");
    if (!document.is_object() || !document.contains("target") || !document.at("target").is_string()) {
        throw DecodingError("The pre-Velmo original has no valid \"target\".");
    }
    Snapshot snapshot{document.at("target").get<std::string>(), std::nullopt, std::nullopt};
    // Snapshots taken before the mode was kept have none: the file's mode
    // at restore time stands.
    if (const auto mode = document.find("mode"); mode != document.end() && mode->is_number_unsigned() &&
                                                 mode->get<std::uint64_t>() <= 07777) {
        snapshot.mode = static_cast<mode_t>(mode->get<std::uint64_t>());
    }
    const auto contents = document.find("contents");
    if (contents == document.end() || contents->is_null()) {
        return snapshot;
    }
    if (!contents->is_string()) {
        throw DecodingError("The pre-Velmo original has no valid \"contents\".");
    }
    snapshot.contents = base64Decoded(contents->get_ref<const std::string&>());
    if (!snapshot.contents) {
        throw DecodingError("The pre-Velmo original has no valid \"contents\".");
    }
    return snapshot;
}

std::string standardized(const fs::path& target) {
    return fs::absolute(target).lexically_normal().string();
}

bool itemExists(const fs::path& path) {
    std::error_code error;
    return fs::exists(path, error);
}

// Earlier applies left timestamped backups but no snapshot: the file as it
// is now may already hold Velmo's entries, so it cannot count as original.
bool holdsLegacyBackup(const fs::path& directory, std::string_view legacyExtension) {
    const std::string extension = "." + std::string(legacyExtension);
    std::error_code error;
    for (fs::directory_iterator entry(directory, error), end; !error && entry != end;
         entry.increment(error)) {
        if (entry->path().extension() == extension) {
            return true;
        }
    }
    return false;
}

// Snapshots hold client files, and client files may hold credentials.
void write(std::string_view bytes, const fs::path& path) {
    FileIO::writeAtomically(path, bytes, 0600);
}

bool referencesWorker(const std::optional<std::string>& contents) {
    return contents && FileIO::isValidUTF8(*contents) &&
           (contents->find("--launch-mcp") != std::string::npos ||
            contents->find("velmo-worker") != std::string::npos);
}

void writeVerified(const OwnedFile::Target& file, const std::string& contents, std::optional<mode_t> mode,
                   const fs::path& target) {
    OwnedFile::write(file, contents, mode);
    if (FileIO::readIfExists(file.file) != contents) {
        throw FileError(FileError::Case::writeFailed, target);
    }
}

// A client file that is a link keeps its link: the file it points at goes,
// as it was absent before the takeover.
void removeFile(const OwnedFile::Target& file, const fs::path& target) {
    try {
        OwnedFile::remove(file);
    } catch (const UserFacingError&) {
    }
    if (itemExists(file.file)) {
        throw FileError(FileError::Case::writeFailed, target);
    }
}

std::optional<mode_t> permissionBits(const fs::path& file) {
    struct stat info{};
    if (::stat(file.c_str(), &info) != 0) {
        return std::nullopt;
    }
    return info.st_mode & 07777;
}

std::string fileErrorText(FileError::Case errorCase, const fs::path& file) {
    const std::string name = "“" + file.filename().string() + "”";
    switch (errorCase) {
    case FileError::Case::invalidFileName:
        return "The file " + name + " couldn’t be opened because the file name is invalid.";
    case FileError::Case::writeFailed:
        return "The file " + name + " couldn’t be saved.";
    }
    return {};
}

const char* ejectErrorText(EjectError::Case errorCase) {
    switch (errorCase) {
    case EjectError::Case::noVerifiedOriginal:
        return "No verified pre-Velmo original is available. Review the older backups and restore the "
               "correct configuration before uninstalling.";
    case EjectError::Case::originalReferencesWorker:
        return "The original still references Velmo’s worker. Review this configuration before "
               "uninstalling.";
    }
    return "";
}

} // namespace

EjectError::EjectError(Case errorCase) : UserFacingError(ejectErrorText(errorCase)), case_(errorCase) {}

FileError::FileError(Case errorCase, const fs::path& file)
    : UserFacingError(fileErrorText(errorCase, file)), case_(errorCase) {}

void capture(const fs::path& target, const fs::path& directory, std::string_view legacyExtension) {
    if (itemExists(directory / snapshotFileName) || holdsLegacyBackup(directory, legacyExtension)) {
        return;
    }
    FileIO::createDirectories(directory);
    Snapshot snapshot{standardized(target), FileIO::readIfExists(target), std::nullopt};
    if (snapshot.contents) {
        snapshot.mode = permissionBits(target);
    }
    write(encoded(snapshot), directory / snapshotFileName);
}

fs::path restore(const fs::path& target, const fs::path& directory, const fs::path& home, const Merge& merging) {
    const fs::path snapshotPath = directory / snapshotFileName;
    const auto stored = FileIO::readIfExists(snapshotPath);
    if (!stored) {
        throw EjectError(EjectError::Case::noVerifiedOriginal);
    }
    const Snapshot snapshot = decoded(*stored);
    if (snapshot.target != standardized(target)) {
        throw FileError(FileError::Case::invalidFileName, target);
    }
    // Restoring an original that starts the worker would leave the client
    // pointing at a program that is being removed.
    if (referencesWorker(snapshot.contents)) {
        throw EjectError(EjectError::Case::originalReferencesWorker);
    }

    // Refused before the before-eject copy, so a refusal changes nothing.
    const OwnedFile::Target file = OwnedFile::resolve(target, home);
    std::optional<std::string> restored = snapshot.contents;
    if (const auto current = FileIO::readIfExists(target)) {
        write(*current, directory / ("before-eject-" + UUID::generate().text() + ".snapshot"));
        if (merging) {
            restored = merging(snapshot.contents, *current);
        }
    }
    if (restored) {
        writeVerified(file, *restored, snapshot.mode, target);
    } else {
        removeFile(file, target);
    }
    return snapshotPath;
}

} // namespace velmo::OriginalConfiguration
