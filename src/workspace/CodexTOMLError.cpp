/*
 * Builds the user-facing sentence from the parser's findings and keeps the parts for callers.
 */
#include "workspace/CodexTOMLError.h"

namespace velmo {

namespace {

std::string sentence(std::string_view what, std::string_view description, std::uint32_t line, std::uint32_t column)
{
    return std::string(what) + " is not valid TOML: " + std::string(description) + " (line " +
           std::to_string(line) + ", column " + std::to_string(column) + ").";
}

} // namespace

CodexTOMLError::CodexTOMLError(std::string_view what, std::string_view description, std::uint32_t line,
                               std::uint32_t column)
    : UserFacingError(sentence(what, description, line, column)), description_(description), line_(line),
      column_(column)
{
}

} // namespace velmo
