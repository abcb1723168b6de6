#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "PlayerFixture.h"
#include "session/CatalogueRecords.h"
#include "session/UserInfo.h"

// The player with the recording host, which answers nothing by itself: songs of the service are
// put into the now-playing list as a screen puts them, and the host's reports are handed to the
// player as the host's entry points hand them.
class PlayerListFixture : public PlayerFixture {
protected:
    // `count` songs in the list, kept in `songs`; the first is current and handed to the host.
    void startList(size_t count = 3) {
        songs = serviceSongs(count);
        ASSERT_EQ(songs.size(), count);
        for (auto song = songs.rbegin(); song != songs.rend(); ++song) {
            session().addDataToMAPPlayingList(song->productCode, true);
            session().addDataToNowPlayingList(*song);
        }
        session().setNowPlayingSongID(0);
        UserInfo::GetSingleton()->setMediaPlayerDataSource(songs[0].href, true);
        tick();
    }
    void hostReports(int state, int value = 0) { player->mediaPlayerPreparedDone(state, value); }

    std::vector<NowPlayingListData> songs;
};
