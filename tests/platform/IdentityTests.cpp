/*
 * Checks SHA-256 digests against known values, the size of random byte strings, and the reading,
 * writing and generating of UUIDs.
 */
#include "platform/Digest.h"
#include "platform/UUID.h"

#include <gtest/gtest.h>

namespace velmo {
namespace {

TEST(Digest, SHA256IsLowerCaseHex) {
    EXPECT_EQ(Digest::sha256Hex(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    EXPECT_EQ(Digest::sha256Hex("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    EXPECT_EQ(Digest::randomBytes(32).size(), 32u);
    EXPECT_NE(Digest::randomBytes(16), Digest::randomBytes(16));
}

TEST(UUID, WritesUpperCaseAndReadsEitherCase) {
    auto id = UUID::parse("e621e1f8-c36c-495a-93fc-0c247a3e6e5f");
    ASSERT_TRUE(id);
    EXPECT_EQ(id->text(), "E621E1F8-C36C-495A-93FC-0C247A3E6E5F");
    EXPECT_EQ(UUID::parse(id->text()), id);
    // The fifth string has the right length of 36 and the right 32 digits, but its last hyphen
    // stands at index 24 instead of 23, so counting characters is not enough.
    for (const char* bad : {"", "E621E1F8C36C495A93FC0C247A3E6E5F", "E621E1F8-C36C-495A-93FC-0C247A3E6E5G",
                            " E621E1F8-C36C-495A-93FC-0C247A3E6E5F", "E621E1F8-C36C-495A-93FC0-C247A3E6E5F",
                            "E621E1F8-C36C-495A-93F-C0C247A3E6E5F0"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(UUID::parse(bad));
    }
    EXPECT_NE(UUID::generate(), UUID::generate());
}

// New identifiers are random ones (version 4) of the RFC 4122 variant.
TEST(UUID, GeneratesVersionFourIdentifiers) {
    // A random digit would pass the variant check below one time in four, so a single identifier
    // proves little; 32 in a row do.
    for (int i = 0; i < 32; ++i) {
        const std::string text = UUID::generate().text();
        SCOPED_TRACE(text);
        // Index 14 is the first digit of the third group, and index 19 that of the fourth.
        EXPECT_EQ(text[14], '4');
        EXPECT_NE(std::string_view("89AB").find(text[19]), std::string_view::npos);
        EXPECT_EQ(UUID::parse(text)->text(), text);
    }
}

} // namespace
} // namespace velmo
