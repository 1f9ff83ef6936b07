#pragma once

#include <cstdint>
#include <string>

namespace velmo::SavingsMilestone {

// A token count as the savings toast shows it: whole thousands below a
// million ("999k"), millions above, with one decimal unless whole ("1M",
// "2.0M" for 1,999,999).
std::string label(std::int64_t count);

} // namespace velmo::SavingsMilestone
