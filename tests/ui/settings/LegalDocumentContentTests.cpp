// The three documents: their headers, the sizes their outlines promise,
// and the security page opening with the running build's signature.
#include "ui/settings/LegalDocumentContent.h"

#include "ui/settings/SupportMailComposer.h"
#include "ui/shell/AppTrustService.h"

#include <gtest/gtest.h>

namespace velmo {
namespace {

namespace Content = LegalDocumentContent;

TEST(LegalDocumentContentTest, EachDocumentHasItsHeaderAndOutline) {
    struct Case {
        LegalDocument document;
        std::string symbol;
        std::string title;
        std::size_t introduction;
        std::size_t sections;
    };
    // The last two numbers are the sizes of the introduction and of the section list. Adding or
    // removing a paragraph or section in a document means changing its row here.
    const std::vector<Case> cases{
        {LegalDocument::privacy, "hand.raised.fill", "Privacy Policy", 2, 12},
        {LegalDocument::support, "lifepreserver.fill", "Support Guide", 2, 4},
        {LegalDocument::security, "lifepreserver.fill", "Security & Trust", 2, 3},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.title);
        EXPECT_EQ(Content::header(row.document).symbol, row.symbol);
        EXPECT_EQ(Content::header(row.document).title, row.title);
        EXPECT_EQ(Content::introduction(row.document).size(), row.introduction);
        EXPECT_EQ(Content::sections(row.document).size(), row.sections);
    }
}

TEST(LegalDocumentContentTest, ThePrivacySectionsAreNumberedAndTheGuideListsWhatToInclude) {
    const auto& privacy = Content::sections(LegalDocument::privacy);
    // Numbering starts at 1, so index 0 needs “1. ” and index 11 needs “12. ”. The dot and blank
    // are part of the check: a bare “1” would also accept a title starting with “12”.
    for (std::size_t index = 0; index < privacy.size(); ++index)
        EXPECT_TRUE(privacy[index].title.starts_with(std::to_string(index + 1) + ". ")) << privacy[index].title;
    // Position matters here: this section must stay first in the guide, and it consists of bullets
    // without any paragraph.
    const auto& include = Content::sections(LegalDocument::support).front();
    EXPECT_EQ(include.title, "Include with a request");
    EXPECT_TRUE(include.paragraphs.empty());
    EXPECT_EQ(include.bullets.size(), 5u);
    // Taking the address from SupportMailComposer ties the guide to the constant instead of
    // repeating the text.
    EXPECT_EQ(Content::introduction(LegalDocument::support).front(),
              "Support email: " + std::string(SupportMailComposer::supportAddress));
}

TEST(LegalDocumentContentTest, TheSecurityPageOpensWithTheBuildsSignature) {
    // The expected text is read from the running build, so the test does not depend on how that
    // build is signed.
    EXPECT_EQ(Content::introduction(LegalDocument::security).front(), AppTrustService::currentSignature().detail());
}

} // namespace
} // namespace velmo
