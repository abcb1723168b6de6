/*
 * Passes each change of the node on to the platform view in m_impl. The setters update the node
 * first and tolerate a missing m_impl.
 */
#include "framework/widgets/WebView.h"

WebView* WebView::create(const engine::Rect& rect, bool flag) {
    return engine::create<WebView>(&WebView::initWithRect, rect, flag);
}

WebView::~WebView() = default;

bool WebView::initWithRect(const engine::Rect& rect, bool flag) {
    engine::Node::setPosition(rect.origin);
    engine::Node::setContentSize(rect.size);
    m_impl = __createSystemWebView(this);
    // Without a platform view this is false, which makes create answer null.
    return m_impl && m_impl->initWithRect(rect, flag);
}

void WebView::setPosition(const engine::Point& position) {
    engine::Node::setPosition(position);
    if (m_impl) {
        m_impl->setPosition(position);
    }
}

void WebView::setAnchorPoint(const engine::Point& anchor) {
    // The node must hold the new anchor before the call below, because an implementation may read
    // it from its owner, as the Android one does.
    engine::Node::setAnchorPoint(anchor);
    if (m_impl) {
        m_impl->setAnchorPoint(anchor);
    }
}

void WebView::setContentSize(const engine::Size& size) {
    engine::Node::setContentSize(size);
    if (m_impl) {
        m_impl->setContentSize(size);
    }
}

void WebView::setVisible(bool visible) {
    engine::Node::setVisible(visible);
    if (m_impl) {
        m_impl->setVisible(visible);
    }
}

void WebView::loadRequest(const std::string& url) {
    if (m_impl) {
        m_impl->loadRequest(url);
    }
}

void WebView::onEnter() {
    engine::Node::onEnter();
    if (m_impl) {
        m_impl->setPosition(getPosition());
    }
}
