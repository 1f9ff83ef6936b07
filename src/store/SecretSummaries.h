#pragma once

#include "platform/Dates.h"
#include "workspace/ManagedSecret.h"

#include <cstddef>
#include <string>

namespace velmo::SecretSummaries {

// "Unused", "1 server", "2 servers · 1 project", "3 projects".
std::string usage(std::size_t serverCount, std::size_t projectCount);

// "No rotation reminder", "Rotation due", or "Rotates " and the due date.
std::string rotation(const ManagedSecret& secret, Dates::TimePoint now);

// "No expiry recorded", "Expired <date>", "Expires soon · <date>" within
// 14 calendar days, else "Expires <date>".
std::string expiration(const ManagedSecret& secret, Dates::TimePoint now);

} // namespace velmo::SecretSummaries
