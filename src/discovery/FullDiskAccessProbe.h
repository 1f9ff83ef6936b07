#pragma once

#include "discovery/MCPDiscoveryService.h"

#include <exception>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

namespace velmo {

// Finds the installed clients whose configuration files the system refuses
// to let this user read, so that the screens can say why their servers are
// missing, and opens the folder whose permissions need fixing.
namespace FullDiskAccessProbe {

// Reads a whole file, throwing the system's error (std::system_error) when
// it cannot; the seam through which the probe touches the disk.
using FileReader = std::function<void(const std::filesystem::path&)>;
void readWholeFile(const std::filesystem::path& file);

// The names of the clients with an application present and a configuration
// file that cannot be read for lack of permission; catalogue order, each
// once. Only reads; never fails.
std::vector<std::string> blockedClients(const std::vector<MCPDiscoveryService::ClientDescriptor>& descriptors,
                                        const FileReader& read = readWholeFile);

// The first of the client's configuration files whose reading is refused,
// whether or not its application is present; later files are not read.
std::optional<std::filesystem::path> refusedConfiguration(const MCPDiscoveryService::ClientDescriptor& descriptor,
                                                          const FileReader& read = readWholeFile);

// Shows the folder in the file manager ("xdg-open" with the folder as its
// one argument, never through a shell), where its permissions can be
// changed. Waits a few seconds at most for xdg-open; its outcome is not
// looked at.
void openSettings(const std::filesystem::path& folder,
                  const std::map<std::string, std::string>& environment);

// EACCES or EPERM, of the error itself or of an error nested in it at any depth.
bool isPermissionError(const std::error_code& error);
bool isPermissionError(const std::exception& error);

} // namespace FullDiskAccessProbe
} // namespace velmo
