#pragma once

#include "store/FileDialogs.h"

#include <deque>
#include <stdexcept>
#include <utility>
#include <vector>

namespace velmo {

// Keeps each request until the test answers it, as the user would, oldest
// first.
class RecordingFileDialogs final : public FileDialogs {
public:
    void present(FileDialogRequest request, Answer answer) override
    {
        requests.push_back(request);
        waiting_.push_back(std::move(answer));
    }

    // Answers the oldest open dialog with the file, or none for cancel.
    void answer(std::optional<std::filesystem::path> chosen)
    {
        if (waiting_.empty())
            throw std::logic_error("no file dialog is open");
        auto next = std::move(waiting_.front());
        waiting_.pop_front();
        next(std::move(chosen));
    }

    std::size_t openDialogCount() const { return waiting_.size(); }

    std::vector<FileDialogRequest> requests;

private:
    std::deque<Answer> waiting_;
};

} // namespace velmo
