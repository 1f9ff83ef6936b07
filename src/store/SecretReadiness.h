#pragma once

#include "platform/Dates.h"
#include "workspace/ManagedSecret.h"

#include <string>
#include <string_view>

namespace velmo {

// Whether a key can be used, as its row and the dashboard show it at a
// glance; the first state that applies wins, in this order.
enum class SecretReadiness { missing, expired, expiresSoon, rotate, review, ready };

namespace SecretReadinesses {

// `inKeychain`: the keyring holds an item of the secret's name (any case).
SecretReadiness of(const ManagedSecret& secret, bool inKeychain, Dates::TimePoint now);

// "Missing", "Expired", "Expires soon", "Rotate", "Review", "Ready".
std::string_view label(SecretReadiness readiness);
// The sentence under the label, in this platform's words.
std::string help(SecretReadiness readiness);

} // namespace SecretReadinesses
} // namespace velmo
