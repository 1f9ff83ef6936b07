#pragma once

#include "UserFacingError.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velmo {

// A failure of the system keyring, sorted by what the caller can do about it.
class SecretBackendError : public UserFacingError {
public:
    enum class Kind {
        noKeyring, // no Secret Service answers on the session bus (or no bus answers)
        locked,    // the item or collection stays locked (unlock refused)
        cancelled, // the user dismissed the keyring's prompt
        failed,    // any other failure; the text is the service's own
    };

    SecretBackendError(Kind kind, const std::string& message);
    Kind kind() const { return kind_; }

private:
    Kind kind_;
};

// Generic-password items of one service in the Secret Service (GNOME Keyring,
// KWallet, KeePassXC) through libsecret. Items carry the attributes
// "service" and "account"; lookups ignore the schema name so that items
// another tool stored with the same two attributes are found too. New items
// go into the default collection. There is deliberately no file fallback:
// without a running Secret Service every operation fails.
class SecretBackend {
public:
    // Whether an operation may raise the keyring's unlock prompt and wait
    // for its answer. Work the user did not start right then (a move on
    // load) never waits on a prompt that nobody may be there to answer, or
    // that no prompter can show: on a locked keyring it fails as locked.
    enum class Prompting { allowed, never };

    explicit SecretBackend(Prompting prompting = Prompting::allowed) : prompting_(prompting) {}

    static constexpr std::string_view service = "com.corvane.mcp-secrets";
    static constexpr std::string_view noKeyringMessage =
        "No system keyring is available. Start GNOME Keyring, KWallet or "
        "KeePassXC's Secret Service and try again.";
    // When no session bus answers at all: a worker started by a client
    // that passes no DBUS_SESSION_BUS_ADDRESS, before the window ever ran.
    static constexpr std::string_view noSessionBusMessage =
        "No session bus was found to reach the system keyring. Open Velmo once in your desktop "
        "session so it can record where the bus is, or add DBUS_SESSION_BUS_ADDRESS to this "
        "server's entry in the client, and try again.";

    // Replaces the data of every item of `account`, or creates one when
    // there is none. Existing items keep their label and attributes.
    void store(const std::string& account, std::string_view value) const;

    // The bytes of the first item of `account`; nullopt when there is none.
    std::optional<std::string> lookup(const std::string& account) const;

    // Removes every item of `account`; no item is not an error.
    void remove(const std::string& account) const;

    // The account attribute of every item of the service, unordered.
    std::vector<std::string> accounts() const;

private:
    // The search flags that unlock what they find, unless prompts are off.
    int unlocking() const;

    Prompting prompting_;
};

} // namespace velmo
