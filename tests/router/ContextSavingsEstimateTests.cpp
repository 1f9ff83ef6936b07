/*
 * Checks how the saving from routing is worked out from the sizes of cached tool schema files. The
 * first test writes files of known length into a cache folder and compares the counts and byte
 * totals computed from them. The second builds estimates directly and checks the figures derived
 * from them.
 */
#include "router/ContextSavingsEstimate.h"

#include "TemporaryDirectory.h"

#include <gtest/gtest.h>

namespace velmo {
namespace {

CanonicalMCPServer server(const std::string& name, bool enabled = true, std::vector<std::string> arguments = {}) {
    CanonicalMCPServer definition;
    definition.name = name;
    definition.enabled = enabled;
    definition.arguments = std::move(arguments);
    return definition;
}

TEST(ContextSavingsEstimate, WeighsTheCachedSchemasOfCountedServers) {
    testing::TemporaryDirectory root;
    ToolSchemaCache cache(root.path());
    testing::writeFile(cache.fileURL("files"), std::string(9000, 'x'));
    testing::writeFile(cache.fileURL("off"), std::string(500, 'x'));
    testing::writeFile(cache.fileURL("velmo-router"), std::string(500, 'x'));
    testing::writeFile(cache.fileURL("empty"), "");

    // Counted are files, github and notion, which makes 3, and only files has a cached schema, so
    // 1 is measured with 9000 bytes. The disabled server and the router entry add nothing although
    // their files exist.
    auto estimate = ContextSavingsEstimate::compute(
        {server("files"), server("github"), server("notion"), server("off", false),
         server("velmo-router", true, {"--router"})},
        cache, 2000);
    ASSERT_TRUE(estimate);
    EXPECT_EQ(*estimate, (ContextSavingsEstimate{1, 3, 9000, 2000}));

    auto withEmpty = ContextSavingsEstimate::compute({server("empty")}, cache, 10);
    ASSERT_TRUE(withEmpty);
    EXPECT_EQ(withEmpty->measuredServerCount, 1) << "an empty file is measured";
    EXPECT_FALSE(ContextSavingsEstimate::compute({server("velmo-router", true, {"--router"}), server("github")}, cache, 10));
    EXPECT_FALSE(ContextSavingsEstimate::compute({}, cache, 10));
    EXPECT_FALSE(ContextSavingsEstimate::compute({server("files")}, ToolSchemaCache(root.path() / "elsewhere"), 10))
        << "no cache folder: nothing measured";
}

TEST(ContextSavingsEstimate, DerivesTokensAndFractionAtFourBytesEach) {
    struct Case { std::int64_t downstream, router, savedTokens, downstreamTokens; double fraction; bool shows; };
    // In the first row 2 bytes are saved, which is 0 whole tokens, so no saving is shown despite a
    // positive fraction. A router larger than the schemas gives 0 saved tokens but keeps its
    // fraction of -0.5. 4003 bytes round down to 1000 tokens, and zero bytes give a fraction of 0.
    const Case cases[] = {
        {3000, 2998, 0, 750, 2.0 / 3000, false},
        {1000, 1500, 0, 250, -0.5, false},
        {4003, 0, 1000, 1000, 1.0, true},
        {0, 0, 0, 0, 0.0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.downstream);
        ContextSavingsEstimate estimate{1, 1, c.downstream, c.router};
        EXPECT_EQ(estimate.estimatedSavedTokens(), c.savedTokens);
        EXPECT_EQ(estimate.downstreamTokens(), c.downstreamTokens);
        EXPECT_DOUBLE_EQ(estimate.savedFraction(), c.fraction);
        EXPECT_EQ(estimate.showsSaving(), c.shows);
    }
}

} // namespace
} // namespace velmo
