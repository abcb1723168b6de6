#pragma once

#include <map>
#include <string>

#include "engine/base/RefPtr.h"
#include "engine/textures/Texture2D.h"

namespace engine {

// Loaded textures by the full path of their file, so that every sprite of one picture shares
// one texture. The cache holds one reference to each texture.
class TextureCache {
public:
    static TextureCache* getInstance();

    // The cached texture of the file, loading it on first use; null when the file cannot be
    // found or decoded (nothing is cached then).
    Texture2D* addImage(const std::string& fileName);
    // The texture cached for that file name (resolved like addImage), or null.
    Texture2D* textureForKey(const std::string& fileName) const;
    void removeTexture(Texture2D* texture);
    void removeTextureForKey(const std::string& fileName);
    void removeAllTextures();
    // Drops the textures nobody but the cache holds.
    void removeUnusedTextures();
    size_t textureCount() const { return m_textures.size(); }

private:
    TextureCache() = default;
    std::map<std::string, RefPtr<Texture2D>> m_textures;  // by full path
};

}  // namespace engine
