/*
 * Turns the legal documents' plain C++ text into the lists and maps that QML can read. Each method
 * first converts the int from QML into a LegalDocument case and gives back an empty value when
 * that fails. Otherwise it fetches the text from LegalDocumentContent and converts it string by
 * string, keeping nothing between calls.
 */
#include "ui/settings/LegalDocumentViewModel.h"

#include "ui/bridge/BridgeEnumerations.h"
#include "ui/settings/LegalDocumentContent.h"

namespace velmo {
namespace {

namespace Content = LegalDocumentContent;

QStringList texts(const std::vector<std::string>& lines) {
    QStringList list;
    for (const std::string& line : lines) list.append(QString::fromStdString(line));
    return list;
}

} // namespace

QVariantMap LegalDocumentViewModel::header(int document) {
    const auto shown = qmlCase<LegalDocument>(document);
    if (!shown) return {};
    const Content::Header header = Content::header(*shown);
    return {
        {QStringLiteral("symbol"), QString::fromStdString(header.symbol)},
        {QStringLiteral("title"), QString::fromStdString(header.title)},
        {QStringLiteral("subtitle"), QString::fromStdString(header.subtitle)},
    };
}

QStringList LegalDocumentViewModel::introduction(int document) {
    const auto shown = qmlCase<LegalDocument>(document);
    return shown ? texts(Content::introduction(*shown)) : QStringList{};
}

QVariantList LegalDocumentViewModel::sections(int document) {
    QVariantList items;
    const auto shown = qmlCase<LegalDocument>(document);
    if (!shown) return items;
    // The keys below are what QML looks up by name, so renaming one here still compiles but leaves
    // the reader with an undefined value.
    for (const Content::LegalSection& section : Content::sections(*shown))
        items.append(QVariantMap{
            {QStringLiteral("title"), QString::fromStdString(section.title)},
            {QStringLiteral("paragraphs"), texts(section.paragraphs)},
            {QStringLiteral("bullets"), texts(section.bullets)},
        });
    return items;
}

} // namespace velmo
