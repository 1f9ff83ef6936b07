/*
 * Gives each listed key name a made-up value in the keyring, one save at a time, so a failure part
 * way leaves the earlier names stored.
 */
#include "DemoKeyring.h"

#include "platform/Digest.h"
#include "platform/Text.h"
#include "secrets/KeychainSecretStore.h"

#include <fstream>
#include <stdexcept>

namespace velmo {
namespace {

// Blank lines are skipped and space around a name is cut. A file that opens but holds no names
// gives an empty list, not an error.
std::vector<std::string> readNames(const std::filesystem::path& namesFile) {
    std::ifstream list(namesFile);
    if (!list) throw std::runtime_error("cannot read the key names in " + namesFile.string());
    std::vector<std::string> names;
    for (std::string line; std::getline(list, line);) {
        std::string name = Text::trimmed(line);
        if (!name.empty()) names.push_back(std::move(name));
    }
    return names;
}

} // namespace

std::vector<std::string> DemoKeyring::fill(const std::filesystem::path& namesFile) {
    const KeychainSecretStore keychain;
    std::vector<std::string> values;
    for (const std::string& name : readNames(namesFile)) {
        // Random, so that no picture or log can show a value anyone knows.
        std::string value = "demo-" + Digest::hex(Digest::randomBytes(12));
        // Must come before the move below, which may leave value empty.
        keychain.save(name, value);
        values.push_back(std::move(value));
    }
    return values;
}

} // namespace velmo
