#include "screens/player/SingerMVs.h"

#include "engine/ui/Label.h"
#include "engine/ui/TableViewCell.h"
#include "framework/widgets/MultiColumnTableView.h"

SingerMVs* SingerMVs::create() {
    return engine::create<SingerMVs>(&SingerMVs::init);
}

bool SingerMVs::init() {
    return engine::Layer::init();
}

void SingerMVs::loadData(const std::string&) {}

void SingerMVs::setOpacity(uint8_t opacity) {
    m_opacityValue = opacity;
}

void SingerMVs::messagePopUpBox(const std::string& text) {
    m_popUp.show(this, text, engine::Handler<engine::Ref*>(this, &SingerMVs::closePopUpBox));
}

void SingerMVs::closePopUpBox(engine::Ref*) {
    m_popUp.close();
}

void SingerMVs::mvCallback(engine::Ref*) {}

void SingerMVs::onGetSingerMVListDone(API_STATE_TOKEN_DEF, const Json::Value&, const std::string&) {}

engine::Size SingerMVs::cellSizeForTable(engine::TableView*) {
    return engine::Size(kCellWidth, kCellHeight);
}

engine::TableViewCell* SingerMVs::tableCellAtIndex(engine::TableView* table, unsigned) {
    engine::TableViewCell* cell = table->dequeueCell();
    return cell ? cell : engine::TableViewCell::create();
}

unsigned SingerMVs::numberOfCellsInTableView(engine::TableView*) {
    return static_cast<unsigned>(m_videos.size());
}
