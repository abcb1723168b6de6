/*
 * Checks the texture cache and the sprite frame cache against small PNG files written to a scratch
 * directory. SetUp points the process-wide FileUtils at that directory, and TearDown empties both
 * caches and puts the saved paths back, so no test starts with another's textures. The tests cover
 * lookup keys, failed loads and the removal of unused entries. Before an unused entry is removed
 * the director is reset, so that the references still counted belong to real owners.
 */
#include <gtest/gtest.h>

#include "RenderTestSupport.h"
#include "engine/platform/FileUtils.h"
#include "engine/textures/SpriteFrameCache.h"
#include "engine/textures/TextureCache.h"
#include "engine/ui/Sprite.h"

namespace {

using engine::RefPtr;
using engine::Texture2D;
using engine::TextureCache;

// Pictures under <root>/LM, found through the search path "LM".
class TextureCacheTest : public rendertest::RenderTest {
protected:
    void SetUp() override {
        // FileUtils is a singleton that outlives the test, so its root and search paths are saved
        // before they are overwritten.
        m_files = engine::FileUtils::getInstance();
        m_savedRoot = m_files->getResourceRoot();
        m_savedPaths = m_files->getSearchPaths();
        m_files->setResourceRoot(m_directory.path().string());
        m_files->setSearchPaths({"LM"});
        rendertest::writeFile(m_directory.path() / "LM" / "a.png",
                              testsupport::paintedPngBytes(20, 20, rendertest::quadrant));
        rendertest::writeFile(m_directory.path() / "LM" / "b.png",
                              testsupport::paintedPngBytes(8, 4, rendertest::quadrant));
        // The PNG signature followed by plain text: the file is found and begins like a picture,
        // so the failure has to come from decoding, not from the lookup.
        rendertest::writeFile(m_directory.path() / "LM" / "broken.png", "\x89PNG\r\n\x1a\nnot really");
    }
    void TearDown() override {
        TextureCache::getInstance()->removeAllTextures();
        engine::SpriteFrameCache::getInstance()->removeSpriteFrames();
        m_files->setResourceRoot(m_savedRoot);
        m_files->setSearchPaths(m_savedPaths);
        RenderTest::TearDown();
    }
    std::string fullPath(const char* name) const { return (m_directory.path() / "LM" / name).string(); }

    testsupport::ScratchDirectory m_directory{"render-test"};
    engine::FileUtils* m_files = nullptr;
    std::string m_savedRoot;
    std::vector<std::string> m_savedPaths;
};

TEST_F(TextureCacheTest, KeyedByFullPath) {
    TextureCache* cache = TextureCache::getInstance();
    Texture2D* byName = cache->addImage("a.png");
    ASSERT_NE(byName, nullptr);
    EXPECT_EQ(byName->getPixelsWide(), 20);
    EXPECT_EQ(cache->addImage(fullPath("a.png")), byName) << "the same file by its full path";
    EXPECT_EQ(cache->textureForKey(fullPath("a.png")), byName);
    EXPECT_EQ(cache->textureForKey("a.png"), byName);
    EXPECT_NE(cache->addImage("b.png"), byName);
    // Three spellings were loaded, but "a.png" and its full path share one entry, which leaves one
    // for each file.
    EXPECT_EQ(cache->textureCount(), 2u);
}

TEST_F(TextureCacheTest, MissingOrBrokenFilesGiveNullAndCacheNothing) {
    TextureCache* cache = TextureCache::getInstance();
    EXPECT_EQ(cache->addImage("missing.png"), nullptr);
    EXPECT_EQ(cache->addImage("broken.png"), nullptr);
    EXPECT_EQ(cache->addImage(""), nullptr);
    EXPECT_EQ(cache->textureCount(), 0u);
    EXPECT_EQ(engine::Sprite::create("missing.png"), nullptr);
}

TEST_F(TextureCacheTest, RemoveUnusedKeepsTexturesInUse) {
    TextureCache* cache = TextureCache::getInstance();
    RefPtr<engine::Sprite> sprite = engine::Sprite::create("a.png");
    ASSERT_TRUE(sprite);
    // The result is dropped, so once the director is reset the cache is the only owner of this
    // texture, while "a.png" is still held by the sprite.
    cache->addImage("b.png");
    engine::Director::getInstance()->reset();  // the frame ends: only owners keep references

    cache->removeUnusedTextures();
    EXPECT_EQ(cache->textureCount(), 1u);
    EXPECT_EQ(cache->textureForKey("a.png"), sprite->getTexture());
    EXPECT_EQ(cache->textureForKey("b.png"), nullptr);

    // Unlike removeUnusedTextures, this also drops entries that are in use; the sprite's own
    // reference has to keep its texture valid.
    cache->removeAllTextures();
    EXPECT_EQ(cache->textureCount(), 0u);
    EXPECT_EQ(sprite->getTexture()->getPixelsWide(), 20) << "a sprite keeps its texture alive";
    // The old texture is still alive here, so the new one cannot reuse its address and the pointer
    // comparison is reliable.
    EXPECT_NE(cache->addImage("a.png"), sprite->getTexture()) << "a later load makes a new texture";
}

TEST_F(TextureCacheTest, SpriteFramesByNameAndRemovalOfUnused) {
    engine::SpriteFrameCache* frames = engine::SpriteFrameCache::getInstance();
    // Both frames are 10 by 10 cells of the 20 by 20 picture: this one covers x 10 to 20 and y 0
    // to 10, the next x 0 to 10 and y 10 to 20.
    frames->addSpriteFrame(engine::SpriteFrame::create("a.png", engine::Rect(10, 0, 10, 10)), "green");
    frames->addSpriteFrame(engine::SpriteFrame::create("a.png", engine::Rect(0, 10, 10, 10)), "blue");
    frames->addSpriteFrame(engine::SpriteFrame::create("missing.png", engine::Rect(0, 0, 1, 1)), "nothing");
    EXPECT_EQ(frames->spriteFrameCount(), 2u) << "a frame of a missing picture is not added";

    RefPtr<engine::Sprite> sprite = engine::Sprite::createWithSpriteFrameName("green");
    ASSERT_TRUE(sprite);
    EXPECT_EQ(sprite->getTextureRect(), engine::Rect(10, 0, 10, 10));
    EXPECT_TRUE(sprite->isFrameDisplayed(frames->spriteFrameByName("green")));
    EXPECT_EQ(engine::Sprite::createWithSpriteFrameName("unknown"), nullptr);

    // This reference keeps "green" in use through the removal below, while "blue" is left with the
    // cache alone and goes.
    RefPtr<engine::SpriteFrame> held = frames->spriteFrameByName("green");
    engine::Director::getInstance()->reset();
    frames->removeUnusedSpriteFrames();
    EXPECT_EQ(frames->spriteFrameByName("green"), held.get());
    EXPECT_EQ(frames->spriteFrameByName("blue"), nullptr);
    frames->removeSpriteFrames();
    EXPECT_EQ(frames->spriteFrameCount(), 0u);
}

}  // namespace
