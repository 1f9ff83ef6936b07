#pragma once

namespace velmo {

// The documents the help menu shows in a sheet.
enum class LegalDocument { privacy, support, security };

} // namespace velmo
