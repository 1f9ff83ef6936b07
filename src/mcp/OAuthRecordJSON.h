#pragma once

#include "platform/Dates.h"

#include <nlohmann/json.hpp>

#include <optional>
#include <string>

// Reading and writing the members of the stored sign-in records. A record
// member that is present with the wrong type makes the record unreadable;
// absent and null members are simply absent.
namespace velmo::OAuthRecordJSON {

// Thrown by the readers below; the record reads as none.
struct Unreadable {};

std::string requiredString(const nlohmann::json& object, const char* key);
std::optional<std::string> optionalString(const nlohmann::json& object, const char* key);
// Dates are stored as "2025-06-18T09:30:00Z" exactly; any other form
// (fractions of a second included) is unreadable.
Dates::TimePoint requiredDate(const nlohmann::json& object, const char* key);
std::optional<Dates::TimePoint> optionalDate(const nlohmann::json& object, const char* key);

void put(nlohmann::json& object, const char* key, const std::optional<std::string>& value);
void put(nlohmann::json& object, const char* key, const std::optional<Dates::TimePoint>& value);

} // namespace velmo::OAuthRecordJSON
