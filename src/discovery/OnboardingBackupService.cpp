/*
 * Copies client configuration files into a folder named after the time of the run and records
 * where each came from. The manifest is written last, so its presence means that the copying loop
 * ran to its end without throwing.
 */
#include "discovery/OnboardingBackupService.h"

#include "platform/FileIO.h"
#include "platform/JSONText.h"
#include "platform/UserFacingError.h"

#include <cerrno>
#include <sys/stat.h>
#include <cstring>
#include <fcntl.h>
#include <nlohmann/json.hpp>
#include <unistd.h>

namespace velmo {
namespace fs = std::filesystem;

namespace {

// Created 0600 from the start and never over an existing file.
void copyPrivately(const fs::path& source, const fs::path& destination) {
    std::string bytes = FileIO::read(source);
    int fd = ::open(destination.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) throw FileIO::operationError("back up to", destination, std::error_code(errno, std::generic_category()));
    // The mode passed to open is reduced by the process umask; fchmod sets exactly 0600.
    bool written = ::fchmod(fd, 0600) == 0;
    for (size_t offset = 0; written && offset < bytes.size();) {
        ssize_t count = ::write(fd, bytes.data() + offset, bytes.size() - offset);
        // An interrupted write is repeated from the same offset. A short write moves the offset on
        // and the loop sends the rest.
        if (count < 0 && errno == EINTR) continue;
        written = count > 0;
        if (written) offset += static_cast<size_t>(count);
    }
    int error = errno;
    written = ::fsync(fd) == 0 && written;
    ::close(fd);
    if (!written) throw FileIO::operationError("back up to", destination, std::error_code(error, std::generic_category()));
}

} // namespace

fs::path OnboardingBackupService::createInitialBackup(const std::vector<fs::path>& configurationURLs,
                                                      Dates::TimePoint at) const {
    workspace.initialize();
    const fs::path run = workspace.rootURL() / "backups" / "onboarding" / Dates::localBackupStamp(at);
    FileIO::createDirectories(run, 0700);
    nlohmann::json manifest = nlohmann::json::array();
    for (size_t index = 0; index < configurationURLs.size(); ++index) {
        const fs::path& source = configurationURLs[index];
        std::error_code error;
        if (!fs::exists(source, error)) continue;
        // The number keeps files of the same name apart: with the second of three missing, two
        // files called config.json become 1-config.json and 3-config.json.
        const std::string name = std::to_string(index + 1) + "-" + source.filename().string();
        copyPrivately(source, run / name);
        manifest.push_back({{"backup", name}, {"source", fs::absolute(source).string()}});
    }
    FileIO::writeAtomically(run / "manifest.json", JSONText::pretty(manifest, JSONText::Slashes::escaped), 0600);
    return run;
}

} // namespace velmo
