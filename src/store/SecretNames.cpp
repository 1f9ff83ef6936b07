/*
 * Tidies typed text into a variable name, tests a name's form and words the refusal. The test
 * takes the name as given, so "api_key" fails until it is normalised.
 */
#include "store/SecretNames.h"

#include "platform/Text.h"
#include "secrets/ProjectEnvironmentError.h"

namespace velmo::SecretNames {
namespace {

bool isCapitalOrUnderscore(char character)
{
    return (character >= 'A' && character <= 'Z') || character == '_';
}

} // namespace

std::string normalized(std::string_view typed)
{
    return Text::uppercased(Text::trimmed(typed));
}

bool isValidVariableName(std::string_view name)
{
    // The empty test comes first because front() on an empty view is undefined.
    if (name.empty() || !isCapitalOrUnderscore(name.front()))
        return false;
    for (const char character : name.substr(1)) {
        if (!isCapitalOrUnderscore(character) && !(character >= '0' && character <= '9'))
            return false;
    }
    return true;
}

std::string invalidVariableNameMessage(const std::string& name)
{
    return ProjectEnvironmentError::invalidEnvironmentName(name).what();
}

} // namespace velmo::SecretNames
