#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace velmo {

// Splits a command line the way a POSIX shell splits words (quotes,
// backslashes, line continuations) without expanding anything, and joins
// arguments back so that tokenize(join(list)) == list.
namespace ShellCommandTokenizer {

std::vector<std::string> tokenize(std::string_view text);
std::string join(const std::vector<std::string>& arguments);

} // namespace ShellCommandTokenizer
} // namespace velmo
