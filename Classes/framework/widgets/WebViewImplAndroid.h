#pragma once

#include "framework/widgets/WebViewImpl.h"

// Drives the host's one web view through the web-view calls of the host bridge. The host
// rectangle is the owner's box in world space, in frame pixels, y up from the bottom.
class WebViewImplAndroid : public WebViewImpl {
public:
    explicit WebViewImplAndroid(WebView* owner) : m_owner(owner) {}
    ~WebViewImplAndroid() override;  // destroys the host view

    bool initWithRect(const engine::Rect& rect, bool flag) override;
    void setAnchorPoint(const engine::Point& anchor) override;
    void setPosition(const engine::Point& position) override;
    void setContentSize(const engine::Size& size) override;
    void setVisible(bool visible) override;
    void loadRequest(const std::string& url) override;

private:
    struct PixelRect {
        int x, y, width, height;
    };
    PixelRect pixelRect() const;
    void updateHostRect() const;

    WebView* m_owner;     // not owned: the owner owns this implementation
    engine::Rect m_rect;  // design points: the owner's position and size
};
