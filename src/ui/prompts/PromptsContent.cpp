/*
 * Builds the short texts of a row in the prompt list from separate values, such as a body, a tag
 * list or a count, rather than from a whole prompt. subtitle puts the summary in front of
 * metadataLine, or gives the metadata alone when there is no summary.
 */
#include "ui/prompts/PromptsContent.h"

#include "platform/Text.h"
#include "workspace/ManagedPrompt.h"

#include <algorithm>

namespace velmo::PromptsContent {

std::string countText(std::size_t count)
{
    return std::to_string(count) + (count == 1 ? " prompt" : " prompts");
}

std::string metadataLine(const std::string& body, const std::vector<std::string>& availableClients,
                         const std::vector<std::string>& tags)
{
    const std::size_t variables = ManagedPrompt::extractVariableNames(body).size();
    const std::size_t clients = availableClients.size();
    const std::string clientsPart =
        clients == 0 ? "all clients" : Text::counted(clients, "client", "clients");
    // The smaller number keeps the end inside a list of fewer than three tags; with a, b, c and d,
    // the line ends in "a, b, c".
    const std::vector<std::string> firstTags(tags.begin(), tags.begin() + std::min<std::size_t>(tags.size(), 3));
    const std::string tagsPart = tags.empty() ? "untagged" : Text::joined(firstTags, ", ");
    return std::to_string(variables) + " vars" + " \u00B7 " + clientsPart + " \u00B7 " + tagsPart;
}

std::string subtitle(const std::string& summary, const std::string& body,
                     const std::vector<std::string>& availableClients, const std::vector<std::string>& tags)
{
    const std::string metadata = metadataLine(body, availableClients, tags);
    return summary.empty() ? metadata : summary + " \u00B7 " + metadata;
}

// The same rule as PromptInspectorContent::offersFill, so a change to one belongs in the other if
// list and inspector are to agree.
bool offersFill(const std::string& body, std::size_t variantCount)
{
    return variantCount > 0 || !ManagedPrompt::extractVariableNames(body).empty();
}

std::string rowSymbol(bool favorite) { return favorite ? "star.fill" : "text.bubble.fill"; }

} // namespace velmo::PromptsContent
