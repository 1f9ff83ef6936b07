#pragma once

#include "libraries/CatalogClock.h"
#include "libraries/GitHubSkillInstaller.h"
#include "libraries/MCPMarketPagePayload.h"
#include "libraries/MCPMarketSkillPagePayload.h"
#include "libraries/PageEngineQueue.h"
#include "libraries/SkillMarketplaceService.h"
#include "platform/HTTPClient.h"
#include "workspace/JSONCoding.h"
#include "workspace/MarketplaceSkill.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velmo {

// Reads the live skill list of the web catalog "MCP Market" and the real
// SKILL.md of one of its entries. The catalog's pages are built by scripts,
// so each page is rendered in the off-screen page engine and polled with a
// page script until it shows its cards or its document. A successful list
// is kept in memory for 30 minutes and on disk as the marketplace cache.
//
// Operations block their caller; they take turns on the one engine in the
// order they were asked (PageEngineQueue), so a catalog load and a skill
// page never read each other's page. Everything a page shows is data: it
// only ever selects among the catalog's own and GitHub's addresses.
class MCPMarketWebCatalogLoader {
public:
    struct Configuration {
        // The catalog site, "https://host" (http only for a loopback host).
        std::string catalogOrigin = std::string(MCPMarketCatalogSettings::defaultOrigin);
        std::string gitHubWebOrigin = "https://github.com";
        GitHubEndpoints gitHub;  // REST API and raw files
        std::filesystem::path workspaceRoot;
        std::filesystem::path home;
    };

    using HTTPTransport = std::function<HTTPResponse(const HTTPRequest& request, double timeoutSeconds,
                                                     const std::function<bool()>& isCancelled)>;

    static constexpr auto memoryCacheLifetime = std::chrono::seconds(1'800);
    static constexpr double diskCacheMaximumAge = 86'400;
    static constexpr auto listPageDeadline = std::chrono::seconds(14);
    static constexpr auto laterListPageDeadline = std::chrono::seconds(8);
    static constexpr auto listPagePollInterval = std::chrono::milliseconds(450);
    static constexpr auto skillPageDeadline = std::chrono::seconds(14);
    static constexpr auto skillPagePollInterval = std::chrono::milliseconds(500);
    static constexpr double requestTimeout = 60;
    static constexpr std::size_t largestDownload = 999'999;
    static constexpr std::size_t shortestDocument = 80;
    static constexpr std::string_view gitHubUserAgent = "Tidepost/1.0";
    // A desktop browser's user agent, so the catalog serves its full pages.
    static const std::string userAgent;

    // The loader for the user whose home folder is `home`: the catalog and
    // browser from that user's settings, the workspace under that home, the
    // browser profile under that user's cache folder, skill documents from
    // `gitHub`. The top-level caller (the store) makes the process's one
    // loader with it and keeps it.
    static std::unique_ptr<MCPMarketWebCatalogLoader> forUser(const std::filesystem::path& home,
                                                              GitHubEndpoints gitHub = {});

    // Fills the memory cache from a disk cache younger than a day; a cache
    // that cannot be read leaves it empty.
    MCPMarketWebCatalogLoader(Configuration configuration, std::unique_ptr<PageEngine> engine,
                              const CatalogClock& clock = CatalogClock::system(), HTTPTransport transport = {});
    MCPMarketWebCatalogLoader(const MCPMarketWebCatalogLoader&) = delete;
    MCPMarketWebCatalogLoader& operator=(const MCPMarketWebCatalogLoader&) = delete;

    // The live skills of up to `maxPages` list pages (at least one),
    // de-duplicated and sorted by name; never empty. Without `force` a list
    // younger than 30 minutes is answered from memory. Throws
    // MCPMarketWebCatalogError, PageEngineError, the payload's decoding
    // errors and the cancellation HTTPError.
    std::vector<MarketplaceSkill> loadCatalog(int maxPages, bool force, const std::function<bool()>& isCancelled = {});

    // The skill with its real SKILL.md in `skillMarkdown`, found on its
    // catalog page (a code block, a download link, or the GitHub repository
    // a "skillfish add" command names). Skills that are not live catalog
    // entries come back unchanged. Throws noSkillDocument after 14 s without
    // a document, and the page's evaluation errors at once.
    MarketplaceSkill resolveSkillDocument(const MarketplaceSkill& skill,
                                          const std::function<bool()>& isCancelled = {});

    // The list page of a page number.
    std::string pageURL(int page) const;
    // The origins the engine may open: the catalog's and GitHub's.
    std::vector<std::string> pageOrigins() const;
    static std::vector<std::string> pageOrigins(const Configuration& configuration);

    // A downloaded SKILL.md: HTTPS only, status 2xx, at most 999,999 bytes
    // of UTF-8 that read as a skill document. Throws invalidPayload, and the
    // transport's errors.
    std::string fetchMarkdown(const std::string& address, const std::function<bool()>& isCancelled = {}) const;
    // The SKILL.md of the skill a "skillfish add <owner>/<repo> <name>"
    // command names, read from the repository's file list and raw files.
    std::string fetchSkillFishDocument(const std::string& command,
                                       const std::function<bool()>& isCancelled = {}) const;

    // First of each install address (else folded name), sorted by name.
    static std::vector<MarketplaceSkill> unique(std::vector<MarketplaceSkill> skills);
    // At least 80 characters, front matter or a "# " heading, and not an
    // install command.
    static bool isSkillDocument(std::string_view text);

private:
    std::vector<MCPMarketSkillCard> loadCards(PageEngine& engine, const std::string& url,
                                              const std::function<bool()>& isCancelled);
    // None while the page has no document yet.
    std::optional<MCPMarketPagePayload> pagePayload(PageEngine& engine, CatalogClock::MonotonicTime deadline) const;
    std::optional<MCPMarketSkillPagePayload> skillPagePayload(PageEngine& engine,
                                                              CatalogClock::MonotonicTime deadline) const;
    std::optional<std::string> pageScriptResult(PageEngine& engine, const std::string& script,
                                                CatalogClock::MonotonicTime deadline) const;
    std::optional<std::string> documentOnPage(const MCPMarketSkillPagePayload& payload,
                                              const std::function<bool()>& isCancelled) const;
    bool mayOpen(const std::string& url) const;
    SkillMarketplaceService marketplaceService() const;

    Configuration configuration_;
    const CatalogClock& clock_;
    HTTPTransport transport_;
    JSONDecoder decoder_;
    // Changed only inside a turn of the engine queue.
    std::vector<MarketplaceSkill> cachedSkills_;
    std::optional<Dates::TimePoint> cachedAt_;
    PageEngineQueue engine_;  // last: closed before the rest goes
};

} // namespace velmo
