/*
 * Slides a marker and its two lines along a bar of which only a window shows. The lines are the
 * marker's children, so moving the marker carries them along, and clippingRect supplies the window
 * in the bar's own coordinates. initWithLength has to succeed first, since the calls that move or
 * fade the bar use the marker and lines unchecked.
 */
#include "screens/tiles/MoveLineBar.h"

#include "engine/scheduler/Actions.h"

namespace {

constexpr float kSlideTime = 0.1f;

}  // namespace

bool MoveLineBar::initWithLength(float length, float lineLength, float window, float offset,
                                 bool horizontal) {
    if (!Layer::init()) {
        return false;
    }
    // Set before makeLine runs, which reads it to choose the axis to stretch.
    m_horizontal = horizontal;
    m_window = window;
    m_offset = offset;
    m_marker = engine::Sprite::create(horizontal ? "pick-icon.png" : "pick-iconv.png");
    if (!m_marker) {
        return false;
    }
    if (horizontal) {
        m_marker->setAnchorPoint(engine::Point(0.5f, 0));
        // One line runs right from x 24, the other left from x 0, leaving the 24 between them to
        // the marker.
        m_lines[0] = makeLine("pick-line.png", lineLength, engine::Point(0, 0), engine::Point(24, 0));
        m_lines[1] = makeLine("pick-line.png", lineLength, engine::Point(1, 0), engine::Point(0, 0));
        setContentSize(engine::Size(length, 18));
        m_marker->setPosition(window / 2, 0);
    } else {
        m_marker->setAnchorPoint(engine::Point(1, 0.5f));
        // Upright, the lines run down from y 0 and up from y 24.
        m_lines[0] = makeLine("pick-linev.png", lineLength, engine::Point(1, 1), engine::Point(18, 0));
        m_lines[1] = makeLine("pick-linev.png", lineLength, engine::Point(1, 0), engine::Point(18, 24));
        setContentSize(engine::Size(20, length));
        m_marker->setPosition(20, 200);
    }
    if (!m_lines[0] || !m_lines[1]) {
        return false;
    }
    addChild(m_marker.get());
    return true;
}

// A line is the line picture stretched along the bar: the picture is a uniform rule, so
// stretching shows the same as repeating its edge.
engine::Sprite* MoveLineBar::makeLine(const char* picture, float lineLength, const engine::Point& anchor,
                                      const engine::Point& position) {
    engine::Sprite* line = engine::Sprite::create(picture);
    if (!line) {
        return nullptr;
    }
    const engine::Size natural = line->getContentSize();
    // Scaling works from the anchor, so a line grows away from the marker: a picture 10 wide with
    // lineLength 700 gets factor 70.
    if (m_horizontal) {
        line->setScaleX(lineLength / natural.width);
    } else {
        line->setScaleY(lineLength / natural.height);
    }
    line->setAnchorPoint(anchor);
    line->setPosition(position);
    m_marker->addChild(line);
    return line;
}

bool MoveLineBar::clippingRect(engine::Rect& rect) const {
    const engine::Size& size = getContentSize();
    // With offset 20 and window 600 a horizontal bar shows x 20 to 620 at full height.
    rect = m_horizontal ? engine::Rect(m_offset, 0, m_window, size.height)
                        : engine::Rect(0, m_offset, size.width, m_window);
    return true;
}

void MoveLineBar::setToX(float x) {
    m_marker->setPositionX(x);
}

void MoveLineBar::setToY(float y) {
    m_marker->setPositionY(y);
}

void MoveLineBar::moveToX(float x) {
    // A slide still running would keep writing its own position against the new one.
    m_marker->stopAllActions();
    m_marker->runAction(engine::MoveTo::create(kSlideTime, engine::Point(x, 0)));
}

void MoveLineBar::moveToY(float y) {
    m_marker->stopAllActions();
    m_marker->runAction(engine::MoveTo::create(kSlideTime, engine::Point(18, y)));
}

void MoveLineBar::setOpacity(uint8_t opacity) {
    m_marker->setOpacity(opacity);
    for (const auto& line : m_lines) {
        line->setOpacity(opacity);
    }
}
