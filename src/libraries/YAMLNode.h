#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace velmo {

// A loaded YAML value, small enough to walk and emit again. Plain scalars
// are resolved the way YAML 1.1 loaders do (null, booleans, numbers, dates),
// so that a value written back keeps its type.
struct YAMLNode {
    enum class Kind { scalar, sequence, mapping };
    enum class ScalarType { text, null, boolean, integer, floating, timestamp };

    Kind kind = Kind::scalar;
    std::string scalar;                  // the scalar's text as loaded
    ScalarType type = ScalarType::text;  // how a plain scalar resolves; quoted ones are text
    std::vector<YAMLNode> items;                          // sequence
    std::vector<std::pair<YAMLNode, YAMLNode>> entries;   // mapping, in document order

    bool isText() const { return kind == Kind::scalar && type == ScalarType::text; }

    // The scalar in its canonical form: "null", "true"/"false", the decimal
    // value of an integer, a float's shortest form; text as it is.
    std::string canonicalScalar() const;
};

namespace YAML {

struct Loaded {
    bool ok = false;                 // false: the text is not valid YAML
    std::optional<YAMLNode> root;    // none: the text holds no document (or an empty one)
};

// Loads the first document of the text.
Loaded load(std::string_view text);

// Block-style text of a value, ending in a line feed: mapping keys in
// ascending order, non-ASCII characters escaped, line feeds as breaks, no
// document markers. None when the emitter refuses the value.
std::optional<std::string> emit(const YAMLNode& node);

} // namespace YAML
} // namespace velmo
