/*
 * Converts between the page's Qt types and the plain C++ of HotkeysContent and
 * GlobalShortcutOption. Each call turns its text into a std::string, asks those for the answer and
 * packs it into variant maps whose keys the page reads by name. Nothing is kept between calls, so
 * filteredGroups and countLabel each run the search themselves and agree when given the same text.
 */
#include "ui/settings/HotkeysViewModel.h"

#include "store/GlobalShortcutOption.h"
#include "ui/settings/HotkeysContent.h"

namespace velmo {
namespace {

namespace Content = HotkeysContent;

// Reads the text as UTF-8, which the arrow caps need.
QString qText(const std::string& text) { return QString::fromStdString(text); }

// The page sees tones as these strings, so renaming one here means changing the page as well.
QString toneName(Content::Tone tone) {
    switch (tone) {
    case Content::Tone::healthy:
        return QStringLiteral("healthy");
    case Content::Tone::warning:
        return QStringLiteral("warning");
    case Content::Tone::secondary:
        return QStringLiteral("secondary");
    }
    return {};
}

// The symbol depends only on whether the option has a key symbol of its own; the key symbol itself
// is not passed on.
QVariantMap optionItem(const GlobalShortcutOption& option) {
    return {
        {QStringLiteral("id"), qText(option.id)},
        {QStringLiteral("label"), qText(option.label)},
        {QStringLiteral("symbol"), option.keySymbol ? QStringLiteral("keyboard") : QStringLiteral("keyboard.badge.ellipsis")},
    };
}

// The tone is derived from the status here, so the page need not interpret the status text.
QVariantMap hotkeyItem(const Content::Hotkey& hotkey) {
    return {
        {QStringLiteral("keys"), qText(hotkey.keys)},
        {QStringLiteral("title"), qText(hotkey.title)},
        {QStringLiteral("description"), qText(hotkey.description)},
        {QStringLiteral("scope"), qText(hotkey.scope)},
        {QStringLiteral("status"), qText(hotkey.status)},
        {QStringLiteral("tone"), toneName(Content::statusTone(hotkey.status))},
    };
}

} // namespace

QVariantList HotkeysViewModel::globalShortcutOptions() {
    QVariantList options;
    for (const GlobalShortcutOption& option : GlobalShortcutOption::all()) options.append(optionItem(option));
    return options;
}

QVariantList HotkeysViewModel::filteredGroups(const QString& searchText) {
    QVariantList groups;
    // The converted search text need only last for the call, because the returned groups own their
    // strings.
    for (const Content::HotkeyGroup& group : Content::filteredGroups(searchText.toStdString())) {
        QVariantList shortcuts;
        for (const Content::Hotkey& hotkey : group.shortcuts) shortcuts.append(hotkeyItem(hotkey));
        groups.append(QVariantMap{
            {QStringLiteral("title"), qText(group.title)},
            {QStringLiteral("symbol"), qText(group.symbol)},
            {QStringLiteral("shortcuts"), shortcuts},
        });
    }
    return groups;
}

// Counts shortcuts, not groups: the search "clipboard" gives "1 shortcut", and blank text counts
// the whole table.
QString HotkeysViewModel::countLabel(const QString& searchText) {
    return qText(Content::countLabel(Content::shortcutCount(Content::filteredGroups(searchText.toStdString()))));
}

// "Ctrl K" gives two items, "Ctrl" with single false and "K" with single true.
QVariantList HotkeysViewModel::caps(const QString& keys) {
    QVariantList items;
    for (const std::string& cap : Content::caps(keys.toStdString()))
        items.append(QVariantMap{{QStringLiteral("text"), qText(cap)},
                                 {QStringLiteral("single"), Content::isSingleCharacterCap(cap)}});
    return items;
}

QVariantMap HotkeysViewModel::globalShortcutOption(const QString& id) {
    return optionItem(GlobalShortcutOption::option(id.toStdString()));
}

// Takes the registration's status, not a shortcut's; the two go through different tone rules.
QString HotkeysViewModel::globalShortcutTone(const QString& status) {
    return toneName(Content::globalShortcutTone(status.toStdString()));
}

} // namespace velmo
