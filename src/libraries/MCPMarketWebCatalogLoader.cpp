/*
 * Reads the skill catalog from rendered web pages and keeps the result in memory and on disk.
 * loadCatalog walks the numbered list pages; for each, loadCards loads the address and polls it
 * with a script until cards appear, the list proves to have ended or the deadline passes. The
 * cards become catalog entries, which are deduplicated, sorted and put into both caches. The
 * constructor fills the memory cache from disk, so a list can be served before the first live
 * load.
 */
#include "libraries/MCPMarketWebCatalogLoader.h"

#include "libraries/ChromiumPageEngine.h"
#include "libraries/DeferredPageEngine.h"
#include "libraries/MCPMarketCatalogSettings.h"
#include "libraries/MCPMarketText.h"
#include "libraries/MCPMarketWebCatalogError.h"
#include "libraries/PageEngineError.h"
#include "platform/FileIO.h"
#include "platform/Paths.h"
#include "platform/Subprocess.h"
#include "platform/Text.h"
#include "platform/URLComponents.h"
#include "workspace/PersistenceCodec.h"

#include <algorithm>
#include <array>
#include <set>

namespace velmo {
namespace {

// Any one of these in the page's text tells loadCards that the list has rendered, so that missing
// cards mean its end and not a page still loading.
constexpr std::array<std::string_view, 3> catalogHeadings{
    "Browse All Agent Skills", "Top Agent Skills", "Latest Agent Skills"};

// Asks for English, the language in which catalogHeadings are matched.
const HTTPHeaders listPageHeaders{
    {"Accept", "text/html,application/xhtml+xml,application/xml;q=0.9,*/*;q=0.8"},
    {"Accept-Language", "en-US,en;q=0.9"},
};

// Recognises a cancellation only when it arrives as an HTTPError; loadCatalog therefore also asks
// isCancelled itself.
bool isCancellation(const std::exception& error) {
    const auto* transport = dynamic_cast<const HTTPError*>(&error);
    return transport && transport->kind() == HTTPError::Kind::cancelled;
}

// The default when the constructor is given an empty transport. The shared client is looked up
// when a request is made, not when the loader is built.
HTTPResponse executeWithSharedClient(const HTTPRequest& request, double timeoutSeconds,
                                     const std::function<bool()>& isCancelled) {
    return HTTPClient::shared().execute(request, timeoutSeconds, isCancelled);
}

} // namespace

const std::string MCPMarketWebCatalogLoader::userAgent =
    "Mozilla/5.0 (Macintosh; Intel Mac OS X 10_15_7) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/126.0 "
    "Safari/537.36 Tidepost/1.0";

std::unique_ptr<MCPMarketWebCatalogLoader> MCPMarketWebCatalogLoader::forUser(const std::filesystem::path& home,
                                                                              GitHubEndpoints gitHub) {
    const auto settings = MCPMarketCatalogSettings::read(Paths::settingsFile(home));
    Configuration configuration;
    configuration.catalogOrigin = settings.origin;
    configuration.gitHub = std::move(gitHub);
    configuration.workspaceRoot = Paths::workspaceRoot(home);
    configuration.home = home;
    ChromiumPageEngine::Options options;
    options.browserExecutable = settings.browserExecutable;
    options.stateFolder = ChromiumPageEngine::defaultStateFolder(home);
    options.environment = Subprocess::currentEnvironment();
    // Made with the first page load: the application creates the catalog
    // as it starts, before its window's first frame.
    auto engine = std::make_unique<DeferredPageEngine>([options, configuration]() mutable -> std::unique_ptr<PageEngine> {
        // The engine gets the same origins that mayOpen checks against. The options are moved out
        // in the next step, so this function must run just once.
        options.allowedOrigins = pageOrigins(configuration);
        return std::make_unique<ChromiumPageEngine>(std::move(options));
    });
    return std::make_unique<MCPMarketWebCatalogLoader>(configuration, std::move(engine));
}

MCPMarketWebCatalogLoader::MCPMarketWebCatalogLoader(Configuration configuration, std::unique_ptr<PageEngine> engine,
                                                     const CatalogClock& clock, HTTPTransport transport)
    : configuration_(std::move(configuration)),
      clock_(clock),
      transport_(transport ? std::move(transport) : HTTPTransport(executeWithSharedClient)),
      engine_(std::move(engine)) {
    try {
        auto cached = marketplaceService().loadCachedCatalog(diskCacheMaximumAge);
        if (!cached.empty()) {
            cachedSkills_ = std::move(cached);
            // The age counts from now and not from when the disk copy was written, so a list read
            // at start is served for a full memoryCacheLifetime unless a load is forced. An empty
            // disk list leaves the time unset, and the first call goes to the site.
            cachedAt_ = clock_.now();
        }
    } catch (const std::exception&) {
        // An unreadable cache only means there is nothing to show before
        // the first live load.
    }
}

// Both caches are replaced only after a run that gave at least one entry; a run that throws leaves
// the previous list in place. A maxPages of zero or less still reads page 1.
std::vector<MarketplaceSkill> MCPMarketWebCatalogLoader::loadCatalog(int maxPages, bool force,
                                                                     const std::function<bool()>& isCancelled) {
    return engine_.run(
        [&](PageEngine& engine) {
            if (!force && cachedAt_ && !cachedSkills_.empty() && clock_.now() - *cachedAt_ < memoryCacheLifetime)
                return cachedSkills_;

            std::vector<MarketplaceSkill> collected;
            bool previousPageEmpty = false;
            for (int page = 1; page <= std::max(maxPages, 1); ++page) {
                CatalogClock::throwIfCancelled(isCancelled);
                std::vector<MCPMarketSkillCard> cards;
                try {
                    cards = loadCards(engine, pageURL(page), isCancelled);
                } catch (const std::exception& error) {
                    // A later page that fails ends the list with what the
                    // earlier pages gave; a cancellation drops everything.
                    if (collected.empty() || isCancellation(error) || (isCancelled && isCancelled())) throw;
                    break;
                }
                if (cards.empty()) {
                    // One empty page is skipped, two in a row end the list. If page 2 is empty, 3
                    // has cards, and 4 and 5 are empty, page 6 is not requested. An empty page 1
                    // ends it at once, which leads to noSkillsLoaded below.
                    if (page == 1 || previousPageEmpty) break;
                    previousPageEmpty = true;
                    continue;
                }
                for (const auto& card : cards) {
                    // Cards that give no entry are dropped, yet their page still counts as
                    // non-empty.
                    if (auto skill = card.marketplaceSkill()) collected.push_back(std::move(*skill));
                }
                previousPageEmpty = false;
            }

            std::vector<MarketplaceSkill> skills = unique(std::move(collected));
            if (skills.empty()) throw MCPMarketWebCatalogError::noSkillsLoaded();
            cachedSkills_ = skills;
            cachedAt_ = clock_.now();
            try {
                marketplaceService().saveCachedCatalog(skills);
            } catch (const std::exception&) {
                // The list is still good; the next successful load writes
                // the cache again.
            }
            return skills;
        },
        isCancelled);
}

// An empty result means a rendered catalog page without cards; a page that shows neither cards nor
// a known heading in time throws timedOut instead. loadCatalog relies on this difference to tell
// the end of the list from a failure.
std::vector<MCPMarketSkillCard> MCPMarketWebCatalogLoader::loadCards(PageEngine& engine, const std::string& url,
                                                                     const std::function<bool()>& isCancelled) {
    engine.stop();
    engine.load({url, userAgent, listPageHeaders});
    // pageURL puts "/page/" into addresses from page 2 on, and this choice of deadline depends on
    // it.
    const bool isLaterPage = MCPMarketText::path(url).value_or("").find("/page/") != std::string::npos;
    const auto deadline = clock_.monotonicNow() + (isLaterPage ? laterListPageDeadline : listPageDeadline);
    while (clock_.monotonicNow() < deadline) {
        CatalogClock::throwIfCancelled(isCancelled);
        clock_.sleep(listPagePollInterval, isCancelled);
        const auto payload = pagePayload(engine, deadline);
        // A page that is not ready or shows the checkpoint is not an error: it is asked again
        // until the deadline.
        if (!payload || payload->isSecurityCheckpoint()) continue;
        std::vector<MCPMarketSkillCard> cards;
        std::copy_if(payload->cards.begin(), payload->cards.end(), std::back_inserter(cards),
                     [](const MCPMarketSkillCard& card) { return card.looksLikeSkillCard(); });
        // Cards are looked at before the headings, because a full list page may show a heading
        // too.
        if (!cards.empty()) return cards;
        // A rendered catalog page without cards: the list has ended.
        const bool showsCatalogHeading = std::any_of(catalogHeadings.begin(), catalogHeadings.end(), [&](auto heading) {
            return Text::containsCaseInsensitive(payload->body, heading);
        });
        if (showsCatalogHeading) return {};
    }
    throw MCPMarketWebCatalogError::timedOut(url);
}

// An absent value means "not ready, ask again"; an unreadable answer becomes invalidPayload, and
// other engine errors pass through unchanged.
std::optional<std::string> MCPMarketWebCatalogLoader::pageScriptResult(PageEngine& engine, const std::string& script,
                                                                       CatalogClock::MonotonicTime deadline) const {
    // An evaluation that starts at the deadline still gets a moment for a
    // page that is about to commit.
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - clock_.monotonicNow());
    // With 300 ms left the wait is 1,000 ms, with 12 s left it is 5,000 ms. The upper bound lets
    // the polling loop come round to its cancellation check, and the lower one means the last
    // evaluation can run past the deadline.
    const auto wait = std::clamp(left, std::chrono::milliseconds(1'000), std::chrono::milliseconds(5'000));
    std::optional<std::string> value;
    try {
        value = engine.evaluate(script, wait);
    } catch (const PageEngineError& error) {
        if (error.kind() == PageEngineError::Kind::pageNotReady) return std::nullopt;
        if (error.kind() == PageEngineError::Kind::unreadableResult) throw MCPMarketWebCatalogError::invalidPayload();
        throw;
    }
    if (!value || !FileIO::isValidUTF8(*value)) throw MCPMarketWebCatalogError::invalidPayload();
    return value;
}

std::optional<MCPMarketPagePayload> MCPMarketWebCatalogLoader::pagePayload(PageEngine& engine,
                                                                           CatalogClock::MonotonicTime deadline) const {
    const auto text = pageScriptResult(engine, MCPMarketPagePayload::listPageScript, deadline);
    if (!text) return std::nullopt;
    // Errors from parsing or decoding are not caught here or in loadCards, so a malformed payload
    // ends the polling of that page.
    return MCPMarketPagePayload::fromJSON(PersistenceCodec::parseDocument(*text, "The catalog page"), decoder_);
}

// The script may click a tab, so this call can change the page: a result without the document may
// be followed by one that has it.
std::optional<MCPMarketSkillPagePayload> MCPMarketWebCatalogLoader::skillPagePayload(
    PageEngine& engine, CatalogClock::MonotonicTime deadline) const {
    const auto text = pageScriptResult(engine, MCPMarketSkillPagePayload::skillPageScript, deadline);
    if (!text) return std::nullopt;
    return MCPMarketSkillPagePayload::fromJSON(PersistenceCodec::parseDocument(*text, "The skill page"), decoder_);
}

std::string MCPMarketWebCatalogLoader::pageURL(int page) const {
    if (page < 2) return configuration_.catalogOrigin + "/tools/skills/all";
    return configuration_.catalogOrigin + "/tools/skills/all/page/" + std::to_string(page);
}

std::vector<std::string> MCPMarketWebCatalogLoader::pageOrigins() const { return pageOrigins(configuration_); }

// Static, so that forUser can use it before a loader exists. An address that gives no origin is
// left out of the list.
std::vector<std::string> MCPMarketWebCatalogLoader::pageOrigins(const Configuration& configuration) {
    std::vector<std::string> origins;
    for (const auto& address : {configuration.catalogOrigin, configuration.gitHubWebOrigin}) {
        if (auto origin = MCPMarketText::origin(address)) origins.push_back(std::move(*origin));
    }
    return origins;
}

// Scheme, host and port must all agree with an allowed origin; path and query play no part. Text
// without an origin is refused.
bool MCPMarketWebCatalogLoader::mayOpen(const std::string& url) const {
    const auto origin = MCPMarketText::origin(url);
    const auto allowed = pageOrigins();
    return origin && std::find(allowed.begin(), allowed.end(), *origin) != allowed.end();
}

// The first entry with a key wins, so earlier pages take precedence over later ones. Entries with
// an install address are told apart by it alone, even when their names agree; the others by name,
// ignoring case and diacritics.
std::vector<MarketplaceSkill> MCPMarketWebCatalogLoader::unique(std::vector<MarketplaceSkill> skills) {
    std::set<std::string> seen;
    std::vector<MarketplaceSkill> kept;
    for (auto& skill : skills) {
        const std::string key =
            skill.installURL ? *skill.installURL : Text::lowercased(Text::foldCaseAndDiacritics(skill.name));
        if (seen.insert(key).second) kept.push_back(std::move(skill));
    }
    // Stable, so that entries whose names compare equal stay in page order.
    std::stable_sort(kept.begin(), kept.end(), [](const MarketplaceSkill& a, const MarketplaceSkill& b) {
        return Text::localizedCaseInsensitiveCompare(a.name, b.name) < 0;
    });
    return kept;
}

// Builds a new service for each call. Its clock function holds this loader's pointer, so the
// service must not outlive the loader. The constructor may call it because configuration and clock
// are set before its body runs.
SkillMarketplaceService MCPMarketWebCatalogLoader::marketplaceService() const {
    const auto listingURL = configuration_.catalogOrigin + "/tools/skills";
    return SkillMarketplaceService(CanonicalWorkspaceService(configuration_.workspaceRoot, configuration_.home),
                                   std::nullopt, listingURL, [this] { return clock_.now(); });
}

} // namespace velmo
