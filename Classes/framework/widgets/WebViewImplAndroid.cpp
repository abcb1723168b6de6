#include "framework/widgets/WebViewImplAndroid.h"

#include "engine/base/SaturatingCast.h"
#include "engine/scene/Director.h"
#include "framework/widgets/WebView.h"
#include "host/LmCodeHelper.h"

std::unique_ptr<WebViewImpl> __createSystemWebView(WebView* owner) {
    return std::make_unique<WebViewImplAndroid>(owner);
}

WebViewImplAndroid::~WebViewImplAndroid() {
    webViewDestoryJNI();
}

bool WebViewImplAndroid::initWithRect(const engine::Rect& rect, bool) {
    m_rect = rect;
    PixelRect pixels = pixelRect();
    webViewRectCreateJNI(m_owner, pixels.x, pixels.y, pixels.width, pixels.height);
    return true;
}

void WebViewImplAndroid::setAnchorPoint(const engine::Point&) {
    updateHostRect();
}

void WebViewImplAndroid::setPosition(const engine::Point& position) {
    m_rect.origin = position;
    updateHostRect();
}

void WebViewImplAndroid::setContentSize(const engine::Size& size) {
    m_rect.size = size;
    updateHostRect();
}

void WebViewImplAndroid::setVisible(bool visible) {
    webViewRectVisibleJNI(visible);
}

void WebViewImplAndroid::loadRequest(const std::string& url) {
    webViewLoadRequestJNI(url.c_str());
}

WebViewImplAndroid::PixelRect WebViewImplAndroid::pixelRect() const {
    // The stored origin is where the anchor point sits in the parent; the box starts at the
    // origin less the anchor's share of the size, and the parent carries it into the world.
    const engine::Point& anchor = m_owner->getAnchorPoint();
    engine::Point lowerLeft(m_rect.origin.x - anchor.x * m_rect.size.width,
                            m_rect.origin.y - anchor.y * m_rect.size.height);
    if (const engine::Node* parent = m_owner->getParent()) {
        lowerLeft = parent->convertToWorldSpace(lowerLeft);
    }
    const engine::Director* director = engine::Director::getInstance();
    float scaleX = director->getScaleX();
    float scaleY = director->getScaleY();
    // A box far off the screen must not overflow the host's int pixels.
    return PixelRect{engine::saturatingIntCast(lowerLeft.x * scaleX),
                     engine::saturatingIntCast(lowerLeft.y * scaleY),
                     engine::saturatingIntCast(m_rect.size.width * scaleX),
                     engine::saturatingIntCast(m_rect.size.height * scaleY)};
}

void WebViewImplAndroid::updateHostRect() const {
    PixelRect pixels = pixelRect();
    webViewRectUpdateJNI(pixels.x, pixels.y, pixels.width, pixels.height);
}
