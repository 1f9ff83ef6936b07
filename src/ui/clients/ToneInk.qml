import QtQuick
import Velmo

// The theme colour of a tone name the clients' view models give
// ("healthy", "warning", "offline", "accent", "primaryText", ...).
QtObject {
    property string tone

    readonly property color color: tone === "healthy" ? AppTheme.healthy
                                 : tone === "warning" ? AppTheme.warning
                                 : tone === "offline" ? AppTheme.offline
                                 : tone === "accent" ? AppTheme.accent
                                 : tone === "secondaryText" ? AppTheme.secondaryText
                                 : tone === "interactive" ? AppTheme.interactive
                                 : AppTheme.primaryText
}
