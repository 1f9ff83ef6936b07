/*
 * Builds the errors of the off-screen browser, each from a kind that code can branch on, a
 * sentence for the user and, for some, a detail. The constructor is private, so these factories
 * are the way to make one and keep the wording in one place. The detail repeats the variable part
 * of the sentence, so callers need not cut it out of the text.
 */
#include "libraries/PageEngineError.h"

namespace velmo {

PageEngineError PageEngineError::browserNotFound() {
    return {Kind::browserNotFound,
            "No Chromium browser was found to load MCP Market. Install the \u201Cchromium\u201D package, or set the "
            "browser to use in the settings."};
}

// Shares its kind with browserNotFound(); the detail tells them apart, as it holds the path here
// and is empty there.
PageEngineError PageEngineError::configuredBrowserNotFound(const std::string& path) {
    return {Kind::browserNotFound,
            "The browser set for loading MCP Market, \u201C" + path + "\u201D, is not an executable file.", path};
}

PageEngineError PageEngineError::browserFailedToStart(const std::string& detail) {
    return {Kind::browserFailedToStart, "The browser that loads MCP Market could not start: " + detail, detail};
}

PageEngineError PageEngineError::profileInUse() {
    return {Kind::profileInUse,
            "The browser profile for loading MCP Market is in use by another Velmo process. Try again when it is done."};
}

PageEngineError PageEngineError::browserExited() {
    return {Kind::browserExited, "The browser that loads MCP Market stopped unexpectedly."};
}

PageEngineError PageEngineError::originRefused(const std::string& url) {
    return {Kind::originRefused, "Velmo does not open " + url + " in the catalog browser.", url};
}

PageEngineError PageEngineError::pageNotReady() {
    return {Kind::pageNotReady, "The page has not been loaded yet."};
}

PageEngineError PageEngineError::evaluationFailed(const std::string& detail) {
    return {Kind::evaluationFailed, "The page script failed: " + detail, detail};
}

PageEngineError PageEngineError::unreadableResult() {
    return {Kind::unreadableResult, "The page script returned text that cannot be read."};
}

PageEngineError PageEngineError::noReply(const std::string& command) {
    return {Kind::noReply, "The browser that loads MCP Market did not answer (" + command + ").", command};
}

// The detail holds only the command, as in noReply(); the browser's own message appears just in
// the sentence.
PageEngineError PageEngineError::commandFailed(const std::string& command, const std::string& message) {
    return {Kind::commandFailed, "The browser that loads MCP Market refused " + command + ": " + message, command};
}

} // namespace velmo
