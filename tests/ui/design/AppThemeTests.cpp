#include "ui/design/AppTheme.h"
#include "ui/design/Appearance.h"
#include "ui/design/DesktopPortalSettings.h"

#include <QDBusVariant>
#include <QSignalSpy>
#include <gtest/gtest.h>

namespace velmo {
namespace {

struct RGBA {
    double red, green, blue, alpha;
};
RGBA grey(double white, double alpha) { return {white, white, white, alpha}; }
RGBA rgb(double red, double green, double blue) { return {red, green, blue, 1}; }

struct PaletteRow {
    const char* name;
    RGBA light;
    RGBA dark;
};

// The palette as the design gives it, in declaration order.
const PaletteRow palette[] = {
    {"primaryText", grey(0.08, 0.95), grey(1, 0.94)},
    {"secondaryText", grey(0, 0.55), grey(1, 0.58)},
    {"tertiaryText", grey(0, 0.46), grey(1, 0.48)},
    {"accent", rgb(0.11, 0.14, 0.20), rgb(0.31, 0.34, 0.41)},
    {"accentBright", rgb(0.14, 0.18, 0.26), rgb(0.82, 0.84, 0.89)},
    {"interactive", rgb(0.10, 0.42, 0.92), rgb(0.36, 0.60, 1.00)},
    {"glowAmber", rgb(1.00, 0.58, 0.22), rgb(1.00, 0.58, 0.22)},
    {"glowBlue", rgb(0.36, 0.60, 1.00), rgb(0.36, 0.60, 1.00)},
    {"border", grey(0, 0.10), grey(1, 0.12)},
    {"hairline", grey(0, 0.07), grey(1, 0.07)},
    {"fillSubtle", grey(0, 0.035), grey(1, 0.05)},
    {"fillHover", grey(0, 0.06), grey(1, 0.09)},
    {"fillStrong", grey(1, 0.55), grey(1, 0.16)},
    {"glassTint", grey(1, 0.20), grey(1, 0.07)},
    {"glassSheen", grey(1, 0.22), grey(1, 0.05)},
    {"buttonProminentFill", grey(1, 0.97), grey(0.93, 0.97)},
    {"buttonProminentInk", rgb(0.13, 0.14, 0.17), rgb(0.13, 0.14, 0.17)},
    {"buttonShadow", grey(0, 0.20), grey(0, 0.42)},
    {"canvas", rgb(0.93, 0.94, 0.96), rgb(0.12, 0.13, 0.15)},
    {"sidebar", grey(1, 0.45), grey(1, 0.04)},
    {"panel", grey(1, 0.40), grey(1, 0.045)},
    {"glassFill", grey(1, 0.42), grey(1, 0.08)},
    {"glassHighlight", grey(1, 0.75), grey(1, 0.16)},
    {"healthy", rgb(0.10, 0.45, 0.22), rgb(0.42, 0.78, 0.58)},
    {"warning", rgb(0.66, 0.37, 0.06), rgb(1.00, 0.58, 0.22)},
    {"offline", grey(0, 0.26), grey(1, 0.26)},
    {"error", rgb(0.76, 0.16, 0.17), rgb(0.96, 0.42, 0.43)},
    {"inset", grey(0, 0.05), grey(0, 0.30)},
};

void expectColour(const QColor& colour, const RGBA& expected) {
    EXPECT_NEAR(colour.redF(), expected.red, 1e-4);
    EXPECT_NEAR(colour.greenF(), expected.green, 1e-4);
    EXPECT_NEAR(colour.blueF(), expected.blue, 1e-4);
    EXPECT_NEAR(colour.alphaF(), expected.alpha, 1e-4);
}

class AppThemeTest : public ::testing::Test {
protected:
    void TearDown() override { AppTheme::shared().setDark(true); }
    AppTheme& theme = AppTheme::shared();
};

TEST_F(AppThemeTest, EveryColourHasItsValueInBothAppearances) {
    int colourProperties = 0;
    for (int index = 0; index < theme.metaObject()->propertyCount(); ++index)
        if (theme.metaObject()->property(index).metaType() == QMetaType::fromType<QColor>()) ++colourProperties;
    EXPECT_EQ(colourProperties, 28) << "the palette has exactly 28 colours";

    for (const bool dark : {false, true}) {
        theme.setDark(dark);
        for (const PaletteRow& row : palette) {
            SCOPED_TRACE(std::string(row.name) + (dark ? " (dark)" : " (light)"));
            const QVariant value = theme.property(row.name);
            ASSERT_TRUE(value.isValid());
            expectColour(value.value<QColor>(), dark ? row.dark : row.light);
        }
    }
}

TEST_F(AppThemeTest, SwitchingTheAppearanceRecoloursLiveAndTellsOnce) {
    DesktopPortalSettings desktop;
    Appearance appearance(theme);
    appearance.follow(desktop);
    EXPECT_TRUE(theme.dark()) << "an absent setting is dark";

    QSignalSpy changes(&theme, &AppTheme::appearanceChanged);
    appearance.setSetting(QStringLiteral("light"));
    EXPECT_FALSE(theme.dark());
    EXPECT_EQ(changes.count(), 1);
    expectColour(theme.primaryText(), grey(0.08, 0.95));
    expectColour(theme.glowAmber(), rgb(1.00, 0.58, 0.22));

    appearance.setSetting(QStringLiteral("light"));
    EXPECT_EQ(changes.count(), 1) << "the same appearance again changes nothing";

    appearance.setSetting(QStringLiteral("system"));
    EXPECT_FALSE(theme.dark()) << "a desktop without a preference is light";
    desktop.apply(QStringLiteral("org.freedesktop.appearance"), QStringLiteral("color-scheme"),
                  QVariant::fromValue(QDBusVariant(1u)));
    EXPECT_TRUE(theme.dark()) << "\"system\" follows the desktop when it turns dark";
    expectColour(theme.primaryText(), grey(1, 0.94));
    EXPECT_EQ(changes.count(), 2);
}

TEST_F(AppThemeTest, AChoiceFromTheInterfaceSwitchesAtOnceAndIsStored) {
    Appearance appearance(theme);
    QStringList stored;
    appearance.attach([&stored](const QString& setting) { stored.append(setting); });
    QSignalSpy settings(&appearance, &Appearance::settingChanged);

    ASSERT_TRUE(appearance.setProperty("setting", QStringLiteral("light"))) << "QML writes the property";
    EXPECT_FALSE(theme.dark());
    EXPECT_EQ(stored, QStringList{QStringLiteral("light")});
    EXPECT_EQ(settings.count(), 1);

    appearance.setSetting(QStringLiteral("dark"));
    EXPECT_TRUE(theme.dark()) << "a setting stored elsewhere applies too";
    EXPECT_EQ(stored, QStringList{QStringLiteral("light")}) << "but is not stored again";
    EXPECT_EQ(appearance.property("setting").toString(), QStringLiteral("dark"));
    EXPECT_EQ(settings.count(), 2);
}

TEST(Appearance, SettingAndDesktopSchemeDecideTheAppearance) {
    using Scheme = DesktopPortalSettings::ColorScheme;
    const struct {
        const char* setting;
        Scheme desktop;
        bool dark;
    } rows[] = {
        {"dark", Scheme::preferLight, true},   {"light", Scheme::preferDark, false},
        {"system", Scheme::preferDark, true},  {"system", Scheme::preferLight, false},
        {"system", Scheme::noPreference, false}, {"Dark", Scheme::noPreference, false},
        {"", Scheme::preferDark, true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string("setting \"") + row.setting + "\", desktop " + std::to_string(int(row.desktop)));
        EXPECT_EQ(Appearance::isDark(QString::fromUtf8(row.setting), row.desktop), row.dark);
    }
}

TEST(DesktopPortalSettings, ReadsTheColourSchemeAndTheAnimationSwitches) {
    DesktopPortalSettings desktop;
    QSignalSpy schemes(&desktop, &DesktopPortalSettings::colorSchemeChanged);
    QSignalSpy animations(&desktop, &DesktopPortalSettings::animationsEnabledChanged);

    // Read answers a variant inside a variant.
    desktop.apply(QStringLiteral("org.freedesktop.appearance"), QStringLiteral("color-scheme"),
                  QVariant::fromValue(QDBusVariant(QVariant::fromValue(QDBusVariant(2u)))));
    EXPECT_EQ(desktop.colorScheme(), DesktopPortalSettings::ColorScheme::preferLight);
    desktop.apply(QStringLiteral("org.freedesktop.appearance"), QStringLiteral("color-scheme"), QVariant(0u));
    EXPECT_EQ(desktop.colorScheme(), DesktopPortalSettings::ColorScheme::noPreference);
    EXPECT_EQ(schemes.count(), 2);

    EXPECT_FALSE(desktop.animationsEnabled().has_value()) << "nothing said yet";
    desktop.apply(QStringLiteral("org.gnome.desktop.interface"), QStringLiteral("enable-animations"), QVariant(false));
    EXPECT_EQ(desktop.animationsEnabled(), false);
    desktop.apply(QStringLiteral("org.kde.kdeglobals.KDE"), QStringLiteral("AnimationDurationFactor"), QVariant(0.5));
    EXPECT_EQ(desktop.animationsEnabled(), true);
    desktop.apply(QStringLiteral("org.gnome.desktop.interface"), QStringLiteral("clock-format"), QVariant(false));
    EXPECT_EQ(desktop.animationsEnabled(), true) << "other keys are not animation switches";
    EXPECT_EQ(animations.count(), 2);
}

} // namespace
} // namespace velmo
