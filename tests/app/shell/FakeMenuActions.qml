pragma Singleton
import QtQuick

// The main menu's target for the Qt Quick tests: the real menu table (from
// the test's setup), an enabling map the test sets, and a log of what was
// performed.
QtObject {
    property var menus: menuTable
    property var enabling: ({})
    property var performed: []

    function perform(action) { performed = performed.concat([action]) }
    function reset(enabled) {
        const map = {}
        for (const menu of menus)
            for (const item of menu.items)
                if (!item.separator && item.ownTarget) map[item.action] = enabled
        enabling = map
        performed = []
    }
}
