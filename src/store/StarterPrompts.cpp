/*
 * Holds a table of built-in prompts and turns it into ManagedPrompt objects on first use. Each row
 * is a Starter of plain values; made() copies it into a prompt's fields and adds the source, the
 * time stamps and any variant. The list is a function-local static, so it is built once even when
 * first calls coincide, and all callers share the same const objects.
 */
#include "store/StarterPrompts.h"

#include <chrono>

namespace velmo {
namespace {

// Rows are filled by position, so the field order must match the table below. Neighbouring fields
// often share a type, and swapping two of them would still compile.
struct Starter {
    const char* name;
    const char* summary;
    const char* body;
    std::vector<std::string> tags;
    const char* scope;
    std::vector<std::string> availableClients;
    bool favorite;
    bool enabled;
    const char* codexVariant; // none: no variant
};

ManagedPrompt made(const Starter& starter, Dates::TimePoint now)
{
    ManagedPromptFields fields;
    fields.name = starter.name;
    fields.summary = starter.summary;
    fields.body = starter.body;
    fields.tags = starter.tags;
    fields.scope = starter.scope;
    fields.source = "~/.corvane/prompts.json";
    fields.availableClients = starter.availableClients;
    // A null pointer means no variant and must be caught here, before it could be turned into a
    // string. In the table only "Strict code review" has a variant.
    if (starter.codexVariant)
        fields.variants.emplace_back(UUID::generate(), "OpenAI Codex", starter.codexVariant, now);
    fields.favorite = starter.favorite;
    fields.enabled = starter.enabled;
    fields.createdAt = now;
    fields.updatedAt = now;
    return ManagedPrompt(std::move(fields));
}

} // namespace

const std::vector<ManagedPrompt>& starterPrompts()
{
    static const std::vector<ManagedPrompt> prompts = [] {
        // Read once for the whole table, so all the starters and the variant carry the same stamp.
        const auto now = std::chrono::system_clock::now();
        // Words in braces, such as {goal}, go into the body as they are; nothing here fills them
        // in. The two flags are favorite, then enabled: "Release notes" has false, true and is
        // enabled without being a favorite, while "Architecture review" is neither.
        const Starter starters[] = {
            {"Strict code review", "Find bugs, regressions, missing tests, and risky assumptions.",
             "Review this change for correctness, regressions, and missing tests.\n\nGoal:\n{goal}\n\nDiff or "
             "code:\n{diff}\n\nReturn findings first, ordered by severity. Include file and line references when "
             "possible. Skip style-only comments unless they hide a bug.",
             {"code", "quality", "review"}, "Global", {"Claude Code", "OpenAI Codex"}, true, true,
             "Review the current repository change for bugs, regressions, and missing tests.\n\nUser "
             "goal:\n{goal}\n\nRelevant diff:\n{diff}\n\nUse a code-review stance. Put findings first with file/line "
             "references, then a short residual-risk note."},
            {"Product spec builder", "Turn a rough product idea into a crisp MVP spec.",
             "Turn this idea into a product spec.\n\nIdea:\n{feature_idea}\n\nTarget "
             "user:\n{target_user}\n\nConstraints:\n{constraints}\n\nReturn: problem, user flow, MVP, edge cases, open "
             "questions, and launch checklist.",
             {"planning", "product", "spec"}, "Global", {"ChatGPT", "Claude Desktop", "OpenAI Codex"}, true, true,
             nullptr},
            {"Release notes", "Turn merged work into concise customer-facing release notes.",
             "Create concise release notes for this work.\n\nMerged "
             "changes:\n{changes}\n\nAudience:\n{audience}\n\nReturn sections for highlights, fixes, and upgrade "
             "notes. Keep it clear and customer-facing.",
             {"product", "release", "writing"}, "Work profile", {"ChatGPT", "Claude Desktop"}, false, true, nullptr},
            {"Architecture review", "Check a proposed design for risks, tradeoffs, and missing decisions.",
             "Review this architecture "
             "proposal.\n\nProposal:\n{proposal}\n\nContext:\n{context}\n\nConstraints:\n{constraints}\n\nCall out "
             "risks, tradeoffs, missing decisions, alternatives, and the smallest safe next step.",
             {"architecture", "design", "review"}, "Project", {"Claude Code"}, false, false, nullptr},
        };
        std::vector<ManagedPrompt> built;
        for (const auto& starter : starters)
            built.push_back(made(starter, now));
        return built;
    }();
    // The reference stays valid until the statics are destroyed at exit. To change a prompt, a
    // caller must work on a copy.
    return prompts;
}

} // namespace velmo
