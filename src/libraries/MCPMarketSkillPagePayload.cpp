/*
 * Supplies the script that is evaluated in a rendered skill page and decodes the JSON it returns.
 * The script's object keys (title, body, codeBlocks and links, with href and label inside a link)
 * are the ones the two fromJSON functions require, so a key renamed on one side alone makes
 * decoding throw. isVerificationPage then tells from the decoded texts whether the browser check
 * is still showing.
 */
#include "libraries/MCPMarketSkillPagePayload.h"

#include "platform/Text.h"

namespace velmo {

// Polling runs the whole script again, so the mark in the tab's dataset keeps the click from being
// repeated. The texts are collected in the same run, right after the click, and may still lack the
// document that the tab brings in.
const std::string MCPMarketSkillPagePayload::skillPageScript = R"JS((() => {
  const textOf = (element) =>
    ((element && (element.innerText || element.textContent)) || "").replace(/\r/g, "\n").trim();
  const tab = Array.from(document.querySelectorAll('button,a,[role="tab"]')).find(
    (element) => textOf(element).toLowerCase() === "skill.md");
  if (tab && !tab.dataset.tidepostOpened) {
    tab.dataset.tidepostOpened = "1";
    tab.click();
  }
  const codeBlocks = Array.from(document.querySelectorAll("pre,textarea")).map(textOf).filter((text) => text.length > 0);
  const links = Array.from(document.querySelectorAll("a[href]"))
    .map((anchor) => ({ href: anchor.href || "", label: textOf(anchor) }))
    .filter((link) => link.href.length > 0);
  return JSON.stringify({ title: document.title || "", body: textOf(document.body), codeBlocks, links });
})())JS";

MCPMarketSkillPagePayload::Link MCPMarketSkillPagePayload::Link::fromJSON(const nlohmann::json& json,
                                                                           const JSONDecoder& decoder) {
    using JSONFields::required;
    const auto& object = JSONFields::requireObject(json, "The skill page link");
    return Link{
        .href = required<std::string>(object, "href", decoder),
        .label = required<std::string>(object, "label", decoder),
    };
}

MCPMarketSkillPagePayload MCPMarketSkillPagePayload::fromJSON(const nlohmann::json& json, const JSONDecoder& decoder) {
    using JSONFields::required;
    const auto& object = JSONFields::requireObject(json, "The skill page");
    return MCPMarketSkillPagePayload{
        .title = required<std::string>(object, "title", decoder),
        .body = required<std::string>(object, "body", decoder),
        .codeBlocks = required<std::vector<std::string>>(object, "codeBlocks", decoder),
        .links = required<std::vector<Link>>(object, "links", decoder),
    };
}

bool MCPMarketSkillPagePayload::isVerificationPage() const {
    // Either text is enough; one is looked for in the title, the other in the body.
    return Text::containsCaseInsensitive(title, "Security Checkpoint") ||
           Text::containsCaseInsensitive(body, "verifying your browser");
}

} // namespace velmo
