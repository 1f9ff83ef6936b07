/*
 * Supplies the fixed set of work modes that ProfileTemplateMatcher compares with the user's
 * servers. The order of needs inside a template matters, because the matcher assigns a server to
 * the first need that has a keyword in its text. Keywords must be lower case, since the text they
 * are sought in is lower-cased first.
 */
#include "libraries/ProfileTemplate.h"

namespace velmo {

const std::vector<ProfileTemplate>& ProfileTemplate::all() {
    // Built on the first call and kept until the program ends, so callers may hold the returned
    // reference. In Dev, a server described as "git docs" counts as "source control", not "dev
    // tools", because that need comes first; moving a need can therefore change both the
    // candidates and the gap hints.
    static const std::vector<ProfileTemplate> templates{
        {"dev", "Dev", "keyboard", "Code, files, version control, and databases for building.",
         {
             {"source control", {"git", "github", "source control", "gitlab"},
              "No source-control server installed. Dev profiles usually include one for repositories and pull "
              "requests."},
             {"files", {"file", "filesystem", "directory"}, std::nullopt},
             {"database", {"database", "postgres", "sql", "supabase", "sqlite"}, std::nullopt},
             {"dev tools",
              {"terminal", "shell", "development", "build", "node", "repl", "docs", "documentation"},
              std::nullopt},
         }},
        {"research", "Research", "magnifyingglass", "Web search, fetch, and retrieval for gathering sources.",
         {
             {"search", {"search", "exa", "brave", "web"}, std::nullopt},
             {"retrieval", {"fetch", "retrieval", "browser", "scrape", "crawl", "computer"},
              "No browser/scraping server installed. Research profiles usually include one for reading pages."},
         }},
        {"design", "Design", "paintbrush.pointed", "Figma, screenshots, and asset tools for visual work.",
         {
             {"design tools", {"figma", "design", "stitch", "sketch"},
              "No design-tool server installed. Design profiles usually include one for mockups and assets."},
             {"components", {"component", "magic", "ui", "screenshot", "image", "logo"}, std::nullopt},
         }},
        {"writing", "Writing", "square.and.pencil", "Docs, notes, and memory for drafting and knowledge work.",
         {
             {"notes", {"notion", "note", "docs", "document", "obsidian", "drive"},
              "No notes/docs server installed. Writing profiles usually include one for drafts and references."},
             {"memory", {"memory", "knowledge", "recall"}, std::nullopt},
             {"retrieval", {"fetch", "search", "web"}, std::nullopt},
         }},
    };
    return templates;
}

} // namespace velmo
