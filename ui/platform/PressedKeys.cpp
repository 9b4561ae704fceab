#include "ui/platform/PressedKeys.h"

#include <QGuiApplication>

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>

namespace tess {
namespace {

struct FreeReply {
    void operator()(void* reply) const { std::free(reply); }
};

}  // namespace

std::optional<bool> PressedKeys::isDown(quint32 nativeScanCode) {
    // X key codes run from 8 to 255.
    if (nativeScanCode < 8 || nativeScanCode > 255 || !qGuiApp) return std::nullopt;
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
    if (!connection) return std::nullopt;
    const std::unique_ptr<xcb_query_keymap_reply_t, FreeReply> keymap(
        xcb_query_keymap_reply(connection, xcb_query_keymap(connection), nullptr));
    if (!keymap) return std::nullopt;
    return ((keymap->keys[nativeScanCode / 8] >> (nativeScanCode % 8)) & 1) != 0;
}

}  // namespace tess
