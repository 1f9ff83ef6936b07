#include "workspace/OriginalConfiguration.h"

#include "platform/FileIO.h"
#include "platform/FileIOPieces.h"
#include "platform/JSONText.h"
#include "platform/OwnedFile.h"
#include "platform/UUID.h"
#include "workspace/JSONCoding.h"

#include <nlohmann/json.hpp>
#include <openssl/evp.h>

#include <algorithm>
#include <cerrno>
#include <functional>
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

std::string standardized(const fs::path& target) {
    return fs::absolute(target).lexically_normal().string();
}

// Base64 of bytes that come in pieces, each piece's whole groups of three
// at once; slashes escaped, as the JSON encoder writes them.
class Base64Stream {
public:
    explicit Base64Stream(const std::function<void(std::string_view)>& sink) : sink_(sink) {}

    void add(std::string_view bytes) {
        if (!pending_.empty()) {
            const std::size_t taken = std::min(bytes.size(), 3 - pending_.size());
            pending_.append(bytes.substr(0, taken));
            bytes.remove_prefix(taken);
            if (pending_.size() < 3) {
                return;
            }
            encode(pending_);
            pending_.clear();
        }
        const std::size_t whole = bytes.size() - bytes.size() % 3;
        encode(bytes.substr(0, whole));
        pending_.assign(bytes.substr(whole));
    }
    // The last group, padded.
    void finish() {
        if (!pending_.empty())
            encode(pending_);
        pending_.clear();
    }

private:
    void encode(std::string_view bytes) {
        if (bytes.empty()) {
            return;
        }
        std::string text(4 * ((bytes.size() + 2) / 3), '\0');
        const int length = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(text.data()),
                                           reinterpret_cast<const unsigned char*>(bytes.data()),
                                           static_cast<int>(bytes.size()));
        text.resize(static_cast<std::size_t>(length));
        std::size_t start = 0;
        for (std::size_t slash = text.find('/'); slash != std::string::npos; slash = text.find('/', start)) {
            sink_(std::string_view(text).substr(start, slash - start));
            sink_("\\/");
            start = slash + 1;
        }
        sink_(std::string_view(text).substr(start));
    }

    const std::function<void(std::string_view)>& sink_;
    std::string pending_;
};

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

// original.snapshot as the JSON encoder writes it, its contents read from
// the client file and encoded as they are written: a client file of
// megabytes is held neither whole nor in Base64. No mode: the file is
// missing, and so are the contents.
FileIO::Pieces encodedSnapshot(const fs::path& target, std::optional<mode_t> mode) {
    return [target, mode](const std::function<void(std::string_view)>& sink) {
        sink("{\"target\":" + JSONText::compact(nlohmann::json(standardized(target)), JSONText::Slashes::escaped));
        if (mode) {
            sink(",\"contents\":\"");
            Base64Stream base64(sink);
            if (!FileIO::readInPieces(target, [&](std::string_view piece) { base64.add(piece); }))
                throw FileIO::operationError("read", target, std::make_error_code(std::errc::no_such_file_or_directory));
            base64.finish();
            sink("\",\"mode\":" + std::to_string(*mode));
        }
        sink("}");
    };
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

// The file's permission bits; none when it does not exist.
std::optional<mode_t> permissionBits(const fs::path& file) {
    struct stat info{};
    if (::stat(file.c_str(), &info) != 0) {
        if (errno == ENOENT) {
            return std::nullopt;
        }
        throw FileIO::operationError("read", file, std::error_code(errno, std::generic_category()));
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
    FileIO::writeAtomically(directory / snapshotFileName, encodedSnapshot(target, permissionBits(target)), 0600);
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
