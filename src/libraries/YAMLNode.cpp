/*
 * Turns YAML text into a YAMLNode tree and a tree back into normalised YAML text, both through
 * libyaml. On loading, convert copies the parsed document node by node into values that no longer
 * depend on the parser, and resolvePlain gives plain scalars their type. On emitting, an Emitter
 * walks the tree and sends it to libyaml as events, collecting the output in a string. It asks
 * resolvePlain again, to find text that needs quotes to stay text.
 */
#include "libraries/YAMLNode.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <regex>
#include <yaml.h>

namespace velmo {
namespace {

bool matches(const std::string& text, const std::regex& pattern) { return std::regex_match(text, pattern); }

// Each pattern must match the whole text, so 12 is an integer and 1.5 is floating, while 1e5,
// which has no dot, and 08, which is not octal, stay text. An empty plain scalar is null.
YAMLNode::ScalarType resolvePlain(const std::string& text) {
    static const std::regex null(R"(~|null|Null|NULL|)");
    static const std::regex boolean(R"(yes|Yes|YES|no|No|NO|true|True|TRUE|false|False|FALSE|on|On|ON|off|Off|OFF)");
    static const std::regex integer(R"([-+]?(0b[01_]+|0[0-7_]+|(0|[1-9][0-9_]*)|0x[0-9a-fA-F_]+))");
    static const std::regex floating(
        R"([-+]?([0-9][0-9_]*)?\.[0-9.]*([eE][-+][0-9]+)?|[-+]?\.(inf|Inf|INF)|\.(nan|NaN|NAN))");
    static const std::regex timestamp(
        R"([0-9]{4}-[0-9]{2}-[0-9]{2}|[0-9]{4}-[0-9]{1,2}-[0-9]{1,2}([Tt]|[ \t]+)[0-9]{1,2}:[0-9]{2}:[0-9]{2}(\.[0-9]*)?([ \t]*(Z|[-+][0-9]{1,2}(:[0-9]{2})?))?)");
    if (matches(text, null)) return YAMLNode::ScalarType::null;
    if (matches(text, boolean)) return YAMLNode::ScalarType::boolean;
    if (matches(text, integer)) return YAMLNode::ScalarType::integer;
    if (matches(text, floating)) return YAMLNode::ScalarType::floating;
    if (matches(text, timestamp)) return YAMLNode::ScalarType::timestamp;
    return YAMLNode::ScalarType::text;
}

std::string canonicalInteger(std::string text) {
    text.erase(std::remove(text.begin(), text.end(), '_'), text.end());
    bool negative = !text.empty() && text[0] == '-';
    // The sign goes first because the prefix tests look at the start of the text, and from_chars
    // takes no sign for an unsigned value.
    if (!text.empty() && (text[0] == '-' || text[0] == '+')) text.erase(0, 1);
    int base = 10;
    // 0x and 0b are tested before the lone leading zero of an octal number, since they begin with
    // a zero too. from_chars wants bare digits: 0x1F is read as 1F in base 16, giving 31, and 010
    // as 10 in base 8, giving 8.
    if (text.rfind("0x", 0) == 0) { base = 16; text.erase(0, 2); }
    else if (text.rfind("0b", 0) == 0) { base = 2; text.erase(0, 2); }
    else if (text.size() > 1 && text[0] == '0') { base = 8; text.erase(0, 1); }
    unsigned long long value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, base);
    if (error != std::errc() || end != text.data() + text.size()) return (negative ? "-" : "") + text;
    return (negative && value ? "-" : "") + std::to_string(value);
}

std::string canonicalFloat(std::string text) {
    // strtod stops at an underscore and would read 1_000.5 as 1.
    text.erase(std::remove(text.begin(), text.end(), '_'), text.end());
    std::string lower = text;
    std::transform(lower.begin(), lower.end(), lower.begin(), ::tolower);
    if (lower.find("nan") != std::string::npos) return ".nan";
    if (lower.find("inf") != std::string::npos) return lower[0] == '-' ? "-.inf" : ".inf";
    double value = std::strtod(text.c_str(), nullptr);
    char buffer[64];
    // Adds digits until the printed number reads back as the same double, which 17 digits
    // guarantee. For 1.5, one digit prints 2, which differs, and two print 1.5.
    for (int precision = 1; precision <= 17; ++precision) {
        std::snprintf(buffer, sizeof buffer, "%.*g", precision, value);
        if (std::strtod(buffer, nullptr) == value) break;
    }
    std::string out = buffer;
    // 3.0 prints as 3, which would load as an integer, so it gets its .0 back.
    if (out.find_first_of(".en") == std::string::npos) out += ".0";
    return out;
}

std::optional<YAMLNode> convert(yaml_document_t& document, yaml_node_t* node, int depth) {
    // An alias leads to the very node it names, so without the depth limit a collection that
    // contains itself would recurse without end. The root is at depth 0, and depth 64 is the last
    // accepted.
    if (!node || depth > 64) return std::nullopt;
    YAMLNode out;
    switch (node->type) {
    case YAML_SCALAR_NODE: {
        out.kind = YAMLNode::Kind::scalar;
        out.scalar.assign(reinterpret_cast<const char*>(node->data.scalar.value), node->data.scalar.length);
        // The loader tags every untagged scalar "str", so only the style tells
        // a plain scalar, whose type comes from its text, from a quoted one.
        bool plain = node->data.scalar.style == YAML_PLAIN_SCALAR_STYLE;
        out.type = plain ? resolvePlain(out.scalar) : YAMLNode::ScalarType::text;
        return out;
    }
    case YAML_SEQUENCE_NODE:
        out.kind = YAMLNode::Kind::sequence;
        for (auto* item = node->data.sequence.items.start; item < node->data.sequence.items.top; ++item) {
            auto child = convert(document, yaml_document_get_node(&document, *item), depth + 1);
            // One child that cannot be converted fails the whole tree, so no partly filled one is
            // returned.
            if (!child) return std::nullopt;
            out.items.push_back(std::move(*child));
        }
        return out;
    case YAML_MAPPING_NODE:
        out.kind = YAMLNode::Kind::mapping;
        for (auto* pair = node->data.mapping.pairs.start; pair < node->data.mapping.pairs.top; ++pair) {
            auto key = convert(document, yaml_document_get_node(&document, pair->key), depth + 1);
            auto value = convert(document, yaml_document_get_node(&document, pair->value), depth + 1);
            if (!key || !value) return std::nullopt;
            out.entries.emplace_back(std::move(*key), std::move(*value));
        }
        return out;
    case YAML_NO_NODE:
        return std::nullopt;
    }
    return std::nullopt;
}

// libyaml calls this whenever it flushes its buffer, so the text can arrive in several pieces; 1
// reports success.
int appendToString(void* data, unsigned char* buffer, size_t size) {
    static_cast<std::string*>(data)->append(reinterpret_cast<const char*>(buffer), size);
    return 1;
}

// Good for one value: output_ is not cleared between runs. emitter_ holds the address of output_,
// so the object must stay where it was built.
class Emitter {
public:
    Emitter() {
        yaml_emitter_initialize(&emitter_);
        yaml_emitter_set_output(&emitter_, appendToString, &output_);
        yaml_emitter_set_canonical(&emitter_, 0);
        yaml_emitter_set_unicode(&emitter_, 0);
        yaml_emitter_set_break(&emitter_, YAML_LN_BREAK);
    }
    ~Emitter() { yaml_emitter_delete(&emitter_); }

    std::optional<std::string> run(const YAMLNode& node) {
        yaml_event_t event;
        yaml_stream_start_event_initialize(&event, YAML_UTF8_ENCODING);
        if (!send(event)) return std::nullopt;
        yaml_document_start_event_initialize(&event, nullptr, nullptr, nullptr, 1);
        if (!send(event) || !value(node)) return std::nullopt;
        yaml_document_end_event_initialize(&event, 1);
        if (!send(event)) return std::nullopt;
        yaml_stream_end_event_initialize(&event);
        if (!send(event)) return std::nullopt;
        return output_;
    }

private:
    // The emitter takes over the event and frees it even on failure, so nothing here deletes one.
    // It may hold events back to look ahead, so output_ is complete only after the stream end.
    bool send(yaml_event_t& event) { return yaml_emitter_emit(&emitter_, &event) == 1; }

    bool scalar(const YAMLNode& node) {
        std::string text = node.canonicalScalar();
        // Text that would read back as another type keeps its quotes.
        bool mustQuote = node.type == YAMLNode::ScalarType::text && resolvePlain(text) != YAMLNode::ScalarType::text;
        yaml_event_t event;
        // Without a tag, the emitter must be told that the tag may be left out. When quotes are
        // not forced it picks the style itself, and still quotes text that plain syntax does not
        // allow.
        yaml_scalar_event_initialize(&event, nullptr, nullptr,
                                     reinterpret_cast<yaml_char_t*>(const_cast<char*>(text.c_str())),
                                     static_cast<int>(text.size()), !mustQuote, 1,
                                     mustQuote ? YAML_SINGLE_QUOTED_SCALAR_STYLE : YAML_ANY_SCALAR_STYLE);
        return send(event);
    }

    bool value(const YAMLNode& node) {
        yaml_event_t event;
        switch (node.kind) {
        case YAMLNode::Kind::scalar:
            return scalar(node);
        case YAMLNode::Kind::sequence:
            yaml_sequence_start_event_initialize(&event, nullptr, nullptr, 1, YAML_ANY_SEQUENCE_STYLE);
            if (!send(event)) return false;
            for (const auto& item : node.items) if (!value(item)) return false;
            yaml_sequence_end_event_initialize(&event);
            return send(event);
        case YAMLNode::Kind::mapping: {
            yaml_mapping_start_event_initialize(&event, nullptr, nullptr, 1, YAML_ANY_MAPPING_STYLE);
            if (!send(event)) return false;
            std::vector<const std::pair<YAMLNode, YAMLNode>*> sorted;
            for (const auto& entry : node.entries) sorted.push_back(&entry);
            // Keys compare as canonical text, byte by byte, so 0x0A, written as 10, comes before
            // 9. Equal keys keep their document order. Sorting pointers avoids copying whole
            // subtrees.
            std::stable_sort(sorted.begin(), sorted.end(), [](auto* a, auto* b) {
                return a->first.canonicalScalar() < b->first.canonicalScalar();
            });
            for (const auto* entry : sorted) {
                if (!value(entry->first) || !value(entry->second)) return false;
            }
            yaml_mapping_end_event_initialize(&event);
            return send(event);
        }
        }
        return false;
    }

    yaml_emitter_t emitter_;
    std::string output_;
};

} // namespace

std::string YAMLNode::canonicalScalar() const {
    switch (type) {
    case ScalarType::text:
    case ScalarType::timestamp:
        return scalar;
    case ScalarType::null:
        return "null";
    case ScalarType::boolean: {
        // Any other spelling counts as false, so a new word for true must be added both here and
        // to the boolean pattern in resolvePlain.
        static const std::regex truthy(R"(yes|Yes|YES|true|True|TRUE|on|On|ON)");
        return std::regex_match(scalar, truthy) ? "true" : "false";
    }
    case ScalarType::integer:
        return canonicalInteger(scalar);
    case ScalarType::floating:
        return canonicalFloat(scalar);
    }
    return scalar;
}

namespace YAML {

Loaded load(std::string_view text) {
    yaml_parser_t parser;
    yaml_parser_initialize(&parser);
    yaml_parser_set_input_string(&parser, reinterpret_cast<const unsigned char*>(text.data()), text.size());
    yaml_document_t document;
    Loaded loaded;
    if (yaml_parser_load(&parser, &document) == 1) {
        loaded.ok = true;
        // Text without a document loads successfully but has no root, so ok stays true. Nesting
        // past the limit in convert makes ok false although the parser accepted the text.
        if (yaml_node_t* root = yaml_document_get_root_node(&document)) {
            loaded.root = convert(document, root, 0);
            loaded.ok = loaded.root.has_value();
        }
        // Only a successful load leaves a document to delete; the tree holds its own copies of the
        // strings by now.
        yaml_document_delete(&document);
    }
    yaml_parser_delete(&parser);
    return loaded;
}

std::optional<std::string> emit(const YAMLNode& node) {
    return Emitter().run(node);
}

} // namespace YAML
} // namespace velmo
