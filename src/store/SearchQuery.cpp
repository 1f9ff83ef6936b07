#include "store/SearchQuery.h"

#include "platform/Text.h"

namespace velmo {

SearchQuery::SearchQuery(std::string_view searchText) : folded_(Text::localizedCaseFolded(Text::trimmed(searchText))) {}

bool SearchQuery::matches(std::string_view field) const
{
    return isEmpty() || Text::localizedCaseFolded(field).find(folded_) != std::string::npos;
}

} // namespace velmo
