#pragma once

#include "store/Opener.h"

#include <string>
#include <vector>

namespace velmo {

// Remembers every request; refuses them all while `accepts` is false.
class RecordingOpener final : public Opener {
public:
    struct Request {
        enum class Kind { url, folder, reveal };

        Kind kind;
        std::string target;

        bool operator==(const Request&) const = default;
    };

    bool openURL(const std::string& url) override { return record({Request::Kind::url, url}); }
    bool openFolder(const std::filesystem::path& folder) override
    {
        return record({Request::Kind::folder, folder.string()});
    }
    bool revealInFileManager(const std::filesystem::path& item) override
    {
        return record({Request::Kind::reveal, item.string()});
    }

    bool accepts = true;
    std::vector<Request> requests;

private:
    bool record(Request request)
    {
        requests.push_back(std::move(request));
        return accepts;
    }
};

} // namespace velmo
