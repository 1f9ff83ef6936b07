#pragma once

#include "platform/Digest.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <string_view>

namespace velmo::testing {

// Fixture for tests that write keyring items: they run only inside
// scripts/test-session, whose gnome-keyring is private and thrown away.
class PrivateKeyring : public ::testing::Test {
protected:
    void SetUp() override {
        const char* inner = std::getenv("VELMO_TEST_SESSION_INNER");
        if (!inner || std::string_view(inner) != "1")
            GTEST_SKIP() << "needs the private keyring of scripts/test-session";
    }

    // Unique per run, so test processes sharing the keyring never collide.
    static std::string uniqueName(std::string_view stem) {
        return std::string(stem) + "_" + Digest::hex(Digest::randomBytes(6));
    }
};

} // namespace velmo::testing
