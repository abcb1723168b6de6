/*
 * Loads picture files into textures and returns the same texture on later requests. Lookups and
 * removals by name first resolve the name to a full path, so names that lead to one file share an
 * entry. Removing an entry gives up only the cache's own reference, so a texture held elsewhere
 * lives on.
 */
#include "engine/textures/TextureCache.h"

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/textures/Image.h"

namespace engine {

TextureCache* TextureCache::getInstance() {
    static TextureCache instance;
    return &instance;
}

Texture2D* TextureCache::addImage(const std::string& fileName) {
    if (fileName.empty()) {
        return nullptr;
    }
    std::string fullPath = FileUtils::getInstance()->fullPathForFilename(fileName);
    auto found = m_textures.find(fullPath);
    if (found != m_textures.end()) {
        return found->second.get();
    }
    Image image;
    // A failure leaves no entry, so the next request for the file tries to load it again.
    if (!image.initWithFile(fullPath)) {
        log("TextureCache: cannot load picture %s", fileName.c_str());
        return nullptr;
    }
    Texture2D* texture = Texture2D::createWithImage(image);
    if (texture) {
        m_textures.emplace(fullPath, texture);
    }
    return texture;
}

Texture2D* TextureCache::textureForKey(const std::string& fileName) const {
    auto found = m_textures.find(FileUtils::getInstance()->fullPathForFilename(fileName));
    return found == m_textures.end() ? nullptr : found->second.get();
}

void TextureCache::removeTexture(Texture2D* texture) {
    for (auto entry = m_textures.begin(); entry != m_textures.end(); ++entry) {
        if (entry->second.get() == texture) {
            m_textures.erase(entry);
            return;
        }
    }
}

void TextureCache::removeTextureForKey(const std::string& fileName) {
    m_textures.erase(FileUtils::getInstance()->fullPathForFilename(fileName));
}

void TextureCache::removeAllTextures() {
    m_textures.clear();
}

void TextureCache::removeUnusedTextures() {
    for (auto entry = m_textures.begin(); entry != m_textures.end();) {
        // A count of 1 means only the map holds the texture. Sprite frames hold theirs, so unused
        // frames have to be dropped first for their textures to go.
        if (entry->second->referenceCount() == 1) {
            entry = m_textures.erase(entry);
        } else {
            ++entry;
        }
    }
}

}  // namespace engine
