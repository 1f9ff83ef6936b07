#include "workspace/ServerFolderLook.h"

namespace velmo {

std::shared_ptr<const ServerFolderLook::Look> ServerFolderLook::look(const std::function<Look()>& take)
{
    // Held while the look is taken, so that refreshes on other threads wait
    // for the one look instead of each taking their own.
    const std::lock_guard guard(mutex_);
    const auto writes = ServerFolderSnapshot::writeCount(folder_);
    if (!look_ || writes != writesAtLook_) {
        look_ = std::make_shared<const Look>(take());
        // A write while the look was taken may be in it or not: counted
        // before, so that the next caller looks again.
        writesAtLook_ = writes;
    }
    return look_;
}

} // namespace velmo
