/*
 * Tells which clients have an application present and a configuration file that this user may not
 * read. Each file is read through a replaceable reader, and what it throws is sorted into
 * permission errors and everything else. Only a permission error marks a client as blocked; a
 * missing or otherwise unreadable file is passed over.
 */
#include "discovery/FullDiskAccessProbe.h"

#include "platform/FileIO.h"
#include "platform/Subprocess.h"

#include <cerrno>

namespace velmo::FullDiskAccessProbe {
namespace fs = std::filesystem;

namespace {

// A file manager that xdg-open starts returns at once; this only bounds a
// desktop whose opener lingers.
constexpr auto openerTimeout = std::chrono::seconds(5);

bool applicationPresent(const MCPDiscoveryService::ClientDescriptor& descriptor) {
    for (const fs::path& application : descriptor.applicationPaths) {
        std::error_code error;
        if (fs::exists(application, error)) return true;
    }
    return false;
}

} // namespace

void readWholeFile(const fs::path& file) {
    // The reader every other read uses, so that a FIFO or a socket where a
    // client file belongs is refused at once instead of blocking the probe.
    try {
        // The content is thrown away, as only success matters. A false return becomes ENOENT,
        // which does not count as a permission error.
        if (!FileIO::readInPieces(file, [](std::string_view) {}))
            throw std::system_error(ENOENT, std::generic_category(), file.string());
    } catch (const FileIO::OperationError& error) {
        // Turned into std::system_error so that isPermissionError can find the error code by its
        // cast.
        throw std::system_error(error.reason(), file.string());
    }
}

bool isPermissionError(const std::error_code& error) {
    // Error numbers have this meaning only in these two categories; the same value in another
    // category could stand for something else.
    const bool posix = error.category() == std::generic_category() || error.category() == std::system_category();
    return posix && (error.value() == EACCES || error.value() == EPERM);
}

bool isPermissionError(const std::exception& error) {
    if (const auto* system = dynamic_cast<const std::system_error*>(&error); system && isPermissionError(system->code()))
        return true;
    const auto* nested = dynamic_cast<const std::nested_exception*>(&error);
    // rethrow_nested ends the process when nothing is nested, so the pointer is checked first.
    if (!nested || !nested->nested_ptr()) return false;
    try {
        // Throwing the nested error again gives access to its type; the call below then looks one
        // level deeper, down to the innermost error.
        nested->rethrow_nested();
    } catch (const std::exception& underlying) {
        return isPermissionError(underlying);
    } catch (...) {
    }
    return false;
}

std::optional<fs::path> refusedConfiguration(const MCPDiscoveryService::ClientDescriptor& descriptor,
                                             const FileReader& read) {
    for (const fs::path& file : descriptor.configurationPaths) {
        try {
            read(file);
        } catch (const std::exception& error) {
            // Any other failure lets the loop go on to the client's next file.
            if (isPermissionError(error)) return file;
        }
    }
    return std::nullopt;
}

std::vector<std::string> blockedClients(const std::vector<MCPDiscoveryService::ClientDescriptor>& descriptors,
                                        const FileReader& read) {
    std::vector<std::string> blocked;
    for (const auto& descriptor : descriptors) {
        // The application is checked first, so the files of a client that is not installed are
        // never read.
        if (applicationPresent(descriptor) && refusedConfiguration(descriptor, read)) blocked.push_back(descriptor.name);
    }
    return blocked;
}

void openSettings(const fs::path& folder, const std::map<std::string, std::string>& environment) {
    Subprocess::Options options;
    options.executable = "xdg-open";
    options.arguments = {folder.string()};
    options.environment = environment;
    options.pipeStdin = false;
    options.pipeStdout = false;
    options.pipeStderr = false;
    try {
        Subprocess::run(options, openerTimeout);
    } catch (const std::exception&) {
        // No xdg-open: there is nothing else to open the folder with.
    }
}

} // namespace velmo::FullDiskAccessProbe
