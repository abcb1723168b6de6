/*
 * Checks how sprites, batch nodes and colour layers end up in the frame: position, scale, flips,
 * texture rectangle, tint, opacity and drawing order. Most tests place a picture of four coloured
 * quadrants, render the tree and compare a few named points with expected colours. Points lie a
 * little inside or outside an edge, so a shift of a few pixels shows up. The last test also saves
 * a frame and reads it back through Image.
 */
#include <gtest/gtest.h>

#include "RenderTestSupport.h"
#include "engine/scene/LayerColor.h"
#include "engine/textures/Image.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/SpriteBatchNode.h"

namespace {

using engine::Color3B;
using engine::Color4B;
using engine::Node;
using engine::Point;
using engine::Rect;
using engine::RefPtr;
using engine::Size;
using engine::Sprite;
using engine::Texture2D;
using rendertest::colorNear;
using rendertest::pixelAtDesign;

class SpriteTest : public rendertest::RenderTest {
protected:
    void SetUp() override {
        // A new texture is made for each test, so no test sees changes that another one made.
        cairo_surface_t* surface = testsupport::paintedSurface(20, 20, rendertest::quadrant);
        m_texture = Texture2D::createWithSurface(surface);
        m_root = Node::create();
    }

    // A sprite of the quadrant picture whose centre sits at (200, 300), scaled by 2: it covers
    // x 180..220 and y 280..320 of the design space.
    Sprite* addQuadrantSprite(Node* parent) {
        // The anchor is left at its default, the centre, which is why the position is the middle
        // of the covered area. The quadrants meet at (200, 300), each 20 x 20 in the frame.
        Sprite* sprite = Sprite::createWithTexture(m_texture);
        sprite->setPosition(200, 300);
        sprite->setScale(2);
        parent->addChild(sprite);
        return sprite;
    }

    RefPtr<Texture2D> m_texture;
    RefPtr<Node> m_root;
};

TEST_F(SpriteTest, TextureRectSetsContentSize) {
    RefPtr<Sprite> whole = Sprite::createWithTexture(m_texture);
    EXPECT_EQ(whole->getTextureRect(), Rect(0, 0, 20, 20));
    EXPECT_EQ(whole->getContentSize(), Size(20, 20));
    // The other tests that set only a position rely on this default.
    EXPECT_EQ(whole->getAnchorPoint(), Point(0.5f, 0.5f));
    RefPtr<Sprite> part = Sprite::createWithTexture(m_texture, Rect(10, 0, 10, 5));
    EXPECT_EQ(part->getContentSize(), Size(10, 5));
    // The rectangle is wider than the picture's 20, and the content size follows the rectangle,
    // not the part that exists.
    part->setTextureRect(Rect(0, 0, 30, 12));
    EXPECT_EQ(part->getContentSize(), Size(30, 12));
    EXPECT_EQ(Sprite::createWithTexture(nullptr), nullptr);
}

struct PixelCase {
    const char* name;
    Point design;
    Color4B expected;
};

// Each message carries the point's name and position, since the line of a failure would be the
// same for all of them.
void expectPixels(const engine::Renderer& renderer, std::initializer_list<PixelCase> cases) {
    for (const PixelCase& pixel : cases) {
        EXPECT_TRUE(colorNear(pixelAtDesign(renderer, pixel.design.x, pixel.design.y), pixel.expected))
            << pixel.name << " at (" << pixel.design.x << ", " << pixel.design.y << ")";
    }
}

TEST_F(SpriteTest, DrawsAtAnchorPositionAndScale) {
    addQuadrantSprite(m_root);
    render(m_root);
    // The picture covers 40 x 40, so the inner points lie 2 from its edges and the outer ones 2
    // beyond them.
    expectPixels(m_renderer, {{"top left", {182, 318}, rendertest::kRed},
                              {"top right", {218, 318}, rendertest::kGreen},
                              {"bottom left", {182, 282}, rendertest::kBlue},
                              {"bottom right", {218, 282}, rendertest::kWhite},
                              {"left of the sprite", {178, 300}, rendertest::kBlack},
                              {"above the sprite", {200, 322}, rendertest::kBlack}});
}

TEST_F(SpriteTest, FlipsMirrorThePicture) {
    Sprite* sprite = addQuadrantSprite(m_root);
    sprite->setFlipX(true);
    render(m_root);
    // Top left and bottom right together tell a horizontal flip from a vertical one, or from a
    // half turn.
    expectPixels(m_renderer, {{"top left shows the top right", {182, 318}, rendertest::kGreen},
                              {"bottom right shows the bottom left", {218, 282}, rendertest::kBlue}});
    // The first flip is cleared, so that the second frame shows the vertical one alone.
    sprite->setFlipX(false);
    sprite->setFlipY(true);
    render(m_root);
    expectPixels(m_renderer, {{"top left shows the bottom left", {182, 318}, rendertest::kBlue},
                              {"bottom right shows the top right", {218, 282}, rendertest::kGreen}});
}

TEST_F(SpriteTest, DrawsOnlyItsTextureRect) {
    Sprite* sprite = Sprite::createWithTexture(m_texture, Rect(10, 10, 10, 10));  // the white quadrant
    // With the anchor at the corner, the sprite covers x 100..110 and y 100..110, so the sample at
    // x 111 falls just outside.
    sprite->setAnchorPoint(Point(0, 0));
    sprite->setPosition(100, 100);
    m_root->addChild(sprite);
    // A rectangle reaching past the picture leaves that part empty.
    Sprite* overhanging = Sprite::createWithTexture(m_texture, Rect(10, 0, 20, 10));
    // The sprite spans x 300..320, and the picture ends halfway: x 305 reads picture column 15,
    // which is green, while x 315 would read column 25, which does not exist.
    overhanging->setAnchorPoint(Point(0, 0));
    overhanging->setPosition(300, 100);
    m_root->addChild(overhanging);
    render(m_root);
    expectPixels(m_renderer, {{"inside", {105, 105}, rendertest::kWhite},
                              {"past its rect", {111, 105}, rendertest::kBlack},
                              {"overhang inside the picture", {305, 105}, rendertest::kGreen},
                              {"overhang outside the picture", {315, 105}, rendertest::kBlack}});
    // The empty part still counts towards the size.
    EXPECT_EQ(overhanging->getContentSize(), Size(20, 10));
}

TEST_F(SpriteTest, ColourTintsByMultiplication) {
    Sprite* sprite = addQuadrantSprite(m_root);
    // Each channel is multiplied by the tint and divided by 255: white gives (255, 128, 0), green
    // keeps 255 * 128 / 255 = 128, and blue is multiplied by 0.
    sprite->setColor(Color3B(255, 128, 0));
    render(m_root);
    expectPixels(m_renderer, {{"white becomes the colour", {218, 282}, Color4B(255, 128, 0, 255)},
                              {"green is halved", {218, 318}, Color4B(0, 128, 0, 255)},
                              {"blue vanishes", {182, 282}, rendertest::kBlack}});
    // White is the neutral tint, so this must bring back the original colours with nothing left of
    // the old tint.
    sprite->setColor(Color3B::white());
    render(m_root);
    expectPixels(m_renderer, {{"white again", {218, 282}, rendertest::kWhite}});
}

TEST_F(SpriteTest, OpacityCascadesOnlyWhereEnabled) {
    struct Case {
        bool cascade;
        Color4B expectedWhite;
    };
    // The parent has opacity 128 in both cases. Passed on, it turns white over black into 128;
    // otherwise the sprite stays fully white.
    for (const Case& test : {Case{true, Color4B(128, 128, 128, 255)}, Case{false, rendertest::kWhite}}) {
        SCOPED_TRACE(test.cascade ? "cascading" : "not cascading");
        // A tree of its own for each case keeps the sprite of the previous one out of the frame.
        RefPtr<Node> root = Node::create();
        Node* parent = Node::create();
        parent->setCascadeOpacityEnabled(test.cascade);
        root->addChild(parent);
        addQuadrantSprite(parent);
        parent->setOpacity(128);
        render(root);
        // This point lies in the white quadrant, where the loss of brightness equals the opacity.
        EXPECT_TRUE(colorNear(pixelAtDesign(m_renderer, 218, 282), test.expectedWhite));
    }
}

TEST_F(SpriteTest, BatchChildrenDrawInOrderAndKeepCapacity) {
    RefPtr<engine::SpriteBatchNode> batch = engine::SpriteBatchNode::createWithTexture(m_texture, 29);
    EXPECT_EQ(batch->getCapacity(), 29u);
    EXPECT_EQ(batch->getTexture(), m_texture.get());
    Sprite* below = Sprite::createWithTexture(m_texture, Rect(0, 0, 10, 10));   // red
    Sprite* above = Sprite::createWithTexture(m_texture, Rect(10, 0, 10, 10));  // green
    // The sprites are 10 wide around their centres, so they span x 45..55 and 50..60 and overlap
    // between 50 and 55. The samples at 46 and 52 fall outside and inside that overlap.
    below->setPosition(50, 50);
    above->setPosition(55, 50);
    // The order of the two calls decides the result, since the later child covers the earlier one.
    batch->addChild(below);
    batch->addChild(above);
    // The batch node is drawn as the root itself, without a parent node.
    render(batch);
    expectPixels(m_renderer, {{"only the first", {46, 50}, rendertest::kRed},
                              {"overlap shows the later", {52, 50}, rendertest::kGreen}});
}

TEST_F(SpriteTest, LayerColorFillsItsRectAndFramesSaveAsPng) {
    RefPtr<engine::LayerColor> layer = engine::LayerColor::create(Color4B(10, 200, 30, 255), 100, 50);
    // The layer starts at its position and covers x 20..120 and y 40..90, so (119, 89) is its last
    // pixel and x 121 and y 91 are outside.
    layer->setPosition(20, 40);
    RefPtr<engine::LayerColor> halfWhite = engine::LayerColor::create(Color4B(255, 255, 255, 128), 10, 10);
    halfWhite->setPosition(300, 300);
    m_root->addChild(layer);
    m_root->addChild(halfWhite);
    render(m_root);
    expectPixels(m_renderer, {{"inside", {25, 45}, Color4B(10, 200, 30, 255)},
                              {"last column", {119, 89}, Color4B(10, 200, 30, 255)},
                              {"right of it", {121, 60}, rendertest::kBlack},
                              {"above it", {60, 91}, rendertest::kBlack},
                              {"half white over black", {305, 305}, Color4B(128, 128, 128, 255)}});

    testsupport::ScratchDirectory directory{"render-test"};
    std::string path = (directory.path() / "frame.png").string();
    ASSERT_TRUE(m_renderer.savePng(path));
    engine::Image saved;
    // These checks have to stop the test, because the pixel read at the end needs a loaded picture
    // of the full size.
    ASSERT_TRUE(saved.initWithFile(path));
    ASSERT_EQ(saved.width(), rendertest::kFrameWidth);
    ASSERT_EQ(saved.height(), rendertest::kFrameHeight);
    // The saved picture has its rows from the top, so design y 45 becomes row 914.
    int row = rendertest::kFrameHeight - 1 - 45;
    // This is the pixel at (25, 45) in the layer: alpha 0xFF, then red 10 as 0x0A, green 200 as
    // 0xC8 and blue 30 as 0x1E. The layer is opaque, so premultiplying changes nothing and the
    // match can be exact.
    EXPECT_EQ(saved.pixels()[static_cast<size_t>(row) * saved.width() + 25], 0xFF0AC81Eu);
}

}  // namespace
