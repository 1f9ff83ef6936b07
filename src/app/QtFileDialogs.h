#pragma once

#include "store/FileDialogs.h"

namespace velmo {

// The store's open and save questions as Qt file dialogs, shown without
// blocking the event loop; each question gets exactly one answer.
class QtFileDialogs final : public FileDialogs {
public:
    void present(FileDialogRequest request, Answer answer) override;
};

} // namespace velmo
