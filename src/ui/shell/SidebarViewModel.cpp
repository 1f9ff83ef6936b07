/*
 * Turns the sidebar's static layout into plain values that QML can read, and looks up the title or
 * symbol of a section given as a number. QML can pass any integer, so both lookups check it
 * through qmlCase first; the group list starts from real cases and casts them the other way.
 */
#include "ui/shell/SidebarViewModel.h"

#include "ui/bridge/BridgeEnumerations.h"
#include "ui/bridge/SectionTitles.h"
#include "ui/shell/SidebarContent.h"

#include <QVariantMap>

namespace velmo {

QVariantList SidebarViewModel::groups() {
    QVariantList groups;
    for (const SidebarContent::Group& group : SidebarContent::groups()) {
        QVariantList sections;
        for (const AppSection section : group.sections) {
            // QML finds these entries by their string keys at run time, so the compiler does not
            // notice a changed key.
            sections.append(QVariantMap{
                {QStringLiteral("section"), static_cast<int>(section)},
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

QString SidebarViewModel::sectionTitle(int section) {
    const auto shown = qmlCase<AppSection>(section);
    return shown ? QString::fromStdString(SectionTitles::title(*shown)) : QString();
}

QString SidebarViewModel::sectionSymbol(int section) {
    const auto shown = qmlCase<AppSection>(section);
    return shown ? QString::fromUtf8(AppSections::symbol(*shown)) : QString();
}

} // namespace velmo
