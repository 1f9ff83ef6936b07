/*
 * Works out what the render sheet offers and copies: the targets, the body a target uses, start
 * values for its variables, and the text with the values put in. A target is a plain string, which
 * selectedClientName turns into an optional client before the prompt is asked for its body. seed
 * and render each extract the names from the body they are given, so they must get the same body
 * to agree on the variables.
 */
#include "ui/prompts/PromptRenderContent.h"

#include "platform/Text.h"

#include <algorithm>
#include <set>

namespace velmo::PromptRenderContent {

std::vector<std::string> clientOptions(const std::optional<ManagedPrompt>& prompt,
                                       const std::vector<std::string>& clientNames)
{
    std::vector<std::string> options{std::string(defaultTarget)};
    if (!prompt)
        return options;
    std::vector<std::string> clients = prompt->availableClients;
    if (clients.empty()) {
        // The set drops exact duplicates: Codex, ChatGPT, Codex becomes ChatGPT, Codex. A prompt's
        // own list skips this branch, so ChatGPT is not added to it.
        std::set<std::string> unique(clientNames.begin(), clientNames.end());
        unique.insert("ChatGPT");
        clients.assign(unique.begin(), unique.end());
    }
    std::stable_sort(clients.begin(), clients.end(), [](const std::string& a, const std::string& b) {
        return Text::localizedCaseInsensitiveCompare(a, b) < 0;
    });
    // The default target is already in place, so it stays first however the client names sort.
    options.insert(options.end(), clients.begin(), clients.end());
    return options;
}

std::optional<std::string> selectedClientName(std::string_view target)
{
    return target == defaultTarget ? std::nullopt : std::optional<std::string>(target);
}

std::string activeBody(const std::optional<ManagedPrompt>& prompt, std::string_view target)
{
    return prompt ? prompt->bodyFor(selectedClientName(target)) : std::string();
}

std::string render(std::string_view body, const VariableValues& values)
{
    const auto names = ManagedPrompt::extractVariableNames(body);
    std::string rendered;
    std::size_t position = 0;
    // With name set to Bo, "Hi {name}!" copies three bytes, matches the six of the placeholder at
    // position 3, adds Bo and goes on at 9, giving "Hi Bo!". The position moves through the body
    // alone, so added values are not searched again.
    while (position < body.size()) {
        const auto matched = std::find_if(names.begin(), names.end(), [&](const std::string& name) {
            return body.compare(position, name.size() + 2, "{" + name + "}") == 0;
        });
        if (matched == names.end()) {
            rendered += body[position++];
            continue;
        }
        const auto value = values.find(*matched);
        if (value != values.end())
            rendered += value->second;
        position += matched->size() + 2;
    }
    return rendered;
}

bool isClipboardLike(std::string_view name)
{
    const std::string lowered = Text::lowercased(name);
    for (std::string_view word : {"clipboard", "selected", "diff", "changes", "input"})
        if (lowered.find(word) != std::string::npos)
            return true;
    return false;
}

void seed(VariableValues& values, std::string_view body, std::string_view clipboardText, bool force)
{
    const auto names = ManagedPrompt::extractVariableNames(body);
    for (const std::string& name : names) {
        // Indexing creates the missing entry, even when no value is then set. For topic and diff
        // without force, an empty diff takes the clipboard text and topic stays as it is; if topic
        // were the sole variable, it would take the text.
        std::string& value = values[name];
        if (force || (value.empty() && (names.size() == 1 || isClipboardLike(name))))
            value = std::string(clipboardText);
    }
}

bool canCopy(std::string_view rendered) { return !Text::trimmed(rendered).empty(); }

} // namespace velmo::PromptRenderContent
