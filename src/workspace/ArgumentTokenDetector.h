#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velmo {

// Finds credentials written into a server's command-line arguments: the
// value after a sensitive flag, a sensitive flag=value pair, or a bare
// token with a well-known vendor prefix. Importers move them into the
// keyring; the audit reports them.
struct ArgumentTokenDetector {
    struct Match {
        std::size_t argumentIndex = 0;   // the argument that holds the value
        std::optional<std::string> flag; // as written; none for a bare token
        bool isInline = false;           // flag and value share one argument, "flag=value"
        std::string value;               // untrimmed

        bool operator==(const Match&) const = default;
    };

    // In argument order; none for Velmo's own launcher entries, whose server
    // id must never be taken for a secret.
    std::vector<Match> matches(const std::vector<std::string>& arguments) const;

    // "--API-Key" gives "api_key".
    static std::string normalizedFlagLabel(std::string_view flag);

    // A literal secret, not a placeholder, path, URL or another flag.
    static bool isSecretishValue(std::string_view value);

    // Whether a normalised label names a credential; "token_file" names
    // where a secret lives, not the secret.
    static bool isSensitiveLabel(std::string_view label);
};

} // namespace velmo
