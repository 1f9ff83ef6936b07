#pragma once

#include <filesystem>
#include <memory>

namespace velmo {

// Guards a read-modify-write of a shared document across threads and
// processes: an in-process mutex per document plus an flock on the sibling
// file "<name>.lock". Re-read the document after constructing this.
class DocumentLock {
public:
    explicit DocumentLock(const std::filesystem::path& document);
    ~DocumentLock();
    DocumentLock(const DocumentLock&) = delete;
    DocumentLock& operator=(const DocumentLock&) = delete;

private:
    struct State;
    std::unique_ptr<State> state_;
};

} // namespace velmo
