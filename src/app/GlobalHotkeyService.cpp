/*
 * Turns a key combination grabbed on the X11 root window into a command. Registering drops the
 * former grabs, translates the key symbol into key codes and grabs those; on success the stored
 * grabs and modifiers are what the native event filter compares each key press with. Without an
 * X11 connection no filter is installed and registration reports a failure, or disabled when the
 * option has no key.
 */
#include "app/GlobalHotkeyService.h"

#include "store/CommandBus.h"

#include <QGuiApplication>
#include <QtGui/qguiapplication_platform.h>
#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <memory>
#include <optional>

namespace velmo {
namespace {

constexpr std::uint8_t badAccess = 10;       // another client holds the grab
constexpr std::uint32_t numLockSymbol = 0xff7f; // XK_Num_Lock
// The modifier bits of a key event's state; the pointer buttons lie above.
constexpr std::uint16_t modifierBits = 0xff;

template <class Reply>
using Owned = std::unique_ptr<Reply, decltype(&std::free)>;

// xcb hands out replies and errors from malloc, and the caller must free them; a null reply is
// fine here.
template <class Reply>
Owned<Reply> own(Reply* reply) {
    return Owned<Reply>(reply, &std::free);
}

xcb_connection_t* x11Connection() {
    // The connection belongs to Qt, so this class uses it but does not close it.
    if (QGuiApplication::platformName() != QLatin1String("xcb")) return nullptr;
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

} // namespace

GlobalHotkeyService::GlobalHotkeyService(CommandBus& commands) : commands_(commands), connection_(x11Connection()) {
    if (!connection_) return;
    // The root window of the first screen; the grabs are made on it and presses are matched
    // against it.
    root_ = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root;
    QCoreApplication::instance()->installNativeEventFilter(this);
}

GlobalHotkeyService::~GlobalHotkeyService() {
    if (!connection_) return;
    release();
    // The application object may already be gone when this runs.
    if (QCoreApplication::instance()) QCoreApplication::instance()->removeNativeEventFilter(this);
}

std::string GlobalHotkeyService::registerShortcut(const GlobalShortcutOption& option) {
    // The former shortcut goes first, so it is also gone when the new option is disabled or cannot
    // be registered.
    release();
    if (!option.keySymbol) return std::string(GlobalShortcutStatus::disabled);
    if (!connection_) return std::string(GlobalShortcutStatus::failed);
    const auto codes = keycodes(*option.keySymbol);
    if (codes.empty()) return std::string(GlobalShortcutStatus::failed);
    return grab(codes, static_cast<std::uint16_t>(option.modifiers));
}

std::string GlobalHotkeyService::grab(const std::vector<std::uint8_t>& codes, std::uint16_t modifiers) {
    const std::uint16_t numLock = numLockMask();
    // X11 matches a grab's modifiers exactly, so a lock key that is on would hide the shortcut
    // from a single grab. For Control (4), with Caps Lock as 2 and Num Lock on Mod2 (16), the
    // masks grabbed are 4, 6, 20 and 22.
    const std::array<std::uint16_t, 4> lockStates{0, XCB_MOD_MASK_LOCK, numLock,
                                                  static_cast<std::uint16_t>(XCB_MOD_MASK_LOCK | numLock)};
    std::vector<std::pair<Grab, xcb_void_cookie_t>> requests;
    for (const std::uint8_t code : codes) {
        for (const std::uint16_t lock : lockStates) {
            const auto mask = static_cast<std::uint16_t>(modifiers | lock);
            // Without Num Lock on any modifier, two states are the same.
            if (std::any_of(requests.begin(), requests.end(), [&](const auto& request) {
                    return request.first.keycode == code && request.first.modifiers == mask;
                }))
                continue;
            // The requests are sent together and their results collected in the loop below, which
            // avoids waiting for the display after each one.
            requests.push_back({Grab{code, mask}, xcb_grab_key_checked(connection_, 0, root_, mask, code,
                                                                        XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC)});
        }
    }
    std::optional<std::uint8_t> refusal;
    for (const auto& [grabbed, cookie] : requests) {
        if (auto error = own(xcb_request_check(connection_, cookie))) {
            // The first error is kept unless a later one is badAccess: codes 2 and then 10 end as
            // 10, reported as already used.
            if (!refusal || error->error_code == badAccess) refusal = error->error_code;
        } else {
            grabs_.push_back(grabbed);
        }
    }
    if (refusal) {
        // One refusal gives back the grabs that succeeded, so the shortcut does not work in some
        // lock states only.
        release();
        return std::string(*refusal == badAccess ? GlobalShortcutStatus::alreadyUsed : GlobalShortcutStatus::failed);
    }
    // Set on success only. After a refusal grabs_ is empty, and the event filter stops there
    // before it looks at these.
    modifiers_ = modifiers;
    ignoredModifiers_ = static_cast<std::uint16_t>(XCB_MOD_MASK_LOCK | numLock);
    return std::string(GlobalShortcutStatus::active);
}

// Waits for the display to have let go, so the key is free for others the
// moment this returns.
void GlobalHotkeyService::release() {
    if (grabs_.empty()) return;
    for (const Grab& grabbed : grabs_) xcb_ungrab_key(connection_, grabbed.keycode, root_, grabbed.modifiers);
    grabs_.clear();
    // The display handles a connection's requests in order, so the answer to this one proves that
    // the ungrabs before it are done. The answer itself is not used.
    own(xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr));
}

std::vector<std::uint8_t> GlobalHotkeyService::keycodes(std::uint32_t keySymbol) const {
    std::unique_ptr<xcb_key_symbols_t, decltype(&xcb_key_symbols_free)> symbols(xcb_key_symbols_alloc(connection_),
                                                                                &xcb_key_symbols_free);
    if (!symbols) return {};
    std::vector<std::uint8_t> codes;
    // One symbol may sit on several keys; the list ends with XCB_NO_SYMBOL.
    if (const auto found = own(xcb_key_symbols_get_keycode(symbols.get(), keySymbol))) {
        for (const xcb_keycode_t* code = found.get(); *code != XCB_NO_SYMBOL; ++code) codes.push_back(*code);
    }
    return codes;
}

// The modifier Num Lock is mapped to (usually Mod2); none when it has none.
std::uint16_t GlobalHotkeyService::numLockMask() const {
    const auto numLockCodes = keycodes(numLockSymbol);
    const auto mapping = own(xcb_get_modifier_mapping_reply(connection_, xcb_get_modifier_mapping(connection_), nullptr));
    if (!mapping || numLockCodes.empty()) return 0;
    const xcb_keycode_t* codes = xcb_get_modifier_mapping_keycodes(mapping.get());
    const int perModifier = mapping->keycodes_per_modifier;
    for (int modifier = 0; modifier < 8; ++modifier) {
        for (int index = 0; index < perModifier; ++index) {
            // The mapping is a flat table of eight rows, from Shift, Lock and Control to Mod5.
            // With 4 codes per row, Mod2 is row 4, indices 16 to 19, and gives the mask 1 << 4 =
            // 16. Unused places hold XCB_NO_SYMBOL.
            const xcb_keycode_t code = codes[modifier * perModifier + index];
            if (code != XCB_NO_SYMBOL &&
                std::find(numLockCodes.begin(), numLockCodes.end(), code) != numLockCodes.end())
                return static_cast<std::uint16_t>(1u << modifier);
        }
    }
    return 0;
}

bool GlobalHotkeyService::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
    if (grabs_.empty() || eventType != "xcb_generic_event_t" || !isShortcutPress(message)) return false;
    commands_.post(StoreCommand::openVelmoGlobally);
    // True ends Qt's handling of this press; other events pass through.
    return true;
}

bool GlobalHotkeyService::isShortcutPress(const void* message) const {
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    // The top bit only flags an event sent by a client, so it is masked off before the type is
    // compared.
    if ((event->response_type & 0x7f) != XCB_KEY_PRESS) return false;
    const auto* press = static_cast<const xcb_key_press_event_t*>(message);
    // With Num Lock on, Control arrives as 20; without the ignored bits (2 | 16 = 18) it is 4
    // again, as registered.
    const auto modifiers = static_cast<std::uint16_t>(press->state & modifierBits & ~ignoredModifiers_);
    return press->event == root_ && modifiers == modifiers_ &&
           std::any_of(grabs_.begin(), grabs_.end(), [&](const Grab& grabbed) { return grabbed.keycode == press->detail; });
}

} // namespace velmo
