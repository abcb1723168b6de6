#include "FullPlayerFixture.h"

#include "engine/scene/LayerMultiplex.h"
#include "engine/ui/Label.h"
#include "engine/ui/TableView.h"
#include "framework/widgets/MenuSwitch.h"
#include "screens/common/AnswerFields.h"
#include "screens/common/PlayActions.h"
#include "support/DesktopTextShortener.h"
#include "support/PushedScene.h"

namespace {

constexpr unsigned kMainContentCount = 9;
// Used both in SetUp() and on re-entry, so the player comes back at the depth it had before.
constexpr int kMainPlayerZOrder = 10;
// markedRow() finds the current row by this exact colour; if the table's accent colour changes,
// this must follow or no row counts as marked.
const engine::Color3B kMarkColor(0xFF, 0x5A, 0x6E);

// What the main scene does on entering the stage: it takes the player node from the session
// store back into itself and shows it small.
class MainSceneStandIn : public engine::Layer {
public:
    const char* typeName() const override { return "MainSceneStandIn"; }
    // SetUp() adds this layer before buildPlayer() runs, so there may be no player yet. The parent
    // check leaves a player that is already here untouched.
    void onEnter() override {
        engine::Layer::onEnter();
        PlayerUIInfo* player = DataManager::GetSingleton()->getPlayerUIInfo();
        if (player && player->getParent() != this) {
            // The fixture's own reference keeps the node alive while it has no parent.
            player->removeFromParentAndCleanup(false);
            addChild(player, kMainPlayerZOrder);
            player->setType(PlayerUIInfo::kSmallLook);
        }
    }
};

}  // namespace

void FullPlayerFixture::SetUp() {
    PlayerFixture::SetUp();
    // Song names are shortened by the desktop host's text shortener, as in the client.
    screentest::answerEllipsisWithDesktopShortener();
    session().m_bIsLogin = true;  // as after the opening scene: the player keeps playing when it moves
    mainContent = addMainContent(engine::Layer::create(), 0, kMainContentCount);
    mainScene = engine::create<MainSceneStandIn>(&MainSceneStandIn::init);
    scene()->addChild(mainScene.get(), 5);
    buildPlayer();
    player->removeFromParentAndCleanup(false);
    mainScene->addChild(player.get(), kMainPlayerZOrder);
    runFrames(1);
}

void FullPlayerFixture::TearDown() {
    // Back to the main scene, so that the full player gives the player node back and goes.
    while (fullPlayer()) {
        // The pop is carried out in the frames of changeScene(); without them the loop would test
        // the same running scene again.
        director()->popScene();
        changeScene();
    }
    mainScene = nullptr;
    mainContent = nullptr;
    PlayerFixture::TearDown();
}

std::string FullPlayerFixture::hotAlbumId(unsigned albumIndex) {
    const Json::Value albums = call([&](const ApiTaskHandler& handler) {
        ApiMusicTaskHelper::GetSingleton()->doGetHotAlbum(nullptr, handler, session().getChannelServiceId(),
                                                          session().getDeviceId(), "100");
    });
    const std::vector<Json::Value> hot = AnswerFields::objectsOf(albums, "getHotAlbum");
    EXPECT_LT(albumIndex, hot.size());
    // A bad index is recorded as a failure but yields an empty id, so nothing is read past the end
    // of the answer.
    return albumIndex < hot.size() ? AnswerFields::stringOf(hot[albumIndex], "AlbumId") : std::string();
}

std::vector<NowPlayingListData> FullPlayerFixture::albumSongs(unsigned albumIndex) {
    const std::string albumId = hotAlbumId(albumIndex);
    const Json::Value answer = call([&](const ApiTaskHandler& handler) {
        ApiMusicTaskHelper::GetSingleton()->doGetAlbumSong(
            nullptr, handler, albumId, "", session().getChannelServiceId(), session().getChannelUserId(),
            session().getDeviceId());
    });
    std::vector<NowPlayingListData> songs;
    for (const Json::Value& item : AnswerFields::objectsOf(answer, "getAlbumSong")) {
        songs.push_back(PlayActions::entryForSong(AnswerFields::albumSongOf(item)));
    }
    return songs;
}

void FullPlayerFixture::playSongs(const std::vector<NowPlayingListData>& songs) {
    // A failed ASSERT leaves only this helper, not the test that called it.
    ASSERT_TRUE(PlayActions::playAll(songs));
    runFrames(1);
}

FullPlayerLayer* FullPlayerFixture::openFullPlayer() {
    tap(centreOf("playerResize"));
    changeScene();
    return fullPlayer();
}

FullPlayerLayer* FullPlayerFixture::fullPlayer() const {
    return screentest::layerOfPushedScene<FullPlayerLayer>(scene());
}

std::vector<engine::Label*> FullPlayerFixture::rowLabels() const {
    std::vector<engine::Label*> labels;
    FullPlayerLayer* screen = fullPlayer();
    if (!screen) {
        return labels;
    }
    const unsigned rows = screen->numberOfCellsInTableView(screen->songTable());
    for (unsigned row = 0; row < rows; ++row) {
        engine::TableViewCell* cell = screen->songTable()->cellAtIndex(row);
        if (!cell) {
            // Stopping at the first row without a cell keeps each index equal to its row number,
            // given one label directly in each cell: if row 3 has no cell, the result holds rows 0
            // to 2.
            break;
        }
        for (engine::Node* child : cell->getChildren()) {
            if (auto* label = dynamic_cast<engine::Label*>(child)) {
                labels.push_back(label);
            }
        }
    }
    return labels;
}

int FullPlayerFixture::markedRow() const {
    const std::vector<engine::Label*> labels = rowLabels();
    int marked = -1;
    for (size_t row = 0; row < labels.size(); ++row) {
        const engine::Color3B colour = labels[row]->getColor();
        if (colour.r == kMarkColor.r && colour.g == kMarkColor.g && colour.b == kMarkColor.b) {
            // A second marked row fails the test and the later one is returned: with rows 2 and 5
            // marked, the result is 5.
            EXPECT_EQ(marked, -1) << "one row is marked";
            marked = static_cast<int>(row);
        }
    }
    return marked;
}

void FullPlayerFixture::chooseView(int view) {
    FullPlayerLayer* screen = fullPlayer();
    ASSERT_NE(screen, nullptr);
    for (engine::Node* item : screen->viewMenu()->getChildren()) {
        // Menu items carry their view's number as tag, so their order in the menu does not matter
        // here.
        if (item->getTag() == view) {
            tapNode(item);
            return;
        }
    }
    ADD_FAILURE() << "no item for view " << view;
}
