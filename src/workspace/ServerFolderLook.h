#pragma once

#include "workspace/DuplicateServerFile.h"
#include "workspace/ServerFolderSnapshot.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>

namespace velmo {

// One look at servers/ shared by the refreshes of one start (inventory,
// key usage, summaries, savings): the first of them to need the folder
// lists it, looks at each file and reads it unless this process kept a
// read of it as it looks now; the others take that look instead of listing
// the folder and looking at every file again. A write of this process to
// the folder ends the look (the next caller looks again). Only the
// refreshes a start begins hold it, so any later refresh looks afresh and
// sees what another process changed meanwhile.
class ServerFolderLook {
public:
    struct Look {
        ServerFolderSnapshot::Stamp stamp; // taken under the workspace lock, before the read
        ServerFolderSnapshot::ServerList servers;
        std::vector<DuplicateServerFile> duplicates; // files the read set aside
    };

    explicit ServerFolderLook(std::filesystem::path serversFolder) : folder_(std::move(serversFolder)) {}

    // The look, taken with `take` when there is none yet or the folder was
    // written by this process since.
    std::shared_ptr<const Look> look(const std::function<Look()>& take);

private:
    const std::filesystem::path folder_;
    std::mutex mutex_;
    std::shared_ptr<const Look> look_;
    std::uint64_t writesAtLook_ = 0;
};

} // namespace velmo
