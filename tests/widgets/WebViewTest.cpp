/*
 * Tests which host calls a web view makes when it is created, moved, resized, hidden, given an
 * address and destroyed. The fixture sets the frame size and defines five host methods before a
 * test creates its view. Each test then changes the node and reads the recorded names and
 * arguments back from the host. Recorded calls pile up, so a test that looks at one step clears
 * them first.
 */
#include <climits>
#include <string>
#include <vector>

#include "WidgetTestSupport.h"
#include "framework/widgets/WebView.h"
#include "host/HostMethods.h"
#include "tests/support/JniHelperTestHost.h"

namespace {

using engine::JniArgs;
using engine::JniValue;
using engine::Point;
using engine::Rect;
using engine::Size;

JniArgs pixels(int x, int y, int width, int height) {
    return {JniValue(x), JniValue(y), JniValue(width), JniValue(height)};
}

// A host of the web-view methods on a 320 x 480 frame: half a pixel per design point.
class WebViewTest : public widgettest::StageTest {
protected:
    void SetUp() override {
        StageTest::SetUp();
        director()->setFrameSize(Size(320, 480));
        for (const HostMethod& method :
             {HostMethods::kWebViewRectCreate, HostMethods::kWebViewDestory, HostMethods::kWebViewRectUpdate,
              HostMethods::kWebViewRectVisible, HostMethods::kWebViewLoadRequest}) {
            host.define(method.classPath, method.name, method.signature);
        }
    }

    std::vector<std::string> methodsCalled() const {
        std::vector<std::string> names;
        for (const auto& call : host.calls()) {
            names.push_back(call.method);
        }
        return names;
    }
    // Looks at the latest call only; a method that was never called gives empty arguments, so a
    // comparison fails instead of reading past the end.
    JniArgs lastArgsOf(const std::string& method) const {
        auto calls = host.callsTo(method);
        return calls.empty() ? JniArgs{} : calls.back().args;
    }

    engine::JniHelperTestHost host;
};

TEST_F(WebViewTest, CreatesTheHostViewAtThePixelRectangle) {
    // The view has no parent here, so the RefPtr is what holds it during the checks.
    engine::RefPtr<WebView> view = WebView::create(Rect(10, 20, 300, 400), false);
    ASSERT_TRUE(view);
    EXPECT_EQ(methodsCalled(), std::vector<std::string>{"webViewRectCreate"});
    EXPECT_EQ(lastArgsOf("webViewRectCreate"), pixels(5, 10, 150, 200));
    EXPECT_EQ(view->getPosition(), Point(10, 20));
    EXPECT_EQ(view->getContentSize(), Size(300, 400));
}

TEST_F(WebViewTest, TheHostRectangleFollowsMovesAndResizes) {
    WebView* view = WebView::create(Rect(0, 0, 200, 100), false);
    scene()->addChild(view);
    host.clearCalls();

    // The steps build on each other, so their order matters. With position (100, 300) and size 400
    // x 200, the centre anchor puts the corner at (-100, 200), which is pixel (-50, 100). The next
    // step puts it at (1.5, 103), halved to 0.75 and 51.5 and cut to 0 and 51. Coordinates beyond
    // the int range end at its limits.
    const struct {
        const char* what;
        std::function<void()> change;
        JniArgs expected;
    } steps[] = {
        {"move", [&] { view->setPosition(Point(100, 300)); }, pixels(50, 150, 100, 50)},
        {"resize", [&] { view->setContentSize(Size(400, 200)); }, pixels(50, 150, 200, 100)},
        {"centre anchor", [&] { view->setAnchorPoint(Point(0.5f, 0.5f)); }, pixels(-50, 100, 200, 100)},
        {"fractions are cut", [&] { view->setPosition(Point(201.5f, 203)); }, pixels(0, 51, 200, 100)},
        {"far off the screen", [&] { view->setPosition(Point(1e30f, -1e30f)); },
         pixels(INT_MAX, INT_MIN, 200, 100)},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        host.clearCalls();
        step.change();
        // Comparing the whole list also proves that one change sends exactly one update.
        EXPECT_EQ(methodsCalled(), std::vector<std::string>{"webViewRectUpdate"});
        EXPECT_EQ(lastArgsOf("webViewRectUpdate"), step.expected);
    }
}

TEST_F(WebViewTest, TheRectangleIsInTheWorldNotInTheParent) {
    engine::Node* panel = engine::Node::create();
    panel->setPosition(60, 80);
    scene()->addChild(panel);
    WebView* view = WebView::create(Rect(0, 0, 200, 100), false);
    panel->addChild(view);
    // Adding the view to the panel already sends an update: (60, 80) halved is (30, 40).
    EXPECT_EQ(lastArgsOf("webViewRectUpdate"), pixels(30, 40, 100, 50));
    view->setPosition(Point(20, 20));
    // The panel's and the view's positions add up before scaling: (60 + 20) / 2 = 40 and (80 + 20)
    // / 2 = 50.
    EXPECT_EQ(lastArgsOf("webViewRectUpdate"), pixels(40, 50, 100, 50));
}

TEST_F(WebViewTest, VisibilityAndAddressesGoToTheHost) {
    engine::RefPtr<WebView> view = WebView::create(Rect(0, 0, 200, 100), false);
    host.clearCalls();
    view->setVisible(false);
    EXPECT_FALSE(view->isVisible());
    view->setVisible(true);
    view->loadRequest("http://127.0.0.1:18480/event/7");
    // An assertion, because the lines below index the first three calls.
    ASSERT_EQ(host.calls().size(), 3u);
    EXPECT_EQ(host.calls()[0].method, "webViewRectVisible");
    EXPECT_EQ(host.calls()[0].args, JniArgs{JniValue(false)});
    EXPECT_EQ(host.calls()[1].args, JniArgs{JniValue(true)});
    EXPECT_EQ(host.calls()[2].method, "webViewLoadRequest");
    EXPECT_EQ(host.calls()[2].args, JniArgs{JniValue("http://127.0.0.1:18480/event/7")});
}

TEST_F(WebViewTest, DestroyingTheNodeDestroysTheHostView) {
    scene()->addChild(WebView::create(Rect(0, 0, 200, 100), false));
    // Only a raw pointer is kept, so the test itself does not hold the node alive after its
    // removal.
    engine::Node* view = scene()->getChildren().back();
    host.clearCalls();
    scene()->removeChild(view);
    director()->step(kFrame);
    EXPECT_EQ(methodsCalled(), std::vector<std::string>{"webViewDestory"});
}

TEST_F(WebViewTest, AHostWithoutAWebViewIsNoError) {
    const HostMethod& create = HostMethods::kWebViewRectCreate;
    // Only the creating method is taken away; the other four stay defined. The view must still be
    // created and accept a move and an address.
    host.remove(create.classPath, create.name, create.signature);
    engine::RefPtr<WebView> view = WebView::create(Rect(0, 0, 200, 100), false);
    ASSERT_TRUE(view);
    view->setPosition(Point(5, 5));
    view->loadRequest("http://127.0.0.1/");
    EXPECT_TRUE(host.callsTo("webViewRectCreate").empty());
}

}  // namespace
