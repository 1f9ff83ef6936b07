/*
 * Builds the option lists for the key sheets' menus, one map per enum case or reminder interval,
 * in the order the enum or the interval list gives. Nothing is cached: each call makes a new list.
 */
#include "ui/secrets/SecretChoices.h"

#include "ui/bridge/BridgeValue.h"
#include "ui/design/ProviderSymbols.h"
#include "ui/secrets/SecretEditorContent.h"

#include <QVariantMap>

namespace velmo {
namespace {

namespace Content = SecretEditorContent;

// Passes the view's length along, since a string_view need not end in a NUL.
QString qt(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

QString display(auto value) { return BridgeValue::displayText(value); }

} // namespace

QVariantList SecretChoices::providerOptions() {
    QVariantList options;
    // Walks the enum's cases, so a provider added there appears here too. Value and label are the
    // same display text, which means that rewording a label also changes the value QML hands back.
    for (const SecretProvider provider : allCases<SecretProvider>())
        options.append(QVariantMap{{QStringLiteral("value"), display(provider)},
                                   {QStringLiteral("label"), display(provider)},
                                   {QStringLiteral("symbol"), qt(ProviderSymbols::symbol(provider))}});
    return options;
}

QVariantList SecretChoices::environmentOptions() {
    QVariantList options;
    for (const SecretEnvironment environment : allCases<SecretEnvironment>())
        options.append(QVariantMap{{QStringLiteral("value"), display(environment)},
                                   {QStringLiteral("label"), display(environment)},
                                   {QStringLiteral("symbol"), QStringLiteral("shippingbox.fill")}});
    return options;
}

QVariantList SecretChoices::followUpOptions() {
    QVariantList options;
    for (const SecretSaveFollowUp followUp : allCases<SecretSaveFollowUp>())
        options.append(QVariantMap{{QStringLiteral("value"), display(followUp)},
                                   {QStringLiteral("label"), display(followUp)},
                                   {QStringLiteral("symbol"), qt(Content::followUpSymbol(followUp))}});
    return options;
}

QVariantList SecretChoices::rotationOptions(int current) {
    QVariantList options;
    // The current interval is merged in so the menu can show it as selected: for 45 the list runs
    // 0, 30, 45, 60, 90, 180.
    for (const int days : Content::rotationChoicesWith(current))
        options.append(QVariantMap{{QStringLiteral("days"), days},
                                   {QStringLiteral("label"), QString::fromStdString(Content::rotationLabel(days))}});
    return options;
}

QString SecretChoices::providerSymbol(const QString& provider) {
    const auto parsed = BridgeValue::Parser<SecretProvider>::parse(provider);
    // Text that does not parse falls back to the custom provider, so the caller always has a
    // symbol to look up.
    return qt(ProviderSymbols::symbol(parsed.value_or(SecretProvider::custom)));
}

} // namespace velmo
