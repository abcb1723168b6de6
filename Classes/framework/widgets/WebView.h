#pragma once

#include <memory>
#include <string>

#include "engine/scene/Node.h"
#include "framework/widgets/WebViewImpl.h"

// A node standing for a native web view that the host draws above the engine's surface. The
// host view's rectangle and visibility follow the node's position, size and visibility.
class WebView : public engine::Node {
public:
    // A view over `rect` (design points, in the parent's space); null when this platform has no
    // web view or it cannot be made. The flag is handed to the implementation.
    static WebView* create(const engine::Rect& rect, bool flag);
    ~WebView() override;
    const char* typeName() const override { return "WebView"; }

    void setPosition(const engine::Point& position) override;
    void setAnchorPoint(const engine::Point& anchor) override;
    void setContentSize(const engine::Size& size) override;
    void setVisible(bool visible) override;
    void loadRequest(const std::string& url);

    // The node's place in the world is only settled once it is on the stage.
    void onEnter() override;

private:
    bool initWithRect(const engine::Rect& rect, bool flag);

    std::unique_ptr<WebViewImpl> m_impl;
};
