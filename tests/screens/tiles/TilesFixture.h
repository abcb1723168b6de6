#pragma once

#include <algorithm>
#include <functional>
#include <string>

#include "engine/base/RefPtr.h"
#include "engine/platform/FileUtils.h"
#include "framework/FHttpClient.h"
#include "screens/tiles/DownloadPic.h"
#include "support/ScreenFixture.h"

// Tiles against the demo service: a guest session, the download counter checked at both ends,
// and the number of picture transfers in flight sampled after every step.
class TilesFixture : public ScreenFixture {
protected:
    void SetUp() override {
        ScreenFixture::SetUp();
        signInAsGuest();
        ASSERT_EQ(DownloadPic::m_iNowDownloadPicCount, 0) << "an earlier test left a download slot taken";
    }

    void TearDown() override {
        session().clearDownloadQueue();
        ScreenFixture::TearDown();
        EXPECT_EQ(DownloadPic::m_iNowDownloadPicCount, 0) << "a download slot was never given back";
        DownloadPic::m_iNowDownloadPicCount = 0;
    }

    // An address the client's compiled-in host reaches (the service answers it through the proxy).
    static std::string pictureAddress(const std::string& kind, const std::string& name) {
        return std::string("http://") + CANTORA_SERVICE_HOST + "/img/" + kind + "/" + name;
    }
    static std::string coverAddress(const std::string& code) {
        return pictureAddress("album", code + "_212x212.png");
    }
    static std::string writable() { return engine::FileUtils::getInstance()->getWritablePath(); }

    static engine::RefPtr<DownloadPic> imagePicture(const std::string& address,
                                                    int kind = DownloadPic::kImage) {
        return engine::RefPtr<DownloadPic>(engine::create<DownloadPic>(
            &DownloadPic::initImage, kind, address, engine::Size(212, 212), "cd-pic09.png", ""));
    }
    static engine::RefPtr<DownloadPic> albumPicture(const std::string& albumId) {
        return engine::RefPtr<DownloadPic>(engine::create<DownloadPic>(
            &DownloadPic::initWithAlbum, albumId, "", engine::Size(212, 212), "cd-pic09.png"));
    }

    // Requests started and not yet delivered: running at libcurl or waiting for the pump.
    static size_t transfersInFlight() {
        FHttpClient* client = FHttpClient::getInstance();
        return client->getRunningRequestCount() + client->getWaitingResponseCount();
    }

    // Steps until `done`, noting the most transfers in flight after any step. The pump delivers
    // one answer per step and starts the next downloads in the same step, so the figure after a
    // step is the most that step had.
    bool stepWatching(const std::function<bool()>& done, double wallSeconds = 20) {
        return stepUntil(
            [&] {
                m_mostInFlight = std::max(m_mostInFlight, transfersInFlight());
                return done();
            },
            wallSeconds);
    }

    // Every started download has ended and nothing waits in the queue.
    bool downloadsSettled() const {
        return DownloadPic::m_iNowDownloadPicCount == 0 && transfersInFlight() == 0;
    }

    size_t m_mostInFlight = 0;
};
