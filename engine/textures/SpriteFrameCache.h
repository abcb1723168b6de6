#pragma once

#include <map>
#include <string>

#include "engine/base/RefPtr.h"
#include "engine/textures/SpriteFrame.h"

namespace engine {

// Named sprite frames shared by the screens; the cache holds one reference to each frame.
class SpriteFrameCache {
public:
    static SpriteFrameCache* getInstance();

    void addSpriteFrame(SpriteFrame* frame, const std::string& name);  // replaces an older one
    SpriteFrame* spriteFrameByName(const std::string& name) const;     // null when unknown
    void removeSpriteFrameByName(const std::string& name);
    void removeSpriteFrames();
    // Drops the frames nobody but the cache holds.
    void removeUnusedSpriteFrames();
    size_t spriteFrameCount() const { return m_frames.size(); }

private:
    SpriteFrameCache() = default;
    std::map<std::string, RefPtr<SpriteFrame>> m_frames;
};

}  // namespace engine
