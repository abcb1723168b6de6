#pragma once

#include <string>

#include "engine/base/Geometry.h"

namespace desktop {

// One piece of user input as a front end sees it: mouse positions in frame pixels (origin at the
// top left, y down), the phone's back, menu and volume keys, typed text with erasing and the
// return key, and the window being minimised or restored.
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
        Restore
    };

    Kind kind = Kind::Press;
    engine::Point framePoint;  // Press, Drag, Release
    std::string text;          // Text: UTF-8

    static FrontEndEvent at(Kind kind, const engine::Point& framePoint) { return {kind, framePoint, {}}; }
    static FrontEndEvent key(Kind kind) { return {kind, {}, {}}; }
    static FrontEndEvent typed(const std::string& text) { return {Kind::Text, {}, text}; }
};

}  // namespace desktop
