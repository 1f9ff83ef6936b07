/*
 * Turns a support request draft into the plain strings of a mail, keeping no state between calls.
 * The path ends in mailtoURL, which builds the subject and the body from the draft,
 * percent-encodes each and joins them to the address. The wording for a category comes from one
 * switch, so the sheet's title and the mail's request type cannot drift apart. Version and system
 * texts are passed in by the caller, and nothing here opens the address.
 */
#include "ui/settings/SupportMailComposer.h"

#include "platform/Text.h"

#include <sys/utsname.h>

namespace velmo::SupportMailComposer {
namespace {

// Views into string literals, which live as long as the program, so a returned copy stays valid.
struct CategoryTexts {
    std::string_view title;
    std::string_view subjectLabel;
    std::string_view placeholder;
};

CategoryTexts texts(SupportRequestCategory category) {
    switch (category) {
    case SupportRequestCategory::problem:
        return {"Report a Problem", "Problem", "What did you expect, what happened, and how can we reproduce it?"};
    case SupportRequestCategory::feature:
        return {"Request a Feature", "Feature request",
                "What problem would this feature solve, and how would you use it?"};
    case SupportRequestCategory::feedback:
        return {"Send Feedback", "Feedback", "Tell us what is working well or what could be clearer."};
    }
    // Reached only by a value outside the three cases; title, label and placeholder then come out
    // empty.
    return {};
}

// RFC 3986 unreserved characters, the sub-delimiters but "&", "=" and "+"
// (which would split or change a query value), ":", "@", "/" and "?".
bool isQuerySafe(unsigned char c) {
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) return true;
    return std::string_view("-._~!$'()*,;:@/?").find(static_cast<char>(c)) != std::string_view::npos;
}

std::string percentEncoded(std::string_view text) {
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string out;
    for (const char ch : text) {
        // Where char is signed, a UTF-8 byte such as 0xC3 is negative, and shifting it would index
        // before the start of hex.
        const auto c = static_cast<unsigned char>(ch);
        if (isQuerySafe(c)) {
            out += ch;
            continue;
        }
        out += '%';
        // High four bits first: a line feed, 0x0A, gives "0" then "A", so %0A, and the two bytes
        // of "é" become %C3%A9.
        out += hex[c >> 4];
        out += hex[c & 0x0F];
    }
    return out;
}

} // namespace

std::string title(SupportRequestCategory category) { return std::string(texts(category).title); }
std::string subjectLabel(SupportRequestCategory category) { return std::string(texts(category).subjectLabel); }
std::string detailsPlaceholder(SupportRequestCategory category) { return std::string(texts(category).placeholder); }

bool canCompose(std::string_view summary) { return !Text::trimmed(summary).empty(); }

std::string subject(const SupportRequestDraft& draft) {
    return "[Velmo] " + subjectLabel(draft.category) + ": " + Text::trimmed(draft.summary);
}

std::string body(const SupportRequestDraft& draft, std::string_view appVersion, std::string_view operatingSystem,
                 std::string_view architecture) {
    const std::string details = Text::trimmed(draft.details);
    std::string text = "Request type: " + title(draft.category);
    text += "\n\nSummary\n" + Text::trimmed(draft.summary);
    // Details were trimmed above, so a field holding only blanks also gets this filler line.
    text += "\n\nDetails\n" + (details.empty() ? "Add any context, expected behavior, or reproduction steps here." : details);
    if (draft.includeSystemDetails) {
        text += "\n\n---\nDiagnostics included by the user\n";
        text += "Velmo: " + std::string(appVersion);
        text += "\nSystem: " + std::string(operatingSystem);
        text += "\nArchitecture: " + std::string(architecture);
    }
    text += "\n\nPlease remove API keys, passwords, and other sensitive values before sending.";
    return text;
}

std::string mailtoURL(const SupportRequestDraft& draft, std::string_view appVersion,
                      std::string_view operatingSystem, std::string_view architecture) {
    // Subject and body are encoded before joining, so the "?" and "&" written here stay separators
    // while an "&" typed by the user becomes %26.
    return "mailto:" + std::string(supportAddress) + "?subject=" + percentEncoded(subject(draft)) +
           "&body=" + percentEncoded(body(draft, appVersion, operatingSystem, architecture));
}

std::string composeFailure() {
    return "Velmo could not open the default mail app. Email " + std::string(supportAddress) + " directly.";
}

std::string runningArchitecture() {
    utsname system{};
    // An empty machine name counts as a failure too, so the Architecture line is not left without
    // a value.
    if (uname(&system) != 0 || system.machine[0] == '\0') return "unknown";
    return system.machine;
}

} // namespace velmo::SupportMailComposer
