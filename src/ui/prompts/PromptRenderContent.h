#pragma once

#include "workspace/ManagedPrompt.h"

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velmo::PromptRenderContent {

// The value each variable is filled in with, by its name.
using VariableValues = std::map<std::string, std::string>;

// The target that means the prompt's own body.
inline constexpr std::string_view defaultTarget = "Default";

// "Default", then the prompt's clients (every known client and ChatGPT
// when it names none) in localized case-insensitive order.
std::vector<std::string> clientOptions(const std::optional<ManagedPrompt>& prompt,
                                       const std::vector<std::string>& clientNames);

// None for the default target.
std::optional<std::string> selectedClientName(std::string_view target);

// The text the target copies: its variant, else the prompt's body.
std::string activeBody(const std::optional<ManagedPrompt>& prompt, std::string_view target);

// Every placeholder of a variable of the body replaced by its value (empty
// when it has none), in one pass over the body: a value that itself holds
// "{name}" stays as typed. Placeholders match their variable's spelling
// exactly, so "{topic}" stays when the variable is "Topic".
std::string render(std::string_view body, const VariableValues& values);

// Names that usually take what was copied last (a diff, a selection).
bool isClipboardLike(std::string_view name);

// Start values from the clipboard text. With `force` every variable takes
// it; otherwise only empty ones, and only a sole variable or a
// clipboard-like one. Every variable ends with an entry; entries of other
// names stay.
void seed(VariableValues& values, std::string_view body, std::string_view clipboardText, bool force);

bool canCopy(std::string_view rendered);

} // namespace velmo::PromptRenderContent
