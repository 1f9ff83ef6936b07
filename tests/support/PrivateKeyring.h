#pragma once

#include "platform/Digest.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <string_view>

namespace velmo::testing {

// Whether this process runs inside scripts/test-session, whose gnome-keyring
// is private and thrown away: the only keyring a test may write to.
inline bool insidePrivateKeyringSession() {
    const char* inner = std::getenv("VELMO_TEST_SESSION_INNER");
    return inner && std::string_view(inner) == "1";
}

// Unique per run, so test processes sharing the keyring never collide.
inline std::string uniqueKeyringName(std::string_view stem) {
    return std::string(stem) + "_" + Digest::hex(Digest::randomBytes(6));
}

// Fixture for tests that write keyring items: they run only inside
// scripts/test-session.
class PrivateKeyring : public ::testing::Test {
protected:
    void SetUp() override {
        if (!insidePrivateKeyringSession())
            GTEST_SKIP() << "needs the private keyring of scripts/test-session";
    }

    static std::string uniqueName(std::string_view stem) { return uniqueKeyringName(stem); }
};

} // namespace velmo::testing
