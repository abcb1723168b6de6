/*
 * Turns a list of album songs into rows with an add and a play button, and carries out what those
 * buttons ask for. Each button has its song's index as its tag, and a handler turns the sender
 * back into that index before it plays or adds anything. Playing first converts the whole list
 * into now-playing entries and then starts the chosen one. Adding builds a request for the
 * add-to-playlist scene, which itself decides whether a guest has to sign in first.
 */
#include "screens/library/AlbumSongRows.h"

#include <cstdio>

#include "engine/ui/Menu.h"
#include "engine/ui/MenuItemSprite.h"
#include "engine/ui/Sprite.h"
#include "framework/FUtils.h"
#include "screens/common/PlayActions.h"
#include "screens/library/AddToSongListScene.h"
#include "screens/tiles/TileStyle.h"
#include "session/DataManager.h"
#include "texts/Texts.h"

namespace AlbumSongRows {

namespace {

constexpr float kAddButtonX = 31;
constexpr float kNameLeft = 62;
constexpr float kPlayGap = 28;
constexpr int kFontSize = 28;
constexpr int kMenuPriority = -2;
constexpr int kCaptionSize = 30;

// Answers null when the picture cannot be loaded, and fillRow then draws the row without that
// button.
engine::MenuItem* rowButton(const char* picture, unsigned index,
                            const engine::Handler<engine::Ref*>& onPress) {
    engine::Sprite* normal = engine::Sprite::create(picture);
    // Each state needs a node of its own, and only the pressed one is tinted.
    engine::Sprite* pressed = engine::Sprite::create(picture);
    if (!normal || !pressed) {
        return nullptr;
    }
    pressed->setColor(engine::Color3B(0xD9, 0x43, 0x4F));
    engine::MenuItem* item = engine::MenuItemSprite::create(normal, pressed, onPress);
    scaleByDevice(item);
    item->setTag(static_cast<int>(index));
    return item;
}

CustomPopUpBox* signInBox() {
    return DataManager::GetSingleton()->getSampleBox();
}

}  // namespace

void scaleByDevice(engine::Node* node) {
    const engine::Point adjust = TileStyle::adjust();
    node->setScaleX(adjust.x);
    node->setScaleY(adjust.y);
}

void caption(engine::MenuItem* button, const char* wordsBig5) {
    engine::Label* words =
        engine::Label::create(FUtils::String::AnsiToUtf8(wordsBig5), TileStyle::kFont, kCaptionSize);
    words->setColor(TileStyle::kText);
    const engine::Size size = button->getContentSize();
    words->setPosition(size.width / 2, size.height / 2);
    button->addChild(words);
}

void fillRow(engine::Node* row, unsigned index, const AlbumSongData& song, float nameWidth, float rowWidth,
             float bottom, const engine::Handler<engine::Ref*>& onAdd,
             const engine::Handler<engine::Ref*>& onPlay) {
    // With a row height of 60, a row whose bottom is at 120 has its contents centred at 150.
    const float middle = bottom + kRowHeight / 2;
    engine::MenuItem* add = rowButton("btn-add01.png", index, onAdd);
    engine::MenuItem* play = rowButton("btn-play.png", index, onPlay);
    char number[16];
    std::snprintf(number, sizeof number, "%u.", index + 1);
    const float adjustX = TileStyle::adjust().x;
    const std::string name = TileStyle::shortened(song.songName, nameWidth * adjustX, kFontSize);
    // The label is wide enough for the number as well: the name alone is shortened.
    engine::Label* title = TileStyle::makeLabel(number + name, (nameWidth + 60) * adjustX, kFontSize,
                                                kFontSize, 0, TileStyle::kText);
    // The width as drawn, after the label's own scaling. A title 200 wide is centred at 162, which
    // puts its left edge at 62, and the play button is centred at 62 + 200 + 28 = 290.
    const float titleWidth = title->getContentSize().width * title->getScaleX();
    title->setPosition(kNameLeft + titleWidth / 2, middle);
    row->addChild(title);
    engine::Menu* menu = engine::Menu::create();
    menu->setPosition(0, 0);
    menu->setTouchPriority(kMenuPriority);
    if (add) {
        add->setPosition(kAddButtonX, middle);
        menu->addChild(add);
    }
    if (play) {
        play->setPosition(kNameLeft + titleWidth + kPlayGap, middle);
        menu->addChild(play);
    }
    row->addChild(menu);
    if (engine::Sprite* divider = engine::Sprite::create("line02.png")) {
        divider->setAnchorPoint(engine::Point(0, 0));
        divider->setPosition(0, bottom);
        // The divider's picture is stretched from its own width to that of the row.
        divider->setScaleX(rowWidth / divider->getContentSize().width);
        row->addChild(divider);
    }
}

int rowOf(engine::Ref* sender, const std::vector<AlbumSongData>& songs) {
    auto* item = dynamic_cast<engine::MenuItem*>(sender);
    // The index only means something for the list the rows were drawn from, so the caller has to
    // pass that same list.
    if (!item || item->getTag() < 0 || static_cast<size_t>(item->getTag()) >= songs.size()) {
        return -1;
    }
    return item->getTag();
}

bool playFrom(const std::vector<AlbumSongData>& songs, size_t index) {
    // Checked before anything is queued, so a wrong index leaves the now-playing list untouched.
    if (index >= songs.size()) {
        return false;
    }
    std::vector<NowPlayingListData> entries;
    entries.reserve(songs.size());
    for (const AlbumSongData& song : songs) {
        entries.push_back(PlayActions::entryForSong(song));
    }
    // The songs have to be in the now-playing list before findExistID can look up the chosen one
    // by its product code.
    PlayActions::putAtHead(entries);
    return PlayActions::playNowPlayingEntry(
        DataManager::GetSingleton()->findExistID(songs[index].productCode));
}

std::string productListOf(const std::vector<AlbumSongData>& songs) {
    std::string products;
    for (const AlbumSongData& song : songs) {
        // The separator depends on the text built so far, so the first code stands bare and an
        // empty list gives an empty string.
        products += products.empty() ? song.productCode : "&products=" + song.productCode;
    }
    return products;
}

void addOne(const AlbumSongData& song) {
    // The album's name is offered as the name of a new playlist, while the song's name begins the
    // result text.
    AddToSongListScene::openFor(
        {song.albumName, song.productCode, song.songName, FUtils::String::AnsiToUtf8(Texts::kAddSongTitle)},
        signInBox());
}

void addAll(const std::vector<AlbumSongData>& songs, const char* titleBig5) {
    if (songs.empty()) {
        // A guest learns that playlists need an account even before anything is listed.
        if (DataManager::GetSingleton()->getAnonymous()) {
            // The empty request is never stored, because openFor returns before writing to the
            // session when the user is anonymous.
            AddToSongListScene::openFor({}, signInBox());
        }
        return;
    }
    // The first song's album stands for the whole list, both as the suggested playlist name and as
    // the start of the result text.
    const std::string& albumName = songs.front().albumName;
    AddToSongListScene::openFor(
        {albumName, productListOf(songs), albumName, FUtils::String::AnsiToUtf8(titleBig5)}, signInBox());
}

}  // namespace AlbumSongRows
