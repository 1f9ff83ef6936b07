/*
 * Turns the sidebar's groups into nested lists and maps that QML can read, with each section given
 * by title and symbol. The title also serves as the key by which sectionSymbol finds the section
 * again.
 */
#include "ui/shell/SidebarLogic.h"

#include "ui/shell/SectionTitles.h"
#include "ui/shell/SidebarLayout.h"

#include <QVariantMap>

namespace velmo {

QVariantList SidebarLogic::groups() {
    // Built afresh on each call, so the caller gets its own list.
    QVariantList groups;
    for (const SidebarLayout::Group& group : SidebarLayout::groups()) {
        QVariantList sections;
        for (const AppSection section : group.sections) {
            sections.append(QVariantMap{
                {QStringLiteral("title"), QString::fromStdString(SectionTitles::title(section))},
                {QStringLiteral("symbol"), QString::fromUtf8(AppSections::symbol(section))},
            });
        }
        groups.append(QVariantMap{
            {QStringLiteral("title"), QString::fromUtf8(group.title)},
            {QStringLiteral("sections"), sections},
        });
    }
    return groups;
}

QString SidebarLogic::sectionSymbol(const QString& title) {
    const auto section = SectionTitles::section(title.toStdString());
    // A text that names no section gives an empty string, not an error.
    return section ? QString::fromUtf8(AppSections::symbol(*section)) : QString();
}

} // namespace velmo
