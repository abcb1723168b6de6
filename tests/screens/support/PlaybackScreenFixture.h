#pragma once

#include <cstddef>
#include <limits>
#include <string>
#include <vector>

#include "engine/base/RefPtr.h"
#include "support/PlaybackRecords.h"
#include "support/PlayerEventProbe.h"
#include "support/ScreenFixture.h"

// A screen fixture that reads the player's side of playing: a probe stands for the player and
// hears the session's player events; what the host was asked to play and the now-playing list
// are read back.
class PlaybackScreenFixture : public ScreenFixture {
protected:
    void SetUp() override {
        ScreenFixture::SetUp();
        m_player = engine::RefPtr<PlayerEventProbe>::adopt(new PlayerEventProbe());
        session().setPlayerEventHandler(
            DataManager::PlayerEventHandler(m_player.get(), &PlayerEventProbe::onEvent));
    }

    void TearDown() override {
        session().setPlayerEventHandler(DataManager::PlayerEventHandler());
        ScreenFixture::TearDown();
    }

    // The media the host was asked to play (its media player's data source), in order.
    struct Started {
        std::string address;
        bool audio;
    };
    std::vector<Started> started() {
        std::vector<Started> calls;
        for (const auto& call : host().callsTo("setMediaPlayerDataSource")) {
            calls.push_back({call.args.at(0).asString(), call.args.at(1).asBool()});
        }
        return calls;
    }
    std::vector<std::string> playedAddresses() { return screentest::playedAddresses(host()); }

    // The product codes of the now-playing list from its head, `most` of them at the most.
    std::vector<std::string> nowPlayingCodes(size_t most = std::numeric_limits<size_t>::max()) {
        return screentest::nowPlayingHead(session(), most);
    }

    engine::RefPtr<PlayerEventProbe> m_player;
};
