#include "router/MCPRouterMessage.h"

#include "platform/JSONDepth.h"
#include "platform/JSONSpanScan.h"

#include <algorithm>
#include <charconv>
#include <cstdint>

namespace velmo {

namespace {

using nlohmann::json;

bool isString(const json& object, const char* key, std::string_view text) {
    return object.is_object() && object.contains(key) && object.at(key).is_string() &&
           object.at(key).get_ref<const std::string&>() == text;
}

bool isExecuteToolCall(const json& message) {
    if (!isString(message, "method", "tools/call") || !message.contains("params")) return false;
    return isString(message.at("params"), "name", "execute_tool");
}

// The envelope of the common execute_tool call, read straight from the text
// that is left once its arguments are cut out, without building a document
// and parsing it: at this size that parse is most of what the router does
// for a call. The text is valid JSON already; anything but the plain shape
// (a member it does not know, a key twice, an escape in a string, other
// types) gives nothing, and the message is then parsed whole.
class PlainExecuteToolEnvelope {
public:
    explicit PlainExecuteToolEnvelope(std::string_view text) : text_(text) {}

    // The message as a parser reads it, with the id's text.
    std::optional<MCPRouterMessage> read() {
        json message(json::value_t::object);
        std::optional<std::string> idText;
        const bool plain = members({"jsonrpc", "id", "method", "params"}, [&](std::size_t key) {
            if (key == 1) return id(message, idText);
            if (key == 3) return params(message);
            const auto text = string();
            if (!text || (key == 2 && *text != "tools/call")) return false;
            message[key == 0 ? "jsonrpc" : "method"] = std::string(*text);
            return true;
        });
        if (!plain || !message.contains("method") || !message.contains("params")) return std::nullopt;
        skipSpace();
        if (at_ != text_.size()) return std::nullopt;
        return MCPRouterMessage{std::move(message), std::nullopt, std::move(idText), nullptr};
    }

private:
    bool params(json& message) {
        json& params = message["params"] = json(json::value_t::object);
        const bool plain = members({"name", "arguments"}, [&](std::size_t key) {
            if (key == 1) return arguments(params);
            const auto name = string();
            if (!name || *name != "execute_tool") return false;
            params["name"] = "execute_tool";
            return true;
        });
        return plain && params.contains("name") && params.contains("arguments");
    }

    // server, tool and the empty object that stands for the arguments.
    bool arguments(json& params) {
        json& arguments = params["arguments"] = json(json::value_t::object);
        return members({"server", "tool", "arguments"}, [&](std::size_t key) {
            if (key == 2) {
                if (!token('{') || !token('}')) return false;
                arguments["arguments"] = json::object();
                return true;
            }
            const auto text = string();
            if (!text) return false;
            arguments[key == 0 ? "server" : "tool"] = std::string(*text);
            return true;
        });
    }

    // A string, a number or null; the text is valid, so a number is its
    // run of number bytes.
    bool id(json& message, std::optional<std::string>& idText) {
        skipSpace();
        const std::size_t start = at_;
        if (at_ < text_.size() && text_[at_] == '"') {
            const auto text = string();
            if (!text) return false;
            message["id"] = std::string(*text);
        } else {
            constexpr std::string_view numberBytes = "+-.0123456789Ee";
            while (at_ < text_.size() && numberBytes.find(text_[at_]) != std::string_view::npos) ++at_;
            if (at_ > start) {
                message["id"] = number(text_.substr(start, at_ - start));
            } else if (text_.substr(at_, 4) == "null") {
                at_ += 4;
                message["id"] = nullptr;
            } else {
                return false;
            }
        }
        idText = std::string(text_.substr(start, at_ - start));
        return true;
    }

    // A valid number's value as the parser gives it: an integer that fits
    // is unsigned, or signed when negative; anything else is parsed.
    static json number(std::string_view text) {
        const bool negative = text.front() == '-';
        if (text.find_first_not_of("0123456789", negative ? 1 : 0) == std::string_view::npos) {
            const char* const end = text.data() + text.size();
            if (negative) {
                std::int64_t value = 0;
                if (std::from_chars(text.data(), end, value).ec == std::errc()) return value;
            } else {
                std::uint64_t value = 0;
                if (std::from_chars(text.data(), end, value).ec == std::errc()) return value;
            }
        }
        return json::parse(text);
    }

    // An object whose keys are among `keys`, each once; `member` reads the
    // value of the key at that index.
    template <typename Member>
    bool members(std::initializer_list<std::string_view> keys, Member&& member) {
        if (!token('{')) return false;
        unsigned seen = 0;
        if (token('}')) return true;
        do {
            const auto key = string();
            if (!key) return false;
            const auto found = std::find(keys.begin(), keys.end(), *key);
            const unsigned bit = 1u << (found - keys.begin());
            if (found == keys.end() || (seen & bit) != 0) return false;
            seen |= bit;
            if (!token(':') || !member(static_cast<std::size_t>(found - keys.begin()))) return false;
        } while (token(','));
        return token('}');
    }

    // A string without escapes: the bytes between its quotes.
    std::optional<std::string_view> string() {
        if (!token('"')) return std::nullopt;
        const std::size_t end = text_.find('"', at_);
        if (end == std::string_view::npos) return std::nullopt;
        const std::string_view content = text_.substr(at_, end - at_);
        if (content.find('\\') != std::string_view::npos) return std::nullopt;
        at_ = end + 1;
        return content;
    }

    bool token(char byte) {
        skipSpace();
        if (at_ == text_.size() || text_[at_] != byte) return false;
        ++at_;
        return true;
    }

    void skipSpace() {
        while (at_ < text_.size() && (text_[at_] == ' ' || text_[at_] == '\t' || text_[at_] == '\n' || text_[at_] == '\r'))
            ++at_;
    }

    const std::string_view text_;
    std::size_t at_ = 0;
};

// Valid JSON text without the whitespace between its tokens: the reply is
// one compact line, and what it carries keeps every other byte, numbers
// included, as the client wrote it.
std::string withoutWhitespace(std::string_view text) {
    std::string compact;
    compact.reserve(text.size());
    bool inString = false;
    bool escaped = false;
    for (const char byte : text) {
        if (inString) {
            if (escaped)
                escaped = false;
            else if (byte == '\\')
                escaped = true;
            else if (byte == '"')
                inString = false;
        } else if (byte == ' ' || byte == '\t' || byte == '\n' || byte == '\r') {
            continue;
        } else if (byte == '"') {
            inString = true;
        }
        compact += byte;
    }
    return compact;
}

// The id's own text in a valid JSON object's text. Looked for in what is
// left once a large value is cut out, so the scan stays short.
std::optional<std::string> idTextIn(std::string_view text) {
    const auto scan = JSONSpanScan::of(text, {"id"});
    if (!scan.value) return std::nullopt;
    return withoutWhitespace(scan.valueText(text));
}

} // namespace

std::optional<MCPRouterMessage> MCPRouterMessage::parse(std::string_view line,
                                                        std::span<const JSONSpanScan::Span> plainRuns,
                                                        std::shared_ptr<const std::string> lineStorage) {
    const auto scan =
        JSONSpanScan::of(line, {"params", "arguments", "arguments"}, JSONSpanScan::Syntax::strict, plainRuns);
    if (!scan.isValidJSON || !scan.rootIsObject) return std::nullopt;
    if (scan.value && scan.valueIsCompact && line[scan.value->start] == '{') {
        const std::string rest = scan.textWithoutValue(line);
        auto message = PlainExecuteToolEnvelope(rest).read();
        if (!message) {
            json value = json::parse(rest);
            // Anything but execute_tool reads the message whole.
            if (isExecuteToolCall(value)) message = MCPRouterMessage{std::move(value), std::nullopt, idTextIn(rest), nullptr};
        }
        if (message) {
            const std::string_view arguments = scan.valueText(line);
            if (lineStorage) {
                message->storage = std::move(lineStorage);
                message->toolArguments = arguments;
            } else {
                message->storage = std::make_shared<const std::string>(arguments);
                message->toolArguments = *message->storage;
            }
            return message;
        }
    }
    json value = json::parse(line);
    return MCPRouterMessage{std::move(value), std::nullopt, idTextIn(line), nullptr};
}

} // namespace velmo
