/*
 * Builds screens from short layout texts and checks that the widgets named in them come out with
 * the right type, size, colour and settings. Screen wraps a layer body in the outer tags and loads
 * it from memory; the fixture puts the screen on the running scene and looks nodes up by name. Web
 * view calls to the host go to a test host, which records their arguments for the tests to
 * compare. The clipping test draws a frame and reads its pixels.
 */
#include <string>
#include <vector>

#include "WidgetTestSupport.h"
#include "engine/render/Renderer.h"
#include "framework/FBaseScene.h"
#include "framework/widgets/FMultiColumnTableView.h"
#include "framework/widgets/FScissorFrame.h"
#include "framework/widgets/FTinyCoverFlow.h"
#include "framework/widgets/WebView.h"
#include "host/HostMethods.h"
#include "tests/support/JniHelperTestHost.h"

namespace {

using engine::JniArgs;
using engine::JniValue;
using engine::Point;
using engine::Size;

class Screen : public FBaseScene {
public:
    // Returns the screen whether or not the layout loads; InitFBase runs only after a successful
    // load.
    static Screen* create(const std::string& layerBody) {
        auto* screen = new Screen();
        screen->init();
        screen->autorelease();
        std::string layout = "<Screen><Layer>" + layerBody + "</Layer></Screen>";
        if (screen->LoadFromBuffer(layout.data(), layout.size())) {
            screen->InitFBase(true);
        }
        return screen;
    }
};

// The four widget types of the layout files, built by the scene builder on a running scene.
class SceneBuilderWidgetsTest : public widgettest::StageTest {
protected:
    void SetUp() override {
        StageTest::SetUp();
        // The host methods are defined before a test builds a screen, so a web view finds them as
        // soon as it is created.
        for (const HostMethod& method :
             {HostMethods::kWebViewRectCreate, HostMethods::kWebViewDestory, HostMethods::kWebViewRectUpdate,
              HostMethods::kWebViewRectVisible, HostMethods::kWebViewLoadRequest}) {
            host.define(method.classPath, method.name, method.signature);
        }
    }

    Screen* show(const std::string& layerBody) {
        Screen* screen = Screen::create(layerBody);
        scene()->addChild(screen);
        return screen;
    }
    template <class Widget>
    static Widget* widget(Screen* screen, const std::string& name) {
        // Gives null for a node of another type, so a test checks the pointer before it reads the
        // widget.
        return dynamic_cast<Widget*>(screen->getNode(name));
    }
    // Children written inside a grid or cover flow are templates: they can still be found by name,
    // but are hidden and moved far off the stage.
    static void expectParked(engine::Node* child) {
        ASSERT_NE(child, nullptr);
        EXPECT_FALSE(child->isVisible());
        EXPECT_EQ(child->getPosition(), Point(1000000, 1000000));
    }

    engine::JniHelperTestHost host;
};

TEST_F(SceneBuilderWidgetsTest, AScissorFrameClipsItsChildrenAtItsLayoutBox) {
    engine::Renderer renderer(640, 960);
    director()->setRenderer(&renderer);
    Screen* screen = show(
        R"(<Frame Type="FScissorFrame" Color="0xFF0000FF" PosX="100" PosY="200" Width="100" Height="100">)"
        R"(  <Inside Type="LayerColor" Color="0xFF00FF00" PosX="50" PosY="30" Width="200" Height="40"/>)"
        R"(</Frame>)");
    auto* frame = widget<FScissorFrame>(screen, "Frame");
    ASSERT_NE(frame, nullptr);
    // The lowest byte of the layout colour is red and the highest is opacity, so 0xFF0000FF is
    // opaque red.
    EXPECT_EQ(frame->getColor(), engine::Color3B(255, 0, 0));
    EXPECT_EQ(frame->getOpacity(), 255);
    EXPECT_EQ(frame->boundingBox(), engine::Rect(100, 200, 100, 100));

    director()->step(kFrame);
    // Turns a stage y, counted from the bottom, into a pixel row counted from the top: 280 becomes
    // 679.
    auto at = [&](int x, int y) { return renderer.pixelAt(x, 959 - y); };
    EXPECT_EQ(at(120, 280), engine::Color4B(255, 0, 0, 255));
    // The inner layer covers (150, 230)-(350, 270) on the stage and the frame ends at x = 200. So
    // 199 shows the layer, while 201 is black although the layer reaches that far.
    EXPECT_EQ(at(199, 250), engine::Color4B(0, 255, 0, 255));
    EXPECT_EQ(at(201, 250), engine::Color4B(0, 0, 0, 255));
}

TEST_F(SceneBuilderWidgetsTest, AGridGetsItsSizeColumnsAndDirectionAndParksItsTemplates) {
    Screen* screen = show(
        R"(<Grid Type="FMultiColumnTableView" PosX="14" PosY="10" Width="360" Height="500" ColumnCount="0">)"
        R"(  <Template Type="LayerColor" Color="0xFF00FF00" Width="180" Height="200"/>)"
        R"(</Grid>)"
        R"(<Sideways Type="FMultiColumnTableView" Width="300" Height="200" ColumnCount="2")"
        R"(  Direction="kScrollViewDirectionHorizontal" FillOrder="kTableViewFillBottomUp"/>)");
    auto* grid = widget<FMultiColumnTableView>(screen, "Grid");
    ASSERT_NE(grid, nullptr);
    // A ColumnCount of 0 ends up as one column, and a grid without a Direction scrolls vertically.
    EXPECT_EQ(grid->getColumnCount(), 1u);
    EXPECT_EQ(grid->getDirection(), engine::ScrollViewDirection::Vertical);
    EXPECT_EQ(grid->getPosition(), Point(14, 10));
    EXPECT_EQ(grid->getTableView()->getViewSize(), Size(360, 500));
    // The template does not go into the table's container as a cell.
    EXPECT_EQ(grid->getTableView()->getContainer()->getChildrenCount(), 0u);
    expectParked(screen->getNode("Template"));

    auto* sideways = widget<FMultiColumnTableView>(screen, "Sideways");
    ASSERT_NE(sideways, nullptr);
    EXPECT_EQ(sideways->getColumnCount(), 2u);
    EXPECT_EQ(sideways->getDirection(), engine::ScrollViewDirection::Horizontal);
    // The table fills from the top although the layout names kTableViewFillBottomUp.
    EXPECT_EQ(sideways->getTableView()->getVerticalFillOrder(), engine::TableViewFillOrder::TopDown);
}

TEST_F(SceneBuilderWidgetsTest, ACoverFlowHoldsNoItemsAndParksItsTemplates) {
    Screen* screen = show(R"(<Flow Type="FTinyCoverFlow" PosX="20" PosY="40" Width="600" Height="300">)"
                          R"(  <Cover Type="LayerColor" Color="0xFF0000FF" Width="100" Height="100"/>)"
                          R"(</Flow>)");
    auto* flow = widget<FTinyCoverFlow>(screen, "Flow");
    ASSERT_NE(flow, nullptr);
    // The layout gives the flow no data source, so the cover inside it is not counted as an item.
    EXPECT_EQ(flow->getItemCount(), 0u);
    EXPECT_EQ(flow->boundingBox(), engine::Rect(20, 40, 600, 300));
    expectParked(screen->getNode("Cover"));
}

TEST_F(SceneBuilderWidgetsTest, AWebViewWithoutAddressCreatesTheHostViewAndLoadsNothing) {
    Screen* screen = show(R"(<Page Type="WebView" PosX="20" PosY="100" Width="600" Height="700" URL=""/>)");
    ASSERT_NE(widget<WebView>(screen, "Page"), nullptr);
    ASSERT_EQ(host.callsTo("webViewRectCreate").size(), 1u);
    // The host view is created at (0, 0) with its full size; its place on the stage arrives with
    // an update.
    EXPECT_EQ(host.callsTo("webViewRectCreate")[0].args,
              (JniArgs{JniValue(0), JniValue(0), JniValue(600), JniValue(700)}));
    // Compares the last update, so earlier ones may carry other values.
    EXPECT_EQ(host.callsTo("webViewRectUpdate").back().args,
              (JniArgs{JniValue(20), JniValue(100), JniValue(600), JniValue(700)}));
    EXPECT_TRUE(host.callsTo("webViewLoadRequest").empty());
}

TEST_F(SceneBuilderWidgetsTest, AWebViewLoadsItsAddressAndHidesTheHostViewWhenHidden) {
    show(R"(<Page Type="WebView" Width="600" Height="700" Visible="False" URL="http://127.0.0.1:18480/"/>)");
    // The address is loaded even though the view is hidden.
    ASSERT_EQ(host.callsTo("webViewLoadRequest").size(), 1u);
    EXPECT_EQ(host.callsTo("webViewLoadRequest")[0].args, JniArgs{JniValue("http://127.0.0.1:18480/")});
    // The size is asserted first, so the index below is valid, and it also shows that the host is
    // told just once.
    ASSERT_EQ(host.callsTo("webViewRectVisible").size(), 1u);
    EXPECT_EQ(host.callsTo("webViewRectVisible")[0].args, JniArgs{JniValue(false)});
}

}  // namespace
