#pragma once

#include "platform/UserFacingError.h"

#include <string>

namespace velmo {

// Why the off-screen browser could not load or read a page.
class PageEngineError : public UserFacingError {
public:
    enum class Kind {
        browserNotFound,
        browserFailedToStart,
        profileInUse,
        browserExited,
        originRefused,
        pageNotReady,
        evaluationFailed,
        unreadableResult,
        noReply,
        commandFailed,
    };

    static PageEngineError browserNotFound();
    // The configured browser is not an executable file.
    static PageEngineError configuredBrowserNotFound(const std::string& path);
    static PageEngineError browserFailedToStart(const std::string& detail);
    static PageEngineError profileInUse();
    static PageEngineError browserExited();
    static PageEngineError originRefused(const std::string& url);
    static PageEngineError pageNotReady();
    static PageEngineError evaluationFailed(const std::string& detail);
    static PageEngineError unreadableResult();
    // A browser command got no answer in time.
    static PageEngineError noReply(const std::string& command);
    // The browser refused a command of ours.
    static PageEngineError commandFailed(const std::string& command, const std::string& message);

    Kind kind() const { return kind_; }
    const std::string& detail() const { return detail_; }

private:
    PageEngineError(Kind kind, const std::string& text, std::string detail = {})
        : UserFacingError(text), kind_(kind), detail_(std::move(detail)) {}

    Kind kind_;
    std::string detail_;
};

} // namespace velmo
