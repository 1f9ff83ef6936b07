/*
 * Words a secret's usage, rotation and expiry as short lines, from counts, the secret's dates and
 * the caller's time.
 */
#include "store/SecretSummaries.h"

#include "platform/DateText.h"

#include <vector>

namespace velmo::SecretSummaries {
namespace {

std::string counted(std::size_t count, const char* singular, const char* plural)
{
    return std::to_string(count) + " " + (count == 1 ? singular : plural);
}

} // namespace

std::string usage(std::size_t serverCount, std::size_t projectCount)
{
    if (serverCount + projectCount < 1)
        return "Unused";
    std::vector<std::string> parts;
    if (serverCount > 0)
        parts.push_back(counted(serverCount, "server", "servers"));
    if (projectCount > 0)
        parts.push_back(counted(projectCount, "project", "projects"));
    // At least one count is above zero here, so front() is valid. With 0 servers and 3 projects
    // there is a single part and no separator.
    return parts.size() == 1 ? parts.front() : parts.front() + " \u00B7 " + parts.back();
}

std::string rotation(const ManagedSecret& secret, Dates::TimePoint now)
{
    const auto due = secret.nextRotationDueAt();
    // Returning early for an absent date keeps the dereference at the end valid.
    if (!due)
        return "No rotation reminder";
    if (secret.isRotationDue(now))
        return "Rotation due";
    return "Rotates " + DateText::mediumDate(*due);
}

std::string expiration(const ManagedSecret& secret, Dates::TimePoint now)
{
    if (!secret.expiresAt)
        return "No expiry recorded";
    const std::string date = DateText::mediumDate(*secret.expiresAt);
    // Uses the same boundary as SecretReadinesses::of: an expiry exactly at now has passed.
    if (*secret.expiresAt <= now)
        return "Expired " + date;
    if (secret.isExpiringSoon(now))
        return "Expires soon \u00B7 " + date;
    return "Expires " + date;
}

} // namespace velmo::SecretSummaries
