/*
 * Fills a vertical grid with one singer's music videos and passes the touched one to the video
 * player. loadData sends the request through m_request, and onGetSingerMVListDone turns the answer
 * into m_videos. The grid reads that vector through the data source methods, and each tile carries
 * its index there as its tag, so a changed m_videos has to be followed by showVideos. The opacity
 * is kept in m_opacityValue because cells are built on demand and must take it when they appear.
 */
#include "screens/player/SingerMVs.h"

#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Label.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItemImage.h"
#include "engine/ui/TableViewCell.h"
#include "framework/ApiMusicTaskHelper.h"
#include "framework/FUtils.h"
#include "framework/widgets/MultiColumnTableView.h"
#include "screens/common/AnswerFields.h"
#include "screens/player/ContentScroll.h"
#include "screens/player/FullPlayerShared.h"
#include "screens/tiles/DownloadPic.h"
#include "screens/tiles/TileStyle.h"
#include "session/DataManager.h"
#include "session/UserInfo.h"
#include "texts/Texts.h"

namespace {

// The width of 360 holds two columns of 180-wide cells; the height of 500 shows two and a half
// rows of 200, and the rest is reached by scrolling.
const engine::Size kGridSize(360, 500);
const engine::Point kGridPosition(14, 10);
const engine::Point kEmptyLabelPosition(180, 447);
constexpr int kNameSize = 26;
constexpr const char* kTileFrame = "cd-bg03.png";
constexpr const char* kVideoLimit = "100";

}  // namespace

SingerMVs* SingerMVs::create() {
    return engine::create<SingerMVs>(&SingerMVs::init);
}

bool SingerMVs::init() {
    if (!engine::Layer::init()) {
        return false;
    }
    setTouchEnabled(true);
    m_grid = MultiColumnTableView::create(this, kGridSize);
    if (!m_grid) {
        return false;
    }
    m_grid->setDirection(engine::ScrollViewDirection::Vertical);
    m_grid->setVerticalFillOrder(engine::TableViewFillOrder::TopDown);
    m_grid->setPosition(kGridPosition);
    addChild(m_grid.get());

    const engine::Point adjust = TileStyle::adjust();
    m_emptyLabel =
        engine::Label::create(FUtils::String::AnsiToUtf8(Texts::kNoMusicVideos), TileStyle::kFont, kNameSize);
    m_emptyLabel->setColor(TileStyle::kText);
    m_emptyLabel->setScaleX(adjust.x);
    m_emptyLabel->setScaleY(adjust.y);
    m_emptyLabel->setPosition(kEmptyLabelPosition);
    m_emptyLabel->setVisible(false);
    addChild(m_emptyLabel);

    m_request.setFailureHandler(RequestGate::FailureHandler(this, &SingerMVs::messagePopUpBox));
    return true;
}

void SingerMVs::onEnter() {
    engine::Layer::onEnter();
    // The main scene's content layer paused the picture downloads when the full player came.
    DataManager::GetSingleton()->resumeDownloadQueue();
}

void SingerMVs::loadData(const std::string& singerId) {
    FullPlayerShared::showLoading(true);
    // Without a singer there is nothing to ask for: a request still waiting is given up so that
    // its answer cannot refill the emptied grid, the view counts as loaded, and the loading
    // display switched on above goes off again.
    if (singerId.empty()) {
        m_request.abandon();
        FullPlayerShared::m_bLoadData[FullPlayerShared::kVideos] = true;
        m_videos.clear();
        showVideos();
        m_emptyLabel->setVisible(true);
        FullPlayerShared::showLoading(false);
        return;
    }
    DataManager* session = DataManager::GetSingleton();
    ApiMusicTaskHelper::GetSingleton()->doGetOnlineMV(
        engine::Director::getInstance()->getRunningScene(),
        m_request.open(this, &SingerMVs::onGetSingerMVListDone), session->getChannelServiceId(),
        session->getChannelUserId(), session->getDeviceId(), singerId, "ap", kVideoLimit);
}

void SingerMVs::onGetSingerMVListDone(API_STATE_TOKEN_DEF outcome, const Json::Value& json,
                                      const std::string&) {
    // A dropped answer leaves the list, the loaded flag and the loading display as they are; only
    // the gate is told to stop waiting.
    if (FullPlayerShared::dropsAnswer()) {
        m_request.abandon();
        return;
    }
    // Cleared before the outcome is known, so a failed request leaves an empty grid and not the
    // previous singer's videos. The loaded flag and the empty label change only on success, so a
    // failure is not recorded as a singer without videos.
    m_videos.clear();
    if (m_request.close(outcome)) {
        for (const Json::Value& item : AnswerFields::objectsOf(json, "getOnlineMV")) {
            m_videos.push_back(AnswerFields::musicVideoOf(item));
        }
        m_emptyLabel->setVisible(m_videos.empty());
        FullPlayerShared::m_bLoadData[FullPlayerShared::kVideos] = true;
    }
    showVideos();
    FullPlayerShared::showLoading(false);
}

void SingerMVs::showVideos() {
    m_grid->reloadData();
    ContentScroll::showFromTop(m_grid.get());
}

void SingerMVs::mvCallback(engine::Ref* sender) {
    auto* item = dynamic_cast<engine::MenuItem*>(sender);
    // The tag is the index tableCellAtIndex gave the tile. It is checked against the present list,
    // which may have changed since the tile was built: with 5 videos the tags 0 to 4 pass and 5 is
    // refused.
    if (!item || !FullPlayerShared::touchPermission || item->getTag() < 0 ||
        item->getTag() >= static_cast<int>(m_videos.size())) {
        return;
    }
    m_grid->getContainer()->stopAllActions();
    m_grid->unscheduleAllSelectors();
    UserInfo* player = UserInfo::GetSingleton();
    // The whole list goes over in grid order before the touched video is named by its href below.
    for (const VideoData& video : m_videos) {
        player->sentVideoList(video.image, video.href, video.productName, video.singerName);
    }
    DataManager::GetSingleton()->setVideoStarting();
    player->setMediaPlayerDataSource(m_videos[item->getTag()].href, false);
}

void SingerMVs::setOpacity(uint8_t opacity) {
    // Stored first, because the cells rebuilt below read it in tableCellAtIndex. Indexes without a
    // cell are skipped; their tiles take the value when they are scrolled into view.
    m_opacityValue = opacity;
    const unsigned count = numberOfCellsInTableView(m_grid.get());
    for (unsigned index = 0; index < count; ++index) {
        if (m_grid->cellAtIndex(index)) {
            m_grid->updateCellAtIndex(index);
        }
    }
    m_emptyLabel->setOpacity(opacity);
}

engine::Size SingerMVs::cellSizeForTable(engine::TableView*) {
    return engine::Size(kCellWidth, kCellHeight);
}

unsigned SingerMVs::numberOfCellsInTableView(engine::TableView*) {
    return static_cast<unsigned>(m_videos.size());
}

engine::TableViewCell* SingerMVs::tableCellAtIndex(engine::TableView* table, unsigned idx) {
    engine::TableViewCell* cell = table->dequeueCell();
    // A reused cell still holds the tile and name of another index, so it is emptied before it is
    // filled again.
    if (cell) {
        cell->removeAllChildrenWithCleanup(true);
    } else {
        cell = engine::TableViewCell::create();
    }
    if (idx >= m_videos.size()) {
        return cell;
    }
    const VideoData& video = m_videos[idx];
    const engine::Point adjust = TileStyle::adjust();

    engine::MenuItemImage* tile = engine::MenuItemImage::create(
        kTileFrame, kTileFrame, engine::Handler<engine::Ref*>(this, &SingerMVs::mvCallback));
    if (tile) {
        // The scale is taken from the picture's own size, so the tile comes out 150 wide times the
        // device factor whatever the file measures: a 300-wide picture at factor 1 gets scale 0.5.
        const engine::Size frame = tile->getContentSize();
        tile->setTag(static_cast<int>(idx));
        tile->setScaleX(kTileSide * adjust.x / frame.width);
        tile->setScaleY(kTileSide * adjust.y / frame.height);
        tile->setAnchorPoint(engine::Point(0.5f, 1));
        tile->setPosition(kCellWidth / 2, kCellHeight);
        tile->setOpacity(m_opacityValue);
        DownloadPic* picture = engine::create<DownloadPic>(
            &DownloadPic::initImage, static_cast<int>(DownloadPic::kImage), video.image,
            engine::Size(kPictureSide, kPictureSide), TileStyle::kPlaceholder, "");
        if (picture) {
            // Placed in the tile's unscaled coordinates, since a child inherits its parent's
            // scale. The z order of -1 draws it behind the frame picture.
            picture->setAnchorPoint(engine::Point(0.5f, 0.5f));
            picture->setPosition(frame.width / 2, frame.height / 2);
            picture->setOpacity(m_opacityValue);
            tile->addChild(picture, -1);
        }
        engine::Menu* menu = engine::Menu::createWithItems({tile});
        menu->setPosition(0, 0);
        cell->addChild(menu);
    }

    engine::Label* name =
        engine::Label::create(TileStyle::shortened(video.productName, kTileSide * adjust.x, kNameSize),
                              TileStyle::kFont, kNameSize);
    name->setColor(TileStyle::kText);
    name->setScaleY(adjust.y);
    // Puts the name's upper edge on the tile's lower edge. At factor 1 a label 30 high is centred
    // at 200 - (15 + 150) = 35 and reaches up to 50, where the tile that hangs from 200 ends.
    name->setPosition(kCellWidth / 2,
                      kCellHeight - (name->getContentSize().height / 2 + kTileSide) * adjust.y);
    name->setOpacity(m_opacityValue);
    cell->addChild(name);

    DownloadPic::pumpDownloadQueue();
    return cell;
}

void SingerMVs::messagePopUpBox(const std::string& text) {
    m_popUp.show(this, text, engine::Handler<engine::Ref*>(this, &SingerMVs::closePopUpBox));
}

void SingerMVs::closePopUpBox(engine::Ref*) {
    m_popUp.close();
}
