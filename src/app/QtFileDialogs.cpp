/*
 * Turns a request into a QFileDialog that lives on the heap and deletes itself once closed. The
 * request's kind picks the mode, and the dialog's signals later carry the chosen path, or nullopt
 * on cancel, to the answer.
 */
#include "app/QtFileDialogs.h"

#include <QFileDialog>
#include <QStringList>

namespace velmo {

void QtFileDialogs::present(FileDialogRequest request, Answer answer) {
    auto* dialog = new QFileDialog(nullptr, QString::fromStdString(request.title));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    const bool saving = request.kind == FileDialogRequest::Kind::save;
    dialog->setAcceptMode(saving ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    const bool folder = request.kind == FileDialogRequest::Kind::folder;
    dialog->setFileMode(saving ? QFileDialog::AnyFile : folder ? QFileDialog::Directory : QFileDialog::ExistingFile);
    if (folder) {
        dialog->setOption(QFileDialog::ShowDirsOnly);
        dialog->setLabelText(QFileDialog::Accept, QString::fromStdString(request.buttonTitle));
    }
    if (request.startFolder) dialog->setDirectory(QString::fromStdString(request.startFolder->string()));
    if (saving) dialog->selectFile(QString::fromStdString(request.suggestedFileName));
    if (!request.allowedExtensions.empty()) {
        QStringList patterns;
        // Extensions come without their dot and form a single filter: png and jpg give "*.png
        // *.jpg".
        for (const std::string& extension : request.allowedExtensions)
            patterns.append(QStringLiteral("*.") + QString::fromStdString(extension));
        dialog->setNameFilter(patterns.join(QLatin1Char(' ')));
    }
    // Accepting a file emits fileSelected and then finished, so the flag stops the nullopt from
    // following the path. It is shared because each connection holds its own copy of reply.
    auto answered = std::make_shared<bool>(false);
    auto reply = [answer = std::move(answer), answered](std::optional<std::filesystem::path> chosen) {
        if (*answered) return;
        *answered = true;
        answer(std::move(chosen));
    };
    QObject::connect(dialog, &QFileDialog::fileSelected, dialog,
                     [reply](const QString& file) { reply(std::filesystem::path(file.toStdString())); });
    QObject::connect(dialog, &QFileDialog::finished, dialog, [reply](int) { reply(std::nullopt); });
    dialog->open();
}

} // namespace velmo
