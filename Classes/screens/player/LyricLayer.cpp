#include "screens/player/LyricLayer.h"

#include "engine/ui/Label.h"

LyricLayer* LyricLayer::create() {
    return engine::create<LyricLayer>(&LyricLayer::init);
}

bool LyricLayer::init() {
    return engine::LayerColor::initWithColor(engine::Color4B(0, 0, 0, 0), kWidth, 0);
}

void LyricLayer::loadData(const std::string&, const std::string&) {}

void LyricLayer::setOpacity(uint8_t opacity) {
    engine::LayerColor::setOpacity(opacity);
}

void LyricLayer::messagePopUpBox(const std::string& text) {
    m_popUp.show(this, text, engine::Handler<engine::Ref*>(this, &LyricLayer::closePopUpBox));
}

void LyricLayer::closePopUpBox(engine::Ref*) {
    m_popUp.close();
}

void LyricLayer::onGetMusicPlayInfoDone(API_STATE_TOKEN_DEF, const Json::Value&, const std::string&) {}

std::vector<LyricLayer::Line> LyricLayer::linesOf(const std::string&) {
    return {};
}

void LyricLayer::showLines() {}
void LyricLayer::showNoLyrics() {}
void LyricLayer::followPosition(float) {}
void LyricLayer::markLine(int) {}
