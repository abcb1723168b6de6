/*
 * Shows a singer's and an album's description on one page, each under a heading. A load sends two
 * requests whose answers may arrive in either order; each accepted answer fills its own label,
 * then the page is laid out again and fitted. Only the album answer marks the view as loaded and
 * uses up the shared drop count, and m_loadDropped carries its drop over to a singer answer that
 * comes later.
 */
#include "screens/player/IntroductionLayer.h"

#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Label.h"
#include "framework/ApiMusicTaskHelper.h"
#include "framework/FUtils.h"
#include "screens/common/AnswerFields.h"
#include "screens/player/ContentScroll.h"
#include "screens/player/FullPlayerShared.h"
#include "screens/tiles/TileStyle.h"
#include "session/DataManager.h"
#include "texts/Texts.h"

namespace {

engine::Label* headingLabel(const char* big5) {
    const engine::Point adjust = TileStyle::adjust();
    engine::Label* label = engine::Label::create(FUtils::String::AnsiToUtf8(big5), TileStyle::kFont,
                                                 IntroductionLayer::kFontSize);
    label->setColor(TileStyle::kText);
    label->setScaleX(adjust.x);
    label->setScaleY(adjust.y);
    // Anchored at the top left, so the y values set in layOut() are top edges.
    label->setAnchorPoint(engine::Point(0, 1));
    return label;
}

engine::Label* descriptionLabel() {
    const engine::Point adjust = TileStyle::adjust();
    // The width is adjusted through the wrapping box instead of a horizontal scale; the height of
    // 0 lets the label grow with its text.
    engine::Label* label = engine::Label::create("", TileStyle::kFont, IntroductionLayer::kFontSize,
                                                 engine::Size(IntroductionLayer::kTextWidth * adjust.x, 0),
                                                 engine::TextHAlignment::Left);
    label->setColor(TileStyle::kSecondaryText);
    label->setScaleY(adjust.y);
    label->setAnchorPoint(engine::Point(0, 1));
    return label;
}

// A label's height on the page.
float heightOf(const engine::Label* label) {
    // The content size does not include the label's own scale, so stacking by it alone would leave
    // gaps or overlaps whenever the vertical scale is not 1.
    return label->getContentSize().height * label->getScaleY();
}

}  // namespace

IntroductionLayer* IntroductionLayer::create() {
    return engine::create<IntroductionLayer>(&IntroductionLayer::init);
}

bool IntroductionLayer::init() {
    if (!engine::LayerColor::initWithColor(engine::Color4B(0, 0, 0, 0), kWidth, 0)) {
        return false;
    }
    // The page's own opacity setter passes the value on to its labels; the page stays clear.
    engine::LayerColor::setOpacity(0);
    m_singerHeading = headingLabel(Texts::kSingerIntroduction);
    m_singerDescription = descriptionLabel();
    m_albumHeading = headingLabel(Texts::kAlbumIntroduction);
    m_albumDescription = descriptionLabel();
    for (engine::Label* label : {m_singerHeading, m_singerDescription, m_albumHeading, m_albumDescription}) {
        addChild(label);
    }
    const RequestGate::FailureHandler showFailure(this, &IntroductionLayer::messagePopUpBox);
    m_singerRequest.setFailureHandler(showFailure);
    m_albumRequest.setFailureHandler(showFailure);
    layOut();
    return true;
}

void IntroductionLayer::loadData(const std::string& singerId, const std::string& albumId,
                                 const std::string& albumCode) {
    FullPlayerShared::showLoading(true);
    // Cleared for each load, otherwise a drop in an earlier load would also discard this load's
    // singer answer.
    m_loadDropped = false;
    DataManager* session = DataManager::GetSingleton();
    ApiMusicTaskHelper* music = ApiMusicTaskHelper::GetSingleton();
    engine::Ref* owner = engine::Director::getInstance()->getRunningScene();
    music->doGetSingerAlbum(owner, m_singerRequest.open(this, &IntroductionLayer::onGetSingerAlbumDone),
                            session->getChannelServiceId(), singerId, "");
    music->doGetAlbumInfo(owner, m_albumRequest.open(this, &IntroductionLayer::onGetAlbumInfoDone),
                          session->getChannelServiceId(), session->getDeviceId(), albumId, albumCode);
}

// With a count of 1 and this answer first, it is dropped and the count stays 1 for the album
// answer. With the album answer first, the count is already 0 here and only m_loadDropped tells
// that the load was dropped. A dropped answer leaves the label's text and the layout as they were.
void IntroductionLayer::onGetSingerAlbumDone(API_STATE_TOKEN_DEF outcome, const Json::Value& json,
                                             const std::string&) {
    // The album answer of the same load uses the count up; when it came first and did, this
    // answer goes with it.
    if (m_loadDropped || FullPlayerShared::dropsAnswer(false)) {
        m_singerRequest.abandon();
        return;
    }
    // A failed request blanks the text, so the description of the previous singer does not stay on
    // the page.
    m_singerDescription->setString(m_singerRequest.close(outcome) ? AnswerFields::stringOf(json, "SingerDesp")
                                                                  : std::string());
    loadDataDone();
}

void IntroductionLayer::onGetAlbumInfoDone(API_STATE_TOKEN_DEF outcome, const Json::Value& json,
                                           const std::string&) {
    if (FullPlayerShared::dropsAnswer()) {
        m_albumRequest.abandon();
        m_loadDropped = true;
        return;
    }
    std::string description;
    if (m_albumRequest.close(outcome)) {
        const Json::Value& albums = AnswerFields::arrayOf(json, "getAlbumInfo");
        if (!albums.empty()) {
            description = AnswerFields::stringOf(albums[0], "AlbumDesp");
        }
        // Set even when the album list is empty, which counts as loaded with a blank description.
        // A failed request leaves the flag as it was.
        FullPlayerShared::m_bLoadData[FullPlayerShared::kIntroduction] = true;
    }
    m_albumDescription->setString(description);
    loadDataDone();
}

// Runs once for each accepted answer, failed ones included. The layout comes first because it sets
// the content size from the new text, and the fit has to follow that.
void IntroductionLayer::loadDataDone() {
    layOut();
    ContentScroll::fitToPage(this);
    FullPlayerShared::showLoading(false);
}

// Stacks the four labels downwards from the top, with y growing upwards. For heights 20, 100, 20
// and 60 and a gap of 10, the page is 210 high: the singer heading is at 210, its text at 190, the
// album heading at 80 and its text at 60, ending exactly at 0.
void IntroductionLayer::layOut() {
    const float singerHeading = heightOf(m_singerHeading);
    const float singerText = heightOf(m_singerDescription);
    const float albumHeading = heightOf(m_albumHeading);
    const float height =
        singerHeading + singerText + albumHeading + heightOf(m_albumDescription) + kSectionGap;
    setContentSize(engine::Size(kWidth, height));
    m_singerHeading->setPosition(0, height);
    m_singerDescription->setPosition(0, height - singerHeading);
    const float albumTop = height - singerHeading - singerText - kSectionGap;
    m_albumHeading->setPosition(0, albumTop);
    m_albumDescription->setPosition(0, albumTop - albumHeading);
}

// Does not call the base setter, which would make the black background visible along with the
// labels.
void IntroductionLayer::setOpacity(uint8_t opacity) {
    // The colour layer's own set-up sets the opacity before the labels exist.
    for (engine::Label* label : {m_singerHeading, m_singerDescription, m_albumHeading, m_albumDescription}) {
        if (label) {
            label->setOpacity(opacity);
        }
    }
}

void IntroductionLayer::messagePopUpBox(const std::string& text) {
    m_popUp.show(this, text, engine::Handler<engine::Ref*>(this, &IntroductionLayer::closePopUpBox));
}

void IntroductionLayer::closePopUpBox(engine::Ref*) {
    m_popUp.close();
}
