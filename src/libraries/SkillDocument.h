#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace velmo {

// One SKILL.md split into its front matter and its Markdown body.
struct SkillDocument {
    // Every top-level key of the front matter with its value as text; empty
    // when the block is missing or is not a mapping with text keys.
    std::map<std::string, std::string> frontmatter;
    // "name", then "description", then the other keys in code-point order.
    std::vector<std::string> orderedKeys;
    std::string body;
    // The lines between the two "---" lines as they stood, even when they are
    // not valid YAML; none when there is no block.
    std::optional<std::string> rawFrontmatter;
};

} // namespace velmo
