// Arbitrary bytes through the layout loader and the scene builder.
#include <cstddef>
#include <cstdint>

#include "engine/base/Ref.h"
#include "engine/scene/Director.h"
#include "framework/FBaseScene.h"

namespace {

class FuzzScreen : public FBaseScene {};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    engine::RefPtr<FuzzScreen> screen = engine::RefPtr<FuzzScreen>::adopt(new FuzzScreen());
    screen->init();
    if (screen->LoadFromBuffer(reinterpret_cast<const char*>(data), size)) {
        screen->InitFBase(true);
        screen->InitFBase(false);
    }
    screen.reset();
    engine::Director::getInstance()->reset();
    return 0;
}
