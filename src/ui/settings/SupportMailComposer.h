#pragma once

#include "store/SupportRequestCategory.h"

#include <optional>
#include <string>
#include <string_view>

namespace velmo {

// What the support sheet hands over: the texts as typed.
struct SupportRequestDraft {
    SupportRequestCategory category = SupportRequestCategory::problem;
    std::string summary;
    std::string details;
    bool includeSystemDetails = true;
};

// The mail draft of a support request: a mailto address to the support
// mailbox whose subject and body are filled in. Nothing is sent here; the
// user's mail program opens the draft.
namespace SupportMailComposer {

inline constexpr std::string_view supportAddress = "support@velmo.app";

// The category's texts: its title ("Report a Problem"), the subject's
// label ("Problem") and the Details field's placeholder.
std::string title(SupportRequestCategory category);
std::string subjectLabel(SupportRequestCategory category);
std::string detailsPlaceholder(SupportRequestCategory category);

// A summary with something besides blanks.
bool canCompose(std::string_view summary);

std::string subject(const SupportRequestDraft& draft);
std::string body(const SupportRequestDraft& draft, std::string_view appVersion, std::string_view operatingSystem,
                 std::string_view architecture);

// mailto:<address>?subject=...&body=..., every character outside the
// query's safe set percent-encoded as UTF-8 (and "&", "=" and "+" too), so a
// space is %20 and a line feed %0A.
std::string mailtoURL(const SupportRequestDraft& draft, std::string_view appVersion,
                      std::string_view operatingSystem, std::string_view architecture);

// The sheet's message when no mail program took the draft.
std::string composeFailure();

// The running machine's architecture as the kernel names it ("x86_64",
// "aarch64"); "unknown" when it cannot tell.
std::string runningArchitecture();

} // namespace SupportMailComposer
} // namespace velmo
