#pragma once

#include <string>
#include <string_view>

namespace velmo {

// The shared search text of the list screens, as the filters use it:
// trimmed of white space and line breaks; empty selects everything;
// otherwise a field matches when it contains the query, ignoring case in the
// user's locale (accents still count).
class SearchQuery {
public:
    explicit SearchQuery(std::string_view searchText);

    bool isEmpty() const { return folded_.empty(); }
    bool matches(std::string_view field) const;

private:
    std::string folded_;
};

} // namespace velmo
