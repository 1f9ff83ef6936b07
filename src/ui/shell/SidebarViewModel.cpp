#include "ui/shell/SidebarViewModel.h"

#include "ui/shell/SectionTitles.h"
#include "ui/shell/SidebarContent.h"

#include <QVariantMap>

namespace velmo {

QVariantList SidebarViewModel::groups() {
    QVariantList groups;
    for (const SidebarContent::Group& group : SidebarContent::groups()) {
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

QString SidebarViewModel::sectionSymbol(const QString& title) {
    const auto section = SectionTitles::section(title.toStdString());
    return section ? QString::fromUtf8(AppSections::symbol(*section)) : QString();
}

} // namespace velmo
