/*
 * Holds the script that gathers a rendered list page and the reader for its result. The script's
 * value is JSON text; once parsed it goes to fromJSON, and isSecurityCheckpoint tells from the
 * title and body whether the page is the catalog at all.
 */
#include "libraries/MCPMarketPagePayload.h"

#include "platform/Text.h"

namespace velmo {

// The keys must match those read by fromJSON here and in MCPMarketSkillCard. anchor.href gives the
// absolute address even when the page wrote a relative one, which the card needs to parse it as a
// URL.
const std::string MCPMarketPagePayload::listPageScript = R"JS((() => {
  const textOf = (element) =>
    ((element && (element.innerText || element.textContent)) || "").replace(/\r/g, "\n").trim();
  const collect = (root, selector) =>
    Array.from(root.querySelectorAll(selector)).map(textOf).filter((text) => text.length > 0);
  const cards = Array.from(document.querySelectorAll('a[href*="/tools/skills/"]')).map((anchor) => ({
    href: anchor.href || "",
    text: textOf(anchor),
    headings: collect(anchor, "h1,h2,h3,h4"),
    paragraphs: collect(anchor, "p"),
    badges: collect(anchor, "span,small"),
  }));
  return JSON.stringify({ title: document.title || "", body: textOf(document.body), cards });
})())JS";

MCPMarketPagePayload MCPMarketPagePayload::fromJSON(const nlohmann::json& json, const JSONDecoder& decoder) {
    using JSONFields::required;
    const auto& object = JSONFields::requireObject(json, "The catalog page");
    return MCPMarketPagePayload{
        .title = required<std::string>(object, "title", decoder),
        .body = required<std::string>(object, "body", decoder),
        .cards = required<std::vector<MCPMarketSkillCard>>(object, "cards", decoder),
    };
}

// One phrase is enough, and case is ignored.
bool MCPMarketPagePayload::isSecurityCheckpoint() const {
    return Text::containsCaseInsensitive(title, "Security Checkpoint") ||
           Text::containsCaseInsensitive(body, "verifying your browser") ||
           Text::containsCaseInsensitive(body, "Vercel Security Checkpoint") ||
           Text::containsCaseInsensitive(body, "Enable JavaScript to continue");
}

} // namespace velmo
