/*
 * Lets a test check what would have been opened while nothing really opens: each override turns
 * its argument into a Request and hands it, with the callback, to one shared method.
 */
#pragma once

#include "store/Opener.h"

#include <string>
#include <utility>
#include <vector>

namespace velmo {

// Remembers every request and answers it at once: opened while `accepts`
// holds, failed otherwise.
class RecordingOpener final : public Opener {
public:
    struct Request {
        enum class Kind { url, folder, reveal };

        Kind kind;
        std::string target;

        // Equal means the same kind and the same text, so a folder and a reveal of one path
        // differ.
        bool operator==(const Request&) const = default;
    };

    void openURL(const std::string& url, Opened opened) override
    {
        record({Request::Kind::url, url}, std::move(opened));
    }
    void openFolder(const std::filesystem::path& folder, Opened opened) override
    {
        record({Request::Kind::folder, folder.string()}, std::move(opened));
    }
    void revealInFileManager(const std::filesystem::path& item, Opened opened) override
    {
        record({Request::Kind::reveal, item.string()}, std::move(opened));
    }

    bool accepts = true;
    std::vector<Request> requests;

private:
    void record(Request request, Opened opened)
    {
        // Stored before the callback runs, so a callback that reads `requests` finds its own entry
        // last.
        requests.push_back(std::move(request));
        // An empty callback is skipped; the request still counts.
        if (opened)
            opened(accepts);
    }
};

} // namespace velmo
