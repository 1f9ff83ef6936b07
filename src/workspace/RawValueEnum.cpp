/*
 * Turns a text missing from an enumeration's table into a DecodingError quoting it.
 */
#include "workspace/RawValueEnum.h"

namespace velmo::RawValueEnumDetail {

void throwUnknownRawValue(std::string_view text)
{
    throw DecodingError("The value \"" + std::string(text) + "\" is not one of the known values.");
}

} // namespace velmo::RawValueEnumDetail
