/*
 * Checks the theme's colours, their readability, and the way a light, dark or system setting
 * reaches them. A table holds the expected palette for both appearances, while contrast is
 * computed from the theme's live colours after the translucent ones are blended. Later tests drive
 * the chain from desktop settings through the appearance object to the theme and count signals, so
 * that a repeated value is seen to stay silent. The theme is one shared object, which the fixture
 * sets back to dark after a test.
 */
#include "ui/design/AppTheme.h"
#include "ui/design/Appearance.h"
#include "ui/design/DesktopPortalSettings.h"

#include <QDBusVariant>
#include <algorithm>
#include <cmath>
#include <QSignalSpy>
#include <gtest/gtest.h>

namespace velmo {
namespace {

struct RGBA {
    double red, green, blue, alpha;
};
// Grey takes its own alpha while rgb fixes it at 1, so the translucent entries of the table are
// greys.
RGBA grey(double white, double alpha) { return {white, white, white, alpha}; }
RGBA rgb(double red, double green, double blue) { return {red, green, blue, 1}; }

// The name is also the key for the property lookup, so it must match the theme's spelling exactly.
struct PaletteRow {
    const char* name;
    RGBA light;
    RGBA dark;
};

// The palette in declaration order: the design's hues, text colours set for
// the contrast below.
const PaletteRow palette[] = {
    {"primaryText", grey(0.08, 0.95), grey(1, 0.94)},
    {"secondaryText", grey(0, 0.62), grey(1, 0.66)},
    {"tertiaryText", grey(0, 0.59), grey(1, 0.60)},
    {"accent", rgb(0.11, 0.14, 0.20), rgb(0.31, 0.34, 0.41)},
    {"accentBright", rgb(0.14, 0.18, 0.26), rgb(0.82, 0.84, 0.89)},
    {"interactive", rgb(0.06, 0.31, 0.70), rgb(0.55, 0.72, 1.00)},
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
    {"healthy", rgb(0.08, 0.40, 0.19), rgb(0.42, 0.78, 0.58)},
    {"warning", rgb(0.50, 0.28, 0.03), rgb(1.00, 0.62, 0.30)},
    {"offline", grey(0, 0.45), grey(1, 0.42)},
    {"error", rgb(0.64, 0.12, 0.13), rgb(1.00, 0.60, 0.60)},
    {"inset", grey(0, 0.05), grey(0, 0.30)},
};

// QColor stores 16 bits per channel, a step of about 0.000015. The tolerance absorbs that rounding
// and still tells 0.04 from 0.045.
void expectColour(const QColor& colour, const RGBA& expected) {
    EXPECT_NEAR(colour.redF(), expected.red, 1e-4);
    EXPECT_NEAR(colour.greenF(), expected.green, 1e-4);
    EXPECT_NEAR(colour.blueF(), expected.blue, 1e-4);
    EXPECT_NEAR(colour.alphaF(), expected.alpha, 1e-4);
}

class AppThemeTest : public ::testing::Test {
protected:
    // The shared theme outlives the test; left light, it would hand the next test a different
    // start.
    void TearDown() override { AppTheme::shared().setDark(true); }
    AppTheme& theme = AppTheme::shared();
};

TEST_F(AppThemeTest, EveryColourHasItsValueInBothAppearances) {
    // Counts the QColor properties through the meta-object. A colour added to the theme without a
    // table row fails here; the loop below goes by the table and would miss it.
    int colourProperties = 0;
    for (int index = 0; index < theme.metaObject()->propertyCount(); ++index)
        if (theme.metaObject()->property(index).metaType() == QMetaType::fromType<QColor>()) ++colourProperties;
    EXPECT_EQ(colourProperties, 28) << "the palette has exactly 28 colours";

    for (const bool dark : {false, true}) {
        theme.setDark(dark);
        for (const PaletteRow& row : palette) {
            SCOPED_TRACE(std::string(row.name) + (dark ? " (dark)" : " (light)"));
            const QVariant value = theme.property(row.name);
            // An unknown name gives an invalid variant. Stopping here avoids comparing the
            // channels of a colour that was not read.
            ASSERT_TRUE(value.isValid());
            expectColour(value.value<QColor>(), dark ? row.dark : row.light);
        }
    }
}

// WCAG's relative luminance and contrast ratio of opaque colours.
double luminance(const QColor& colour) {
    // Undoes the sRGB curve, with a straight line near black and a power above it. An encoded 0.5
    // is about 0.214 in linear light, so weighting the encoded values would make dark colours
    // count as too bright.
    const auto linear = [](double channel) {
        return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(colour.redF()) + 0.7152 * linear(colour.greenF()) + 0.0722 * linear(colour.blueF());
}
// The order of the arguments does not matter. White on black gives 1.05 / 0.05 = 21, and two equal
// colours give 1.
double contrast(const QColor& first, const QColor& second) {
    const double one = luminance(first);
    const double other = luminance(second);
    return (std::max(one, other) + 0.05) / (std::min(one, other) + 0.05);
}
// `top` drawn over the opaque `bottom`.
QColor over(const QColor& top, const QColor& bottom) {
    // White at alpha 0.40 over 0.93 gives 0.40 + 0.93 * 0.60 = 0.958. The result is opaque, so it
    // can be the bottom of the next blend.
    const double alpha = top.alphaF();
    const auto mix = [alpha](double upper, double lower) { return upper * alpha + lower * (1 - alpha); };
    return QColor::fromRgbF(float(mix(top.redF(), bottom.redF())), float(mix(top.greenF(), bottom.greenF())),
                            float(mix(top.blueF(), bottom.blueF())));
}

TEST_F(AppThemeTest, TextAndGlyphsReadOnEverySurfaceInBothAppearances) {
    // Small text 4.5:1; the status colours as dots and glyphs 3:1 (the
    // opaque status colours pass 4.5:1 as words too).
    const struct {
        const char* role;
        double least;
    } inks[] = {
        {"primaryText", 4.5}, {"secondaryText", 4.5}, {"tertiaryText", 4.5}, {"interactive", 4.5},
        {"healthy", 4.5},     {"warning", 4.5},       {"error", 4.5},        {"offline", 3.0},
    };
    // The surfaces text sits on, each over the window's canvas; the
    // backdrop's glows and vignette move the canvas up to 8% towards black
    // (light) or white (dark).
    const char* surfaces[] = {"canvas", "panel", "sidebar", "glassFill", "glassTint", "fillSubtle", "fillHover", "inset"};
    for (const bool dark : {false, true}) {
        theme.setDark(dark);
        const QColor canvas = theme.property("canvas").value<QColor>();
        // This is the unfavourable direction: dark text on a darker canvas, light text on a
        // lighter one. In light, a canvas channel of 0.93 falls to 0.93 * 0.92 = 0.8556.
        const QColor shifted = over(dark ? QColor::fromRgbF(1, 1, 1, 0.08f) : QColor::fromRgbF(0, 0, 0, 0.08f), canvas);
        for (const QColor& base : {canvas, shifted}) {
            for (const char* surface : surfaces) {
                // The canvas is opaque, so drawing it over the shifted base would hide the shift;
                // the base itself is used for it.
                const QColor background =
                    std::string_view(surface) == "canvas" ? base : over(theme.property(surface).value<QColor>(), base);
                for (const auto& ink : inks) {
                    SCOPED_TRACE(std::string(ink.role) + " on " + surface + (base == canvas ? "" : " (shifted)") +
                                 (dark ? " (dark)" : " (light)"));
                    // Luminance ignores alpha, so the ink is flattened first. Otherwise black at
                    // 0.45 would be measured as full black.
                    const QColor colour = over(theme.property(ink.role).value<QColor>(), background);
                    EXPECT_GE(contrast(colour, background), ink.least);
                }
            }
        }
    }
}

TEST_F(AppThemeTest, SwitchingTheAppearanceRecoloursLiveAndTellsOnce) {
    // Declared before the appearance that follows it, so it is destroyed after it.
    DesktopPortalSettings desktop;
    Appearance appearance(theme);
    appearance.follow(desktop);
    EXPECT_TRUE(theme.dark()) << "an absent setting is dark";

    // Spying starts after follow, so the count below leaves out whatever happened during setup.
    QSignalSpy changes(&theme, &AppTheme::appearanceChanged);
    appearance.setSetting(QStringLiteral("light"));
    EXPECT_FALSE(theme.dark());
    EXPECT_EQ(changes.count(), 1);
    expectColour(theme.primaryText(), grey(0.08, 0.95));
    expectColour(theme.glowAmber(), rgb(1.00, 0.58, 0.22));

    appearance.setSetting(QStringLiteral("light"));
    EXPECT_EQ(changes.count(), 1) << "the same appearance again changes nothing";

    // The theme is already light, so this adds no signal. The final count of 2 is one for "light"
    // and one for the desktop turning dark.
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
    // The callback runs for a choice written through the property. A call to setSetting applies
    // the value without it, so a value that came from storage is not written back.
    appearance.attach([&stored](const QString& setting) { stored.append(setting); });
    QSignalSpy settings(&appearance, &Appearance::settingChanged);

    // setProperty returns false if no such property is declared, and then the checks below would
    // test nothing.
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

// An explicit "light" or "dark" beats the desktop, and "system" defers to it, light when there is
// no preference. The match is case-sensitive: "Dark" without a preference comes out light.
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
    // Both wrappers are removed to reach the 2. The bare 0 below is accepted as well, so the depth
    // of wrapping does not matter.
    EXPECT_EQ(desktop.colorScheme(), DesktopPortalSettings::ColorScheme::preferLight);
    desktop.apply(QStringLiteral("org.freedesktop.appearance"), QStringLiteral("color-scheme"), QVariant(0u));
    EXPECT_EQ(desktop.colorScheme(), DesktopPortalSettings::ColorScheme::noPreference);
    EXPECT_EQ(schemes.count(), 2);

    // The optional keeps "not told" apart from "switched off".
    EXPECT_FALSE(desktop.animationsEnabled().has_value()) << "nothing said yet";
    desktop.apply(QStringLiteral("org.gnome.desktop.interface"), QStringLiteral("enable-animations"), QVariant(false));
    EXPECT_EQ(desktop.animationsEnabled(), false);
    // This setting is a factor, not a switch; 0.5 counts as on. It replaces the false from the
    // other desktop's key, so the latest answer holds.
    desktop.apply(QStringLiteral("org.kde.kdeglobals.KDE"), QStringLiteral("AnimationDurationFactor"), QVariant(0.5));
    EXPECT_EQ(desktop.animationsEnabled(), true);
    // The value is false, so matching on the namespace alone would turn animations off and raise
    // the signal count to 3.
    desktop.apply(QStringLiteral("org.gnome.desktop.interface"), QStringLiteral("clock-format"), QVariant(false));
    EXPECT_EQ(desktop.animationsEnabled(), true) << "other keys are not animation switches";
    EXPECT_EQ(animations.count(), 2);
}

} // namespace
} // namespace velmo
