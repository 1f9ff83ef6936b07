import QtQuick
import QtTest
import Velmo

// The appearance as the settings page sets it: the palette follows at once.
TestCase {
    name: "Appearance"

    function cleanup() {
        Appearance.setting = "dark"
    }

    function test_settingTheAppearanceSwitchesThePaletteAtOnce() {
        const darkCanvas = String(AppTheme.canvas)
        Appearance.setting = "light"
        compare(AppTheme.dark, false)
        compare(Appearance.setting, "light")
        verify(String(AppTheme.canvas) !== darkCanvas)
        Appearance.setting = "system"
        compare(AppTheme.dark, false, "a desktop without a preference is light")
        Appearance.setting = "dark"
        compare(AppTheme.dark, true)
        compare(String(AppTheme.canvas), darkCanvas)
    }
}
