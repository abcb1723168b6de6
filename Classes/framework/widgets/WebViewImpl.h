#pragma once

#include <memory>
#include <string>

#include "engine/base/Geometry.h"

class WebView;

// The platform side of a WebView: keeps a native web view, drawn by the host above the
// engine's surface, in step with the node.
class WebViewImpl {
public:
    virtual ~WebViewImpl() = default;
    virtual bool initWithRect(const engine::Rect& rect, bool flag) = 0;
    virtual void setAnchorPoint(const engine::Point& anchor) = 0;
    virtual void setPosition(const engine::Point& position) = 0;
    virtual void setContentSize(const engine::Size& size) = 0;
    virtual void setVisible(bool visible) = 0;
    virtual void loadRequest(const std::string& url) = 0;
};

// The implementation of this platform for `owner`, which owns it; null when there is none.
std::unique_ptr<WebViewImpl> __createSystemWebView(WebView* owner);
