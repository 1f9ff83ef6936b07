#pragma once

#include "platform/PlatformTerms.h"

#include <string>
#include <string_view>

namespace velmo {

// A system sentence in this platform's words. The word table lower-cases
// the words it replaces ("Keychain" becomes "keyring"), so a sentence that
// began with a capital keeps one.
inline std::string platformSentence(std::string_view text) {
    std::string localized = PlatformTerms::localize(text);
    const bool beganWithCapital = !text.empty() && text.front() >= 'A' && text.front() <= 'Z';
    if (beganWithCapital && !localized.empty() && localized.front() >= 'a' && localized.front() <= 'z')
        localized.front() = static_cast<char>(localized.front() - 'a' + 'A');
    return localized;
}

} // namespace velmo
