/*
 * Supplies a built-in list of marketplace skills that needs no network or file access. The data
 * starts as a static table of string views, is turned once into owning MarketplaceSkill values,
 * and is then copied for each caller with the listing address filled in. The table and the built
 * list are created on first use and stay unchanged afterwards; only the caller's copy carries
 * addresses. To change an entry, edit its table row, and the later stages pick it up.
 */
#include "libraries/SkillMarketplaceService.h"

#include "libraries/MCPMarketSkillCard.h"

#include <array>

namespace velmo {
namespace {

// The part of a skill's compatibility list that differs from row to row. The views own nothing, so
// they must point at text that lives as long as the table, as the string literals and constants
// here do.
struct ThirdCompatibility {
    std::string_view clientName;
    std::string_view detail;
};

// The three detail texts are shared by the rows below, so a change of wording here reaches each
// row that uses it.
constexpr std::string_view askVelmoRenderCopy = "Available through Ask Velmo render/copy.";
constexpr std::string_view askVelmo = "Available through Ask Velmo.";
constexpr std::string_view copiedDiagnosticPrompt = "Useful as a copied diagnostic prompt.";

// One table entry in its raw form. It is filled by position, so the order of the fields is the
// order of the values in each row. The first four share a type, and swapping two of them in a row
// would still compile.
struct CuratedRow {
    // Written out by hand and not derived from the name: mcpmarket-release-notes belongs to the
    // skill whose document is named release-notes-writer.
    std::string_view id;
    std::string_view name;
    std::string_view category;
    // The same sentence stands again as the description in the front matter of skillMarkdown.
    // Nothing ties the two together, so change both.
    std::string_view summary;
    // Rows differ in how many tags they have, from three to five. The vector allocates memory,
    // which is why the table is a static const built at run time and not a constexpr.
    std::vector<std::string_view> tags;
    ThirdCompatibility third;
    // A complete SKILL.md text: front matter with name and description, then the body.
    // Neighbouring literals are joined without a separator, so every line but the last carries its
    // own \n; leaving one out would run two lines together. The text therefore ends without a line
    // break.
    std::string_view skillMarkdown;
};

// Returns the table by reference, valid for the rest of the program. The size of 10 appears in the
// signature and in the definition, and both must follow the number of rows. Too many rows fail to
// compile, while too few would quietly leave blank entries at the end, which would then be built
// into skills without an id or name.
const std::array<CuratedRow, 10>& curatedRows() {
    // The outer braces belong to std::array and the inner ones to the array it wraps. Row order
    // matters, since it is carried through to the catalogue that callers receive.
    static const std::array<CuratedRow, 10> rows{{
        {"mcpmarket-gh-issues-auto-fixer", "GH Issues Auto-Fixer", "Collaboration Tools",
         "Automates the end-to-end GitHub issue lifecycle by turning issues into implementation-ready fix plans.",
         {"github", "issues", "automation", "fixes"},
         {"ChatGPT", askVelmoRenderCopy},
         "---\n"
         "name: \"gh-issues-auto-fixer\"\n"
         "description: \"Automates the end-to-end GitHub issue lifecycle by turning issues into implementation-ready fix plans.\"\n"
         "---\n"
         "\n"
         "# GH Issues Auto-Fixer\n"
         "\n"
         "Use this skill when a user wants a GitHub issue triaged, reproduced, and turned into a concrete fix plan that any developer can pick up straight away.\n"
         "\n"
         "Focus on:\n"
         "- issue summary and expected behaviour\n"
         "- reproduction steps\n"
         "- likely root cause\n"
         "- files to change\n"
         "- tests to add\n"
         "- pull request checklist\n"
         "\n"
         "Ask before any write action in the repository service."},
        {"mcpmarket-discord-integration", "Discord Integration", "Collaboration Tools",
         "Manage Discord messaging, reactions, and channel workflows through agent instructions.",
         {"discord", "messaging", "channels", "collaboration"},
         {"ChatGPT", askVelmoRenderCopy},
         "---\n"
         "name: \"discord-integration\"\n"
         "description: \"Manage Discord messaging, reactions, and channel workflows through agent instructions.\"\n"
         "---\n"
         "\n"
         "# Discord Integration\n"
         "\n"
         "Use this skill when a user needs help reading, drafting, or organising Discord messages, reactions and channel work across a busy community server.\n"
         "\n"
         "Focus on:\n"
         "- channel and server context\n"
         "- message intent and tone\n"
         "- reactions and threads\n"
         "- moderation rules\n"
         "- follow-up actions\n"
         "\n"
         "Never post, delete or moderate anything without the user's explicit confirmation."},
        {"mcpmarket-github-integration", "GitHub Integration", "Collaboration Tools",
         "Manage GitHub pull requests, issues, and CI/CD workflows through agent instructions.",
         {"github", "pull requests", "issues", "ci", "cd"},
         {"ChatGPT", askVelmoRenderCopy},
         "---\n"
         "name: \"github-integration\"\n"
         "description: \"Manage GitHub pull requests, issues, and CI/CD workflows through agent instructions.\"\n"
         "---\n"
         "\n"
         "# GitHub Integration\n"
         "\n"
         "Use this skill when a user wants to review pull requests, sort and label the issues, or follow CI/CD runs on GitHub, and needs a clear, short summary of what is waiting for them.\n"
         "\n"
         "Focus on:\n"
         "- repository and branch context\n"
         "- open pull requests and their reviews\n"
         "- issue labels, owners and milestones\n"
         "- failing checks and their job logs\n"
         "- suggested next actions\n"
         "\n"
         "Confirm before closing issues, merging, deleting branches or changing protected settings."},
        {"mcpmarket-google-workspace-cli-assistant", "Google Workspace CLI Assistant", "Productivity & Workflow",
         "Integrate Gmail, Calendar, Drive, and Sheets workflows into command-line agent tasks.",
         {"google", "gmail", "calendar", "drive", "sheets"},
         {"ChatGPT", askVelmoRenderCopy},
         "---\n"
         "name: \"google-workspace-cli-assistant\"\n"
         "description: \"Integrate Gmail, Calendar, Drive, and Sheets workflows into command-line agent tasks.\"\n"
         "---\n"
         "\n"
         "# Google Workspace CLI Assistant\n"
         "\n"
         "Use this skill when a user wants email, calendar events, Drive files or Sheets data handled safely from a command-line agent task.\n"
         "\n"
         "Focus on:\n"
         "- app and account context\n"
         "- the exact items to read or to change\n"
         "- dates, time zones and owners\n"
         "- sharing and permissions\n"
         "- confirmation before changes\n"
         "\n"
         "Keep written replies short and clearly flag any privacy-sensitive data."},
        {"mcpmarket-ordercli-food-delivery-manager", "ordercli Food Delivery Manager", "E-Commerce Solutions",
         "Track and manage food delivery orders with status updates and operational workflows.",
         {"orders", "delivery", "tracking", "operations"},
         {"ChatGPT", askVelmoRenderCopy},
         "---\n"
         "name: \"ordercli-food-delivery-manager\"\n"
         "description: \"Track and manage food delivery orders with status updates and operational workflows.\"\n"
         "---\n"
         "\n"
         "# ordercli Food Delivery Manager\n"
         "\n"
         "Use this skill when a user tracks food delivery orders, answers customer status questions, or handles late, missing or wrong deliveries.\n"
         "\n"
         "Focus on:\n"
         "- order identifier\n"
         "- current status and timeline\n"
         "- customer and courier notes\n"
         "- delay, refund or redelivery options\n"
         "- clear escalation criteria\n"
         "\n"
         "Never invent an order status or a delivery time."},
        {"mcpmarket-react-code-fix-linter", "React Code Fix & Linter", "Developer Tools",
         "Fix React code quality issues, lint failures, formatting problems, and CI compliance gaps.",
         {"react", "linting", "formatting", "ci", "code quality"},
         {"Cursor", askVelmo},
         "---\n"
         "name: \"react-code-fix-linter\"\n"
         "description: \"Fix React code quality issues, lint failures, formatting problems, and CI compliance gaps.\"\n"
         "---\n"
         "\n"
         "# React Code Fix & Linter\n"
         "\n"
         "Use this skill when a React project fails lint, type, formatting, or CI checks and the user wants the code fixed without changing its behaviour.\n"
         "\n"
         "Focus on:\n"
         "- the failing command and its output\n"
         "- the rule or error behind it\n"
         "- the smallest safe code fix\n"
         "- related components and hooks\n"
         "- tests or screenshots\n"
         "\n"
         "Keep to the project's own framework, style and lint setup."},
        {"mcpmarket-strict-code-review", "Strict Code Review", "Engineering",
         "Review code changes for bugs, regressions, missing tests, and risky assumptions.",
         {"code", "review", "tests"},
         {"ChatGPT", askVelmoRenderCopy},
         "---\n"
         "name: \"strict-code-review\"\n"
         "description: \"Review code changes for bugs, regressions, missing tests, and risky assumptions.\"\n"
         "---\n"
         "\n"
         "# Strict Code Review\n"
         "\n"
         "Use this skill when a user asks for a careful, critical and fair review of a change, a branch, or a pull request before it merges.\n"
         "\n"
         "Focus on:\n"
         "- correctness bugs\n"
         "- regressions in the existing behaviour\n"
         "- missing or weak tests\n"
         "- risky assumptions\n"
         "- security issues\n"
         "\n"
         "List findings first, ordered by severity, each with file and line."},
        {"mcpmarket-product-spec-builder", "Product Spec Builder", "Product",
         "Turn a rough idea into a clear MVP spec with users, scope, risks, and acceptance criteria.",
         {"product", "planning", "spec"},
         {"Cursor", askVelmo},
         "---\n"
         "name: \"product-spec-builder\"\n"
         "description: \"Turn a rough idea into a clear MVP spec with users, scope, risks, and acceptance criteria.\"\n"
         "---\n"
         "\n"
         "# Product Spec Builder\n"
         "\n"
         "Use this skill when a user has a rough product idea, and needs a short written spec that a team can build from.\n"
         "\n"
         "Produce:\n"
         "- problem statement\n"
         "- target users\n"
         "- scope\n"
         "- non-goals\n"
         "- acceptance criteria\n"
         "- milestones\n"
         "- risks and open questions\n"
         "\n"
         "Stay implementation-oriented; avoid marketing copy."},
        {"mcpmarket-mcp-debugger", "MCP Debugger", "MCP",
         "Diagnose broken MCP server launches, missing environment variables, and client config drift.",
         {"mcp", "debugging", "config"},
         {"Claude Desktop", copiedDiagnosticPrompt},
         "---\n"
         "name: \"mcp-debugger\"\n"
         "description: \"Diagnose broken MCP server launches, missing environment variables, and client config drift.\"\n"
         "---\n"
         "\n"
         "# MCP Debugger\n"
         "\n"
         "Use this skill when an MCP server fails to start up, loses its tools, or behaves differently between clients.\n"
         "\n"
         "Check:\n"
         "- the command and arguments\n"
         "- environment variables and secrets\n"
         "- runtime versions\n"
         "- the client config files\n"
         "- server logs\n"
         "- recent syncs or import actions\n"
         "\n"
         "Return the root cause, the exact fix, and which clients to re-sync."},
        {"mcpmarket-release-notes", "Release Notes Writer", "Writing",
         "Convert commits or a diff into concise release notes grouped by user-visible impact.",
         {"release", "writing", "changelog"},
         {"ChatGPT", askVelmoRenderCopy},
         "---\n"
         "name: \"release-notes-writer\"\n"
         "description: \"Convert commits or a diff into concise release notes grouped by user-visible impact.\"\n"
         "---\n"
         "\n"
         "# Release Notes Writer\n"
         "\n"
         "Use this skill when a user wants release notes written from a short list of commits, a changelog draft or a diff.\n"
         "\n"
         "Group changes into:\n"
         "- Added\n"
         "- Improved\n"
         "- Fixed\n"
         "- Migration notes\n"
         "\n"
         "Put user impact over implementation details."},    }};
    return rows;
}

// Copies the views into owned strings, so the result does not depend on the table. Only these
// three fields are set; anything else in the row keeps what default construction gave it.
SkillClientCompatibility compatibility(std::string_view clientName, SkillCompatibilityMode mode, std::string_view detail) {
    SkillClientCompatibility row;
    row.clientName = std::string(clientName);
    row.mode = mode;
    row.detail = std::string(detail);
    return row;
}

// Built once: the compatibility rows get their identifiers here, so they
// stay the same for the life of the process.
const std::vector<MarketplaceSkill>& curatedSkills() {
    // The lambda runs when the function is first called, and the language guarantees a single
    // initialisation even if several threads arrive together. Should it throw, the list stays
    // unbuilt and the next call tries again.
    static const std::vector<MarketplaceSkill> skills = [] {
        std::vector<MarketplaceSkill> built;
        for (const auto& row : curatedRows()) {
            MarketplaceSkill skill;
            skill.id = std::string(row.id);
            skill.name = std::string(row.name);
            skill.summary = std::string(row.summary);
            skill.category = std::string(row.category);
            // The same for every entry, and taken from the card type so that built-in skills show
            // the source name defined there.
            skill.sourceName = std::string(MCPMarketSkillCard::sourceName);
            // Assigning from a pair of iterators constructs a std::string from each view. A plain
            // assignment of the vectors would not compile, as their element types differ.
            skill.tags.assign(row.tags.begin(), row.tags.end());
            // Two rows are the same for every skill and the third comes from the table. For
            // mcpmarket-react-code-fix-linter the list is Claude Code as native, OpenAI Codex as
            // converted, and Cursor as promptOnly with the Ask Velmo text.
            skill.compatibility = {
                compatibility("Claude Code", SkillCompatibilityMode::native, "Uses SKILL.md directly."),
                compatibility("OpenAI Codex", SkillCompatibilityMode::converted, "Synced into the Codex skills folder."),
                compatibility(row.third.clientName, SkillCompatibilityMode::promptOnly, row.third.detail),
            };
            skill.skillMarkdown = std::string(row.skillMarkdown);
            // Moving hands over the strings, the long document among them, without copying them.
            // The local skill is not read again; the next pass starts with a new one.
            built.push_back(std::move(skill));
        }
        return built;
    }();
    return skills;
}

} // namespace

// Returns the whole built-in list with listingURL as the address of every entry. The text is not
// checked, so an empty view simply gives empty addresses.
std::vector<MarketplaceSkill> SkillMarketplaceService::curatedCatalog(std::string_view listingURL) {
    // A deliberate copy of the shared list. The addresses are written into this copy, so calls
    // with different listing addresses do not affect each other, while the compatibility rows are
    // copied from the same originals each time.
    std::vector<MarketplaceSkill> skills = curatedSkills();
    for (auto& skill : skills) {
        // Both addresses get the same value, since the table holds no page of its own for a skill.
        // Code that tells these entries apart has to use the id, not the address.
        skill.sourceURL = std::string(listingURL);
        skill.installURL = std::string(listingURL);
    }
    return skills;
}

} // namespace velmo
