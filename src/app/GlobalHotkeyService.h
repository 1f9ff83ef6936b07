#pragma once

#include "store/GlobalShortcuts.h"

#include <QAbstractNativeEventFilter>
#include <cstdint>
#include <vector>

struct xcb_connection_t;

namespace velmo {

class CommandBus;

// The global shortcut on X11: the key is grabbed on the root window through
// Qt's own connection to the display, and a press, whichever application
// has the focus, posts StoreCommand::openVelmoGlobally on the command bus.
// The grab is taken once for each state of Caps Lock and Num Lock, which
// the display counts as modifiers. Off X11 (Wayland, the offscreen
// platform) no shortcut can be registered.
class GlobalHotkeyService final : public GlobalShortcuts, private QAbstractNativeEventFilter {
public:
    explicit GlobalHotkeyService(CommandBus& commands);
    ~GlobalHotkeyService() override;
    GlobalHotkeyService(const GlobalHotkeyService&) = delete;
    GlobalHotkeyService& operator=(const GlobalHotkeyService&) = delete;

    std::string registerShortcut(const GlobalShortcutOption& option) override;

private:
    struct Grab {
        std::uint8_t keycode;
        std::uint16_t modifiers;
    };

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;
    bool isShortcutPress(const void* event) const;
    std::vector<std::uint8_t> keycodes(std::uint32_t keySymbol) const;
    std::uint16_t numLockMask() const;
    // Grabs every key code in every lock state; all or none.
    std::string grab(const std::vector<std::uint8_t>& codes, std::uint16_t modifiers);
    void release();

    CommandBus& commands_;
    xcb_connection_t* connection_ = nullptr;
    std::uint32_t root_ = 0;
    std::vector<Grab> grabs_;
    // What a press must carry to be the shortcut, the lock modifiers aside.
    std::uint16_t modifiers_ = 0;
    std::uint16_t ignoredModifiers_ = 0;
};

} // namespace velmo
