#include "discovery/FullDiskAccessProbe.h"

#include "platform/Subprocess.h"

#include <array>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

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
    const int descriptor = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0) throw std::system_error(errno, std::generic_category(), file.string());
    std::array<char, 65536> buffer{};
    int failure = 0;
    for (;;) {
        const ssize_t count = ::read(descriptor, buffer.data(), buffer.size());
        if (count > 0) continue;
        if (count < 0 && errno == EINTR) continue;
        if (count < 0) failure = errno;
        break;
    }
    ::close(descriptor);
    if (failure != 0) throw std::system_error(failure, std::generic_category(), file.string());
}

bool isPermissionError(const std::error_code& error) {
    const bool posix = error.category() == std::generic_category() || error.category() == std::system_category();
    return posix && (error.value() == EACCES || error.value() == EPERM);
}

bool isPermissionError(const std::exception& error) {
    if (const auto* system = dynamic_cast<const std::system_error*>(&error); system && isPermissionError(system->code()))
        return true;
    const auto* nested = dynamic_cast<const std::nested_exception*>(&error);
    if (!nested || !nested->nested_ptr()) return false;
    try {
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
            if (isPermissionError(error)) return file;
        }
    }
    return std::nullopt;
}

std::vector<std::string> blockedClients(const std::vector<MCPDiscoveryService::ClientDescriptor>& descriptors,
                                        const FileReader& read) {
    std::vector<std::string> blocked;
    for (const auto& descriptor : descriptors) {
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
