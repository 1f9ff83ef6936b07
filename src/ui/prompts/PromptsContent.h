#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace velmo::PromptsContent {

// The prompts page's header: "1 prompt", "0 prompts".
std::string countText(std::size_t count);

// "3 vars · 2 clients · code, review, security": the variables of the body,
// the clients it is offered to ("all clients" for none) and its first three
// tags ("untagged" for none). "vars" whatever the count.
std::string metadataLine(const std::string& body, const std::vector<std::string>& availableClients,
                         const std::vector<std::string>& tags);

// The row's second line: the summary as stored, then the metadata line.
std::string subtitle(const std::string& summary, const std::string& body,
                     const std::vector<std::string>& availableClients, const std::vector<std::string>& tags);

// Filling in only makes sense when the body has a variable or a client has
// its own variant.
bool offersFill(const std::string& body, std::size_t variantCount);

std::string rowSymbol(bool favorite);

} // namespace velmo::PromptsContent
