/*
 * Builds the world a screen test runs in, takes it apart again, and carries the steps such tests
 * share. Requests go out through the API helpers with an ApiReply as receiver, and stepUntil turns
 * the engine until the reply has arrived. Signing in stores the service, device and user ids in
 * m_session. The playlist and album queries take their ids from there, so a test signs in before
 * it uses them.
 */
#include "support/ScreenFixture.h"

#include <chrono>
#include <thread>

#include "CatalogueService.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/LayerMultiplex.h"
#include "engine/ui/EditBox.h"
#include "engine/ui/Label.h"
#include "engine/ui/MenuItemSprite.h"
#include "framework/FHttpClient.h"
#include "framework/FUtils.h"
#include "framework/widgets/CustomPopUpBox.h"
#include "host/FDeviceInfo.h"
#include "http/FaultSwitches.h"
#include "support/ClientState.h"
#include "texts/Texts.h"

namespace {

// Engine time handed to each step of stepUntil. It is not tied to the wall clock: steps lie little
// more than the 1 ms sleep apart, while five of them move the engine on by 1.0.
constexpr float kPumpInterval = 0.2f;

}  // namespace

ScreenFixture::ScreenFixture() = default;
ScreenFixture::~ScreenFixture() = default;

void ScreenFixture::SetUp() {
    // The layouts and pictures the programs use, found the way the application finds them.
    screentest::resetClientState(m_writable.path().string(), {"LM", "public"}, "CantoraScreenTest/1.0");
    StageFixture::SetUp();
    // The sink holds a pointer to this fixture and appends to m_log, the lines that logContains
    // searches.
    engine::setLogSink([this](const std::string& line) { m_log.push_back(line); });
    m_service = std::make_unique<service::testing::ProxiedService>(m_serviceRateLimit);
    screentest::defineNeutralHostMethods(m_host);
    m_session.Initialize();
}

void ScreenFixture::TearDown() {
    // The client's transfers are ended first, while the stage, the session and the service they
    // work with still exist. The service goes only after the session is finalized.
    FHttpClient::getInstance()->lazyFinalize();
    StageFixture::TearDown();
    m_session.Finalize();
    m_service.reset();
    screentest::clearClientState();
}

// Guests sign in with empty account fields. A failed ASSERT leaves only this method, so the
// calling test carries on without an identity unless it checks for the failure itself.
void ScreenFixture::signInAsGuest() {
    auto reply = engine::RefPtr<ApiReply>::adopt(new ApiReply());
    m_auth.doLogin(nullptr, ApiTaskHandler(reply.get(), &ApiReply::onDone), "cantora", "", "", "", "",
                   FDeviceInfo::g_strUserAgent, "imei-screen-test");
    ASSERT_TRUE(stepUntil([&] { return reply->arrived; }));
    ASSERT_EQ(reply->outcome, API_STATE_SUCCESS);
    const Json::Value& response = reply->json["response"];
    ASSERT_EQ(response["status"]["resultcode"].asString(), "0000000");
    // csid and deviceid are read as numbers and kept as strings, so 12 becomes "12"; cuid is read
    // as a string already.
    m_session.setChannelServiceId(std::to_string(response["service"]["csid"].asInt()));
    m_session.setDeviceId(std::to_string(response["device"]["deviceid"].asInt()));
    m_session.setDeviceCode(response["device"]["devicecode"].asString());
    m_session.setChannelUserId(response["user"]["cuid"].asString());
}

// Unlike the guest sign-in this marks the session as not anonymous, and it leaves the device code
// as it was.
void ScreenFixture::signInAsDemoUser() {
    Json::Value answer = call([&](const ApiTaskHandler& handler) {
        m_auth.doLogin(nullptr, handler, "cantora", "demo@cantora.test", "demo1234", "", "",
                       FDeviceInfo::g_strUserAgent, "imei-screen-test");
    });
    // This is a reference into answer, which therefore has to live until the last field is read.
    const Json::Value& response = answer["response"];
    ASSERT_EQ(response["status"]["resultcode"].asString(), "0000000");
    m_session.setChannelServiceId(std::to_string(response["service"]["csid"].asInt()));
    m_session.setDeviceId(std::to_string(response["device"]["deviceid"].asInt()));
    m_session.setChannelUserId(response["user"]["cuid"].asString());
    m_session.setAnonymous(false);
}

std::vector<Playlist> ScreenFixture::servicePlaylists() {
    Json::Value answer = call([&](const ApiTaskHandler& handler) {
        m_music.doGetMultiPlayList(nullptr, handler, m_session.getChannelServiceId(),
                                   m_session.getChannelUserId());
    });
    std::vector<Playlist> lists;
    // The order is the service's own. An answer without the array gives an empty result, not a
    // failure.
    for (const Json::Value& list : answer["getMyMultiPlayList"]) {
        lists.push_back({list["PlayListId"].asString(), list["ListName"].asString()});
    }
    return lists;
}

std::vector<std::string> ScreenFixture::serviceSongsOf(const std::string& playlistId) {
    Json::Value answer = call([&](const ApiTaskHandler& handler) {
        m_music.doGetMyPlayList(nullptr, handler, m_session.getChannelServiceId(),
                                m_session.getChannelUserId(), m_session.getDeviceId(), playlistId, "ap");
    });
    std::vector<std::string> codes;
    for (const Json::Value& song : answer["getMyPlayList"]) {
        codes.push_back(song["ProductCode"].asString());
    }
    return codes;
}

// Albums are fetched one at a time, and only as far as needed. With count 5 and albums of 3 and 4
// songs, the second gives two codes and its third song ends the search. Fewer than count come back
// when the albums run out, and a song on two albums is listed twice.
std::vector<std::string> ScreenFixture::songsOfHotAlbums(size_t count) {
    std::vector<std::string> codes;
    Json::Value albums = call([&](const ApiTaskHandler& handler) {
        m_music.doGetHotAlbum(nullptr, handler, m_session.getChannelServiceId(), m_session.getDeviceId(),
                              "100");
    });
    for (const Json::Value& album : albums["getHotAlbum"]) {
        Json::Value songs = call([&](const ApiTaskHandler& handler) {
            m_music.doGetAlbumSong(nullptr, handler, album["AlbumId"].asString(), "",
                                   m_session.getChannelServiceId(), m_session.getChannelUserId(),
                                   m_session.getDeviceId());
        });
        for (const Json::Value& song : songs["getAlbumSong"]) {
            if (codes.size() == count) {
                return codes;
            }
            codes.push_back(song["ProductCode"].asString());
        }
    }
    return codes;
}

void ScreenFixture::setServiceFault(const std::string& name, const std::string& value) {
    // A pair the service does not accept fails here with its name and value, instead of letting
    // the test run on without the fault.
    ASSERT_TRUE(catalogueService().faults().apply(name, value)) << name << "=" << value;
}

bool ScreenFixture::stepUntil(const std::function<bool()>& done, double wallSeconds) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(wallSeconds);
    while (std::chrono::steady_clock::now() < deadline) {
        // The step comes before the check, so a condition that already holds still costs one step.
        director()->step(kPumpInterval);
        if (done()) {
            return true;
        }
        // The pause leaves processor time for the threads that answer the requests.
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
}

bool ScreenFixture::logContains(const std::string& text) const {
    return screentest::anyLineContains(m_log, text);
}

engine::RefPtr<engine::LayerMultiplex> ScreenFixture::addMainContent(engine::Layer* screen, unsigned index,
                                                                     unsigned count) {
    std::vector<engine::Layer*> layers;
    for (unsigned content = 0; content < count; ++content) {
        // An index of count or more would leave the screen out of the multiplexer altogether.
        layers.push_back(content == index ? screen : engine::Layer::create());
    }
    engine::RefPtr<engine::LayerMultiplex> multiplex(engine::LayerMultiplex::create(layers));
    scene()->addChild(multiplex.get(), 4);
    // The session gets only a weak reference; the scene and the returned pointer are what keep the
    // multiplexer alive.
    m_session.setMainContent(engine::WeakRef<engine::LayerMultiplex>(multiplex.get()));
    return multiplex;
}

engine::RefPtr<CustomPopUpBox> ScreenFixture::addSignInBox(engine::Node* scene) {
    auto* okItem = engine::MenuItemSprite::create(
        engine::LayerColor::create(engine::Color4B(255, 90, 110, 255), 232, 80),
        engine::LayerColor::create(engine::Color4B(217, 67, 79, 255), 232, 80));
    engine::RefPtr<CustomPopUpBox> box(CustomPopUpBox::createOKBox(
        engine::Color4B(0, 0, 0, 200), engine::LayerColor::create(engine::Color4B(38, 46, 63, 255), 580, 300),
        engine::Label::create(FUtils::String::AnsiToUtf8(Texts::kSignInRequired), "Helvetica", 30), okItem,
        engine::Label::create(FUtils::String::AnsiToUtf8(Texts::kOk), "Helvetica", 26)));
    // ASSERT cannot be used in a function that returns a value, so a null box is reported here,
    // skipped below and returned to the caller.
    EXPECT_NE(box, nullptr);
    if (box) {
        box->setVisible(false);
        scene->addChild(box.get(), 151);
        m_session.setSampleBox(box.get());
    }
    return box;
}

// A node of 232 x 80 has its middle at (116, 40) in its own space; the conversion then applies the
// placing of the node and its ancestors.
engine::Point ScreenFixture::centreOf(const engine::Node* node) {
    const engine::Size& size = node->getContentSize();
    return node->convertToWorldSpace(engine::Point(size.width / 2, size.height / 2));
}

void ScreenFixture::tapNode(const engine::Node* node) {
    ASSERT_NE(node, nullptr);
    tap(centreOf(node));
    runFrames(1);
}

void ScreenFixture::typeIntoActiveBox(const std::string& typed) {
    engine::EditBox* box = engine::EditBox::activeEditBox();
    ASSERT_NE(box, nullptr);
    // The old text is deleted piece by piece until the box is empty, so that only the typed text
    // remains when return is pressed.
    while (!box->getText().empty()) {
        box->deleteBackward();
    }
    box->insertText(typed);
    box->returnPressed();
}
