/*
 * Keeps sprite frames in a map by name; adding a name again replaces its frame, and adding a null
 * frame changes nothing.
 */
#include "engine/textures/SpriteFrameCache.h"

namespace engine {

SpriteFrameCache* SpriteFrameCache::getInstance() {
    static SpriteFrameCache instance;
    return &instance;
}

void SpriteFrameCache::addSpriteFrame(SpriteFrame* frame, const std::string& name) {
    if (frame) {
        m_frames[name] = frame;
    }
}

SpriteFrame* SpriteFrameCache::spriteFrameByName(const std::string& name) const {
    auto found = m_frames.find(name);
    return found == m_frames.end() ? nullptr : found->second.get();
}

void SpriteFrameCache::removeSpriteFrameByName(const std::string& name) {
    m_frames.erase(name);
}

void SpriteFrameCache::removeSpriteFrames() {
    m_frames.clear();
}

void SpriteFrameCache::removeUnusedSpriteFrames() {
    for (auto entry = m_frames.begin(); entry != m_frames.end();) {
        // A count of 1 means that the map's own reference is the last. The iterator continues from
        // what erase returns, since the erased one is no longer valid.
        if (entry->second->referenceCount() == 1) {
            entry = m_frames.erase(entry);
        } else {
            ++entry;
        }
    }
}

}  // namespace engine
