// The skill document search of the web catalog loader: a skill page's code
// blocks, its download link, and the GitHub repository a "skillfish add"
// command on the page names.

#include "libraries/MCPMarketWebCatalogLoader.h"

#include "libraries/GitHubSkillInstaller.h"
#include "libraries/MCPMarketText.h"
#include "libraries/MCPMarketWebCatalogError.h"
#include "platform/FileIO.h"
#include "platform/JSONText.h"
#include "platform/Text.h"
#include "platform/URLComponents.h"

#include <algorithm>

namespace velmo {
namespace {

// Group 1 is the repository and group 2 the skill name, each running to the next whitespace: "npx
// skillfish add acme/tools PDF_Reader" gives "acme/tools" and "PDF_Reader".
constexpr std::string_view skillFishCommand = R"(skillfish\s+add\s+([^\s]+)\s+([^\s]+))";

// Spelled out as ranges because std::isalnum depends on the locale and is undefined for negative
// char values, which the bytes of non-ASCII text can be.
bool isASCIIAlphanumeric(char character) {
    return (character >= 'a' && character <= 'z') || (character >= 'A' && character <= 'Z') ||
           (character >= '0' && character <= '9');
}

// GitHub's own rules for account names: letters, digits and hyphens, at most
// 39, not beginning with a hyphen. Anything else taken from a page never
// reaches a request address.
bool isGitHubOwnerName(std::string_view name) {
    // The empty test has to come before front(), which is undefined on an empty view.
    return !name.empty() && name.size() <= 39 && name.front() != '-' &&
           std::all_of(name.begin(), name.end(), [](char c) { return isASCIIAlphanumeric(c) || c == '-'; });
}

// Repository names: letters, digits, ".", "-" and "_", at most 100, and
// never "." or "..", which address parsers fold away.
bool isGitHubRepositoryName(std::string_view name) {
    return !name.empty() && name.size() <= 100 && name != "." && name != ".." &&
           std::all_of(name.begin(), name.end(),
                       [](char c) { return isASCIIAlphanumeric(c) || c == '.' || c == '-' || c == '_'; });
}

// Lets a skill name match its folder whichever way the two write case and separators: "PDF_Reader"
// and "pdf-reader" both become "pdf-reader".
std::string lowercasedWithHyphens(std::string_view text) {
    std::string result = Text::lowercased(text);
    std::replace(result.begin(), result.end(), '_', '-');
    return result;
}

// Keeps empty pieces, so "a//b" becomes "a", "", "b" and the address builder can refuse it.
// Dropping them would quietly ask for a different path.
std::vector<std::string> pathSegments(const std::string& path) {
    std::vector<std::string> segments;
    std::size_t start = 0;
    for (std::size_t slash = path.find('/'); slash != std::string::npos; slash = path.find('/', start)) {
        segments.push_back(path.substr(start, slash - start));
        start = slash + 1;
    }
    segments.push_back(path.substr(start));
    return segments;
}

// Collects the "path" texts of GitHub's tree listing in the order given. A wrong overall shape
// throws, while an entry without a text path is only skipped.
std::vector<std::string> treePaths(const nlohmann::json& document) {
    if (!document.is_object() || !document.contains("tree") || !document.at("tree").is_array())
        throw MCPMarketWebCatalogError::invalidPayload();
    std::vector<std::string> paths;
    for (const auto& entry : document.at("tree")) {
        if (!entry.is_object()) throw MCPMarketWebCatalogError::invalidPayload();
        if (entry.contains("path") && entry.at("path").is_string()) paths.push_back(entry.at("path").get<std::string>());
    }
    return paths;
}

// Two passes, so a folder matching the skill's name wins over an earlier file elsewhere. For
// "PDF_Reader" the first pass looks for "/pdf-reader/" and picks "skills/pdf-reader/SKILL.md" even
// when "skills/a/SKILL.md" is listed before it. The path is returned as GitHub spells it, not
// folded, because raw file addresses are case-sensitive.
std::optional<std::string> skillFilePath(const std::vector<std::string>& paths, std::string_view skillName) {
    const std::string wanted = "/" + lowercasedWithHyphens(skillName) + "/";
    for (const auto& path : paths) {
        const std::string folded = lowercasedWithHyphens(path);
        if (folded.ends_with("/skill.md") && folded.find(wanted) != std::string::npos) return path;
    }
    for (const auto& path : paths) {
        if (Text::lowercased(path).ends_with("/skill.md")) return path;
    }
    return std::nullopt;
}

} // namespace

// Loads the page once and then only polls it. With 14 s and a 500 ms pause before each read there
// are about 28 reads at most, fewer when scripts or downloads take time. The early checks run
// before a turn is requested, so a skill they turn away never waits for the engine.
MarketplaceSkill MCPMarketWebCatalogLoader::resolveSkillDocument(const MarketplaceSkill& skill,
                                                                 const std::function<bool()>& isCancelled) {
    if (!skill.id.starts_with(MCPMarketSkillCard::liveIdentifierPrefix) || !skill.installURL) return skill;
    // The address came from a catalog page; the engine opens nothing but the
    // catalog's and GitHub's pages.
    if (!mayOpen(*skill.installURL)) throw MCPMarketWebCatalogError::noSkillDocument(skill.name);

    return engine_.run(
        [&](PageEngine& engine) {
            engine.stop();
            engine.load({*skill.installURL, userAgent, {}});
            const auto deadline = clock_.monotonicNow() + skillPageDeadline;
            while (clock_.monotonicNow() < deadline) {
                CatalogClock::throwIfCancelled(isCancelled);
                // Sleeping before the first read gives the page's scripts time to run.
                clock_.sleep(skillPagePollInterval, isCancelled);
                const auto payload = skillPagePayload(engine, deadline);
                // A verification page may still give way to the real one, so it counts as "not
                // yet" rather than as a failure.
                if (!payload || payload->isVerificationPage()) continue;
                // The deadline is tested only at the top of the loop, so a download begun in time
                // may end after it and its document still counts.
                if (auto document = documentOnPage(*payload, isCancelled)) {
                    MarketplaceSkill resolved = skill;
                    resolved.skillMarkdown = std::move(*document);
                    return resolved;
                }
            }
            throw MCPMarketWebCatalogError::noSkillDocument(skill.name);
        },
        isCancelled);
}

// Goes from the cheapest source to the dearest: code blocks are already in the payload, the link
// costs one request and the repository two. The first text that passes isSkillDocument wins. This
// runs on every usable poll, so a download that failed is tried again on the next one.
std::optional<std::string> MCPMarketWebCatalogLoader::documentOnPage(const MCPMarketSkillPagePayload& payload,
                                                                     const std::function<bool()>& isCancelled) const {
    for (const auto& block : payload.codeBlocks) {
        // Trimmed before the test because isSkillDocument expects "---" at the very start; leading
        // blank lines would hide it.
        std::string trimmed = Text::trimmed(block);
        if (isSkillDocument(trimmed)) return trimmed;
    }
    // A download or a repository that leads nowhere is passed over; the page
    // may still show its document on a later poll.
    const auto attempt = [&](const std::function<std::string()>& fetch) -> std::optional<std::string> {
        try {
            return fetch();
        } catch (const std::exception&) {
            // The catch also takes in the cancellation error, so it is raised again here.
            // Otherwise a cancelled search would go on to the next source.
            CatalogClock::throwIfCancelled(isCancelled);
            return std::nullopt;
        }
    };
    // Only the first matching link is tried. Either the label or the address is enough:
    // "/files/SKILL.md" qualifies by its ending, "/files/SKILL.md?raw=1" only if its label says
    // "download skill".
    const auto link = std::find_if(payload.links.begin(), payload.links.end(), [](const auto& candidate) {
        return Text::containsCaseInsensitive(candidate.label, "download skill") ||
               Text::lowercased(candidate.href).ends_with("skill.md");
    });
    if (link != payload.links.end()) {
        if (auto document = attempt([&] { return fetchMarkdown(link->href, isCancelled); })) return document;
    }
    const auto command = std::find_if(payload.codeBlocks.begin(), payload.codeBlocks.end(), [](const auto& block) {
        return block.find("skillfish add") != std::string::npos;
    });
    if (command != payload.codeBlocks.end()) {
        if (auto document = attempt([&] { return fetchSkillFishDocument(*command, isCancelled); })) return document;
    }
    return std::nullopt;
}

std::string MCPMarketWebCatalogLoader::fetchMarkdown(const std::string& address,
                                                     const std::function<bool()>& isCancelled) const {
    // The scheme is compared as written: only a lower-case "https" qualifies.
    const auto parts = URLComponents::parse(address);
    // An address without a scheme, such as "/files/SKILL.md", is refused here before any request
    // is sent.
    if (!address.starts_with("https:") || !parts || parts->scheme != "https" || parts->host.empty())
        throw MCPMarketWebCatalogError::invalidPayload();
    HTTPRequest request;
    request.url = address;
    request.followRedirects = true;  // an anonymous GET of a public file
    const HTTPResponse response = transport_(request, requestTimeout, isCancelled);
    // A successful status alone proves little, since a server can answer 200 with a web page
    // instead of the file, so the body must read as a skill document too. A body of 999,999 bytes
    // passes and one of 1,000,000 does not.
    if (response.status < 200 || response.status > 299 || response.body.size() > largestDownload ||
        !FileIO::isValidUTF8(response.body) || !isSkillDocument(response.body))
        throw MCPMarketWebCatalogError::invalidPayload();
    return response.body;
}

std::string MCPMarketWebCatalogLoader::fetchSkillFishDocument(const std::string& command,
                                                              const std::function<bool()>& isCancelled) const {
    const auto groups = MCPMarketText::firstMatchIgnoringCase(skillFishCommand, command);
    if (!groups || groups->size() != 2) throw MCPMarketWebCatalogError::invalidPayload();
    const std::vector<std::string> repository = Text::splitDroppingEmpty(groups->at(0), '/');
    if (repository.size() != 2 || !isGitHubOwnerName(repository[0]) || !isGitHubRepositoryName(repository[1]))
        throw MCPMarketWebCatalogError::invalidPayload();
    const std::string& owner = repository[0];
    const std::string& name = repository[1];

    HTTPRequest request;
    // "HEAD" stands for the default branch, so its name need not be known. Without "recursive=1"
    // GitHub lists only the top folder, and skills in subfolders would not be found.
    request.url = GitHubSkillInstaller::url(configuration_.gitHub.api, {"repos", owner, name, "git", "trees", "HEAD"}) +
                  "?recursive=1";
    request.setHeader("Accept", "application/vnd.github+json");
    // GitHub's API refuses requests that carry no user agent.
    request.setHeader("User-Agent", gitHubUserAgent);
    request.followRedirects = true;  // GitHub redirects renamed repositories
    const HTTPResponse response = transport_(request, requestTimeout, isCancelled);
    if (response.status < 200 || response.status > 299) throw MCPMarketWebCatalogError::invalidPayload();

    const auto path = skillFilePath(treePaths(JSONText::parse(response.body, "GitHub's file list")), groups->at(1));
    if (!path) throw MCPMarketWebCatalogError::invalidPayload();
    // Uses the same "HEAD" as the listing. The pieces for "skills/pdf/SKILL.md" are acme, tools,
    // HEAD, skills, pdf, SKILL.md.
    std::vector<std::string> segments{owner, name, "HEAD"};
    for (auto& segment : pathSegments(*path)) segments.push_back(std::move(segment));
    std::string rawAddress;
    try {
        // Refuses empty, "." and ".." pieces, which would move the address
        // out of the repository.
        rawAddress = GitHubSkillInstaller::url(configuration_.gitHub.raw, segments);
    } catch (const std::exception&) {
        throw MCPMarketWebCatalogError::invalidPayload();
    }
    // The raw file passes the same scheme, size and content checks as a download link.
    return fetchMarkdown(rawAddress, isCancelled);
}

bool MCPMarketWebCatalogLoader::isSkillDocument(std::string_view text) {
    // The minimum is in characters, not bytes, so 79 are too few however they are encoded. The
    // "npx " test turns away a longer command block even when a later line of it starts with "# ".
    return Text::characterCount(text) >= shortestDocument &&
           (text.starts_with("---") || text.find("\n# ") != std::string_view::npos) && !text.starts_with("npx ");
}

} // namespace velmo
