#include "screens/player/AlbumSongList.h"

#include "engine/ui/MenuItem.h"

AlbumSongList* AlbumSongList::create() {
    return engine::create<AlbumSongList>(&AlbumSongList::init);
}

AlbumSongList::AlbumSongList() = default;
AlbumSongList::~AlbumSongList() = default;

bool AlbumSongList::init() {
    return engine::Layer::init();
}

void AlbumSongList::loadData(const std::string&) {
    clearData();
}

void AlbumSongList::clearData() {
    m_songs.clear();
}

void AlbumSongList::setOpacity(uint8_t opacity) {
    engine::Layer::setOpacity(opacity);
}

void AlbumSongList::messagePopUpBox(const std::string&) {}

void AlbumSongList::playAllCallback(engine::Ref*) {}
void AlbumSongList::collectAllCallback(engine::Ref*) {}
void AlbumSongList::addSongCallback(engine::Ref*) {}
void AlbumSongList::playSongCallback(engine::Ref*) {}
void AlbumSongList::onGetAlbumSongDone(API_STATE_TOKEN_DEF, const Json::Value&, const std::string&) {}

engine::Size AlbumSongList::cellSizeForTable(engine::TableView*) {
    return engine::Size(360, 60);
}
engine::TableViewCell* AlbumSongList::tableCellAtIndex(engine::TableView*, unsigned) {
    return nullptr;
}
unsigned AlbumSongList::numberOfCellsInTableView(engine::TableView*) {
    return 0;
}
