#pragma once

#include <QtGlobal>

#include <optional>

namespace tess {

// Whether the window system holds a key down now, by the key's native scan code (X's key code).
// X repeats a held key as a release and a press, and only the server knows whether the key went up
// between them: an event's flags miss a pair split between two reads, and its time is missing
// where a filter sends it on anew (the accessibility bridge) or stretched on a busy machine.
// Unknown off X.
class PressedKeys {
public:
    PressedKeys() = delete;

    static std::optional<bool> isDown(quint32 nativeScanCode);
};

}  // namespace tess
