#pragma once

#include <cstddef>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>

namespace velmo {

// A text that never changes once made, shared by its copies: a client
// file's bytes of many megabytes can go with a preview, or to a worker
// thread, without being copied. Reads as a `const std::string&`.
class SharedText {
public:
    SharedText() = default;
    SharedText(std::string text) : text_(std::make_shared<const std::string>(std::move(text))) {}
    SharedText(const char* text) : SharedText(std::string(text)) {}

    const std::string& str() const { return text_ ? *text_ : none(); }
    operator const std::string&() const { return str(); }
    operator std::string_view() const { return str(); }

    bool empty() const { return str().empty(); }
    std::size_t size() const { return str().size(); }

    friend bool operator==(const SharedText& left, const SharedText& right) {
        return left.text_ == right.text_ || left.str() == right.str();
    }
    friend bool operator==(const SharedText& left, const std::string& right) { return left.str() == right; }
    friend bool operator==(const SharedText& left, std::string_view right) { return left.str() == right; }
    friend bool operator==(const SharedText& left, const char* right) { return left.str() == right; }
    friend std::ostream& operator<<(std::ostream& stream, const SharedText& text) { return stream << text.str(); }

private:
    static const std::string& none() {
        static const std::string empty;
        return empty;
    }

    std::shared_ptr<const std::string> text_;
};

} // namespace velmo
