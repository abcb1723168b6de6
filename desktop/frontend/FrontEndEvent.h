#pragma once

#include <string>

#include "engine/base/Geometry.h"

namespace desktop {

// One piece of user input as a front end sees it: mouse positions in frame pixels (origin at the
// top left, y down), the mouse wheel, the phone's back, menu and volume keys, the desktop's
// play/pause key, typed text with erasing and the return key, and the window being minimised or
// restored.
struct FrontEndEvent {
    enum class Kind {
        Press,
        Drag,
        Release,
        Back,
        Menu,
        Text,
        Erase,
        Return,
        VolumeUp,
        VolumeDown,
        Minimise,
        Restore,
        Wheel,
        PlayPause
    };

    Kind kind = Kind::Press;
    engine::Point framePoint;  // Press, Drag, Release, Wheel (where the pointer is)
    std::string text;          // Text: UTF-8
    float wheelNotches = 0;    // Wheel: positive turned away from the user

    static FrontEndEvent at(Kind kind, const engine::Point& framePoint) { return {kind, framePoint, {}, 0}; }
    static FrontEndEvent key(Kind kind) { return {kind, {}, {}, 0}; }
    static FrontEndEvent typed(const std::string& text) { return {Kind::Text, {}, text, 0}; }
    static FrontEndEvent wheel(const engine::Point& framePoint, float notches) {
        return {Kind::Wheel, framePoint, {}, notches};
    }
};

}  // namespace desktop
