#include "screens/player/AlbumsLayer.h"

#include "engine/ui/Label.h"
#include "screens/player/AlbumSongList.h"
#include "screens/tiles/MoveLineBar.h"

AlbumsLayer* AlbumsLayer::create() {
    return engine::create<AlbumsLayer>(&AlbumsLayer::init);
}

AlbumsLayer::AlbumsLayer() = default;
AlbumsLayer::~AlbumsLayer() = default;

bool AlbumsLayer::init() {
    return engine::Layer::init();
}

void AlbumsLayer::loadData(const std::string&) {}

void AlbumsLayer::setOpacity(uint8_t opacity) {
    engine::Layer::setOpacity(opacity);
}

void AlbumsLayer::messagePopUpBox(const std::string&) {}

void AlbumsLayer::albumSongCallback(engine::Ref*) {}
void AlbumsLayer::onGetSingerAlbumDone(API_STATE_TOKEN_DEF, const Json::Value&, const std::string&) {}

engine::Size AlbumsLayer::cellSizeForTable(engine::TableView*) {
    return engine::Size(180, 200);
}
engine::TableViewCell* AlbumsLayer::tableCellAtIndex(engine::TableView*, unsigned) {
    return nullptr;
}
unsigned AlbumsLayer::numberOfCellsInTableView(engine::TableView*) {
    return 0;
}
void AlbumsLayer::tableCellTouched(engine::TableView*, engine::TableViewCell*) {}

void AlbumsLayer::onEnter() {
    engine::Layer::onEnter();
}
void AlbumsLayer::onExit() {
    engine::Layer::onExit();
}
void AlbumsLayer::update(float) {}
void AlbumsLayer::setOnPlayed(const engine::Handler<>&) {}
