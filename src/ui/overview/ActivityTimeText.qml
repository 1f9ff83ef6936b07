import QtQuick
import Velmo

// A row's time told relative to now, in the column the activity rows share;
// it moves with the one shared clock.
OverviewText {
    property string time

    width: 92
    horizontalAlignment: Text.AlignRight
    text: RelativeTimeClock.since(time, RelativeTimeClock.tick)
    size: 11.5
    font.weight: Font.Medium
    color: AppTheme.tertiaryText
}
