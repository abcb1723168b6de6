#pragma once

#include "desktop/services/TextShortener.h"
#include "engine/platform/JniHelper.h"
#include "host/HostMethods.h"

namespace screentest {

// Answers the host's ellipsis call with the desktop host's text shortener, as the desktop client
// does, instead of the recording host's empty answer. For programs linked with the desktop host.
inline void answerEllipsisWithDesktopShortener() {
    const HostMethod& ellipsis = HostMethods::kGetStringWithEllipsis;
    engine::JniHelper::registerStaticMethod(
        ellipsis.classPath, ellipsis.name, ellipsis.signature, [](const engine::JniArgs& args) {
            return engine::JniValue(
                desktop::TextShortener::shorten(args[0].asString(), static_cast<float>(args[1].asInt()),
                                                static_cast<float>(args[2].asInt()), args[3].asBool()));
        });
}

}  // namespace screentest
