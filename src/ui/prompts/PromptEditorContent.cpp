/*
 * Converts between a stored prompt and the flat form that edits it. populate fills the form, and
 * makePrompt builds a complete prompt from it, taking from the original what the form doesn't
 * show. The hard part is the variants: the form has four text fields, one of which stands for two
 * Claude clients, and a prompt may hold variants for clients the form doesn't know. Saving
 * therefore needs the original prompt as well as the form, to tell an edited field from an
 * untouched one.
 */
#include "ui/prompts/PromptEditorContent.h"

#include "platform/Text.h"
#include "platform/UUID.h"

#include <algorithm>
#include <array>

namespace velmo::PromptEditorContent {
namespace {

constexpr std::string_view codexClient = "OpenAI Codex";
constexpr std::string_view claudeDesktopClient = "Claude Desktop";
constexpr std::string_view claudeCodeClient = "Claude Code";
constexpr std::string_view chatGPTClient = "ChatGPT";
constexpr std::string_view cursorClient = "Cursor";
constexpr std::string_view librarySource = "~/.corvane/prompts.json";

// The first match in stored order wins. The matcher is a plain function pointer, so that an exact
// name test and the looser Claude test can share this search. The result points into the prompt
// and is valid only as long as its variants are.
const PromptVariant* firstVariant(const ManagedPrompt& prompt, bool (*matches)(const std::string&, std::string_view),
                                  std::string_view client)
{
    const auto found = std::find_if(prompt.variants.begin(), prompt.variants.end(),
                                    [&](const PromptVariant& variant) { return matches(variant.clientName, client); });
    return found == prompt.variants.end() ? nullptr : &*found;
}

bool sameClient(const std::string& name, std::string_view client) { return Text::equalsIgnoringCase(name, client); }

// The second parameter is unused and is there to fit the matcher signature. Any name containing
// the word matches, so the Claude field can be filled from a variant that is for neither of the
// two clients the form writes.
bool namesClaude(const std::string& name, std::string_view) { return Text::containsCaseInsensitive(name, "Claude"); }

std::string variantBody(const ManagedPrompt& prompt, bool (*matches)(const std::string&, std::string_view),
                        std::string_view client)
{
    const PromptVariant* variant = firstVariant(prompt, matches, client);
    return variant ? variant->body : std::string();
}

// A client the form writes itself; every other client's variant is kept.
bool formWrites(const std::string& clientName)
{
    for (std::string_view client : {codexClient, claudeDesktopClient, claudeCodeClient, chatGPTClient, cursorClient})
        if (sameClient(clientName, client))
            return true;
    return false;
}

// Whether the stored Claude Desktop and Claude Code variants may both take
// the Claude field's text.
bool writesClaudeField(const PromptEditorForm& form, const std::optional<ManagedPrompt>& editing)
{
    // Compares with what populate would have loaded, which shows whether the user touched the
    // field. Any edit goes to both clients, and clearing the field removes both variants, since
    // blank texts aren't added.
    if (!editing || form.claudeVariant != populate(editing).claudeVariant)
        return true;
    const PromptVariant* desktop = firstVariant(*editing, sameClient, claudeDesktopClient);
    const PromptVariant* code = firstVariant(*editing, sameClient, claudeCodeClient);
    // Reached with an untouched field. If the stored texts are "A" and "B", the field showed only
    // one of them, and writing it to both would lose the other. With only one of the two stored,
    // false also keeps a variant for the second client from appearing.
    return desktop && code && desktop->body == code->body;
}

std::vector<PromptVariant> formVariants(const PromptEditorForm& form, const std::optional<ManagedPrompt>& editing,
                                        Dates::TimePoint now)
{
    std::vector<PromptVariant> variants;
    const auto add = [&](std::string_view client, const std::string& body) {
        // A field of only white space produces no variant, which is how clearing a field deletes
        // one. Other text is stored untrimmed, with a new id and the time of this save.
        if (!Text::trimmed(body).empty())
            variants.emplace_back(UUID::generate(), client, body, now);
    };
    add(codexClient, form.codexVariant);
    if (writesClaudeField(form, editing)) {
        add(claudeDesktopClient, form.claudeVariant);
        add(claudeCodeClient, form.claudeVariant);
    } else {
        // editing has a value here, because writesClaudeField returns true without one. The stored
        // variants are copied whole and keep their ids and dates.
        for (const PromptVariant& variant : editing->variants)
            if (sameClient(variant.clientName, claudeDesktopClient) || sameClient(variant.clientName, claudeCodeClient))
                variants.push_back(variant);
    }
    add(chatGPTClient, form.chatGPTVariant);
    add(cursorClient, form.cursorVariant);
    // Variants for clients the form has no field for are carried over at the end. Without this
    // step, saving any edit would drop them.
    if (editing)
        for (const PromptVariant& variant : editing->variants)
            if (!formWrites(variant.clientName))
                variants.push_back(variant);
    return variants;
}

} // namespace

const std::vector<std::string>& scopeOptions()
{
    static const std::vector<std::string> options{"Global", "Work profile", "Project", "Personal"};
    return options;
}

PromptEditorForm populate(const std::optional<ManagedPrompt>& editing)
{
    PromptEditorForm form;
    if (!editing)
        return form;
    const ManagedPrompt& prompt = *editing;
    form.name = prompt.name;
    form.summary = prompt.summary;
    form.scope = prompt.scope;
    form.favorite = prompt.favorite;
    form.enabled = prompt.enabled;
    form.body = prompt.body;
    form.tagsText = Text::joined(prompt.tags, ", ");
    // An empty client list stands for availability to all, so no separate flag is stored.
    // makePrompt relies on the same rule when it leaves the list empty.
    form.availableToAll = prompt.availableClients.empty();
    form.selectedClients = {prompt.availableClients.begin(), prompt.availableClients.end()};
    form.variantsExpanded = !prompt.variants.empty();
    form.codexVariant = variantBody(prompt, sameClient, codexClient);
    form.claudeVariant = variantBody(prompt, namesClaude, {});
    form.chatGPTVariant = variantBody(prompt, sameClient, chatGPTClient);
    form.cursorVariant = variantBody(prompt, sameClient, cursorClient);
    return form;
}

// Builds a whole prompt rather than patching the old one. When editing, the id, versions, usage
// figures and creation date are carried over, so a new field the form doesn't show must be copied
// here too or it is lost on save. The required texts aren't checked here; that is left to canSave.
ManagedPrompt makePrompt(const PromptEditorForm& form, const std::optional<ManagedPrompt>& editing,
                         Dates::TimePoint now)
{
    ManagedPromptFields fields;
    fields.id = editing ? editing->id : UUID::generate();
    fields.name = form.name;
    fields.summary = form.summary;
    fields.body = form.body;
    // The tags text goes in whole as a single element, so any splitting at the commas that
    // populate put in is up to normalizedTags.
    fields.tags = ManagedPrompt::normalizedTags({form.tagsText});
    fields.scope = form.scope;
    fields.source = std::string(librarySource);
    if (!form.availableToAll)
        fields.availableClients = {form.selectedClients.begin(), form.selectedClients.end()};
    fields.variants = formVariants(form, editing, now);
    fields.versions = editing ? editing->versions : std::vector<PromptVersion>{};
    fields.favorite = form.favorite;
    fields.enabled = form.enabled;
    fields.usageCount = editing ? editing->usageCount : 0;
    fields.lastUsedAt = editing ? editing->lastUsedAt : std::nullopt;
    fields.createdAt = editing ? editing->createdAt : now;
    fields.updatedAt = now;
    return ManagedPrompt(std::move(fields));
}

std::vector<std::string> clientOptions(const std::vector<std::string>& clientNames)
{
    // The set removes exact duplicates only, so "Cursor" and "cursor" would both stay. ChatGPT is
    // added even if it isn't among the given names.
    std::set<std::string> unique(clientNames.begin(), clientNames.end());
    unique.insert(std::string(chatGPTClient));
    std::vector<std::string> options(unique.begin(), unique.end());
    // Names that compare equal without case keep the set's order, so the list comes out the same
    // whatever order the names arrived in.
    std::stable_sort(options.begin(), options.end(), [](const std::string& a, const std::string& b) {
        return Text::localizedCaseInsensitiveCompare(a, b) < 0;
    });
    return options;
}

std::size_t variantCount(const PromptEditorForm& form)
{
    // Counts filled fields, not the variants that will be stored: text in the Claude field alone
    // counts as 1, though saving a new prompt writes it for two clients. The result is between 0
    // and 4.
    const std::array texts{&form.codexVariant, &form.claudeVariant, &form.chatGPTVariant, &form.cursorVariant};
    return static_cast<std::size_t>(
        std::count_if(texts.begin(), texts.end(), [](const std::string* text) { return !Text::trimmed(*text).empty(); }));
}

std::size_t variableCount(const std::string& body) { return ManagedPrompt::extractVariableNames(body).size(); }

bool canSave(const PromptEditorForm& form)
{
    // Name and body must both hold more than white space. Summary, tags and variants may be blank.
    return !Text::trimmed(form.name).empty() && !Text::trimmed(form.body).empty();
}

} // namespace velmo::PromptEditorContent
