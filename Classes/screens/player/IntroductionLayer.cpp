#include "screens/player/IntroductionLayer.h"

#include "engine/ui/Label.h"

IntroductionLayer* IntroductionLayer::create() {
    return engine::create<IntroductionLayer>(&IntroductionLayer::init);
}

bool IntroductionLayer::init() {
    return engine::LayerColor::initWithColor(engine::Color4B(0, 0, 0, 0), kWidth, 0);
}

void IntroductionLayer::loadData(const std::string&, const std::string&, const std::string&) {}

void IntroductionLayer::loadDataDone() {}

void IntroductionLayer::setOpacity(uint8_t opacity) {
    engine::LayerColor::setOpacity(opacity);
}

void IntroductionLayer::messagePopUpBox(const std::string& text) {
    m_popUp.show(this, text, engine::Handler<engine::Ref*>(this, &IntroductionLayer::closePopUpBox));
}

void IntroductionLayer::closePopUpBox(engine::Ref*) {
    m_popUp.close();
}

void IntroductionLayer::onGetSingerAlbumDone(API_STATE_TOKEN_DEF, const Json::Value&, const std::string&) {}

void IntroductionLayer::onGetAlbumInfoDone(API_STATE_TOKEN_DEF, const Json::Value&, const std::string&) {}
