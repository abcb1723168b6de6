#pragma once

#include <string>
#include <vector>

#include "engine/base/RefPtr.h"
#include "screens/player/PlayerUIInfo.h"
#include "session/CatalogueRecords.h"
#include "support/PlaybackRecords.h"
#include "support/ScreenFixture.h"

namespace engine {
class Label;
class MenuItem;
class MenuItemToggle;
}  // namespace engine

// The player's world: the screen fixture signed in as a guest, the layout found in the source
// tree's resources (pictures the tree does not hold yet are stood in for by plain ones), and
// the player built on the stage in its small look.
class PlayerFixture : public ScreenFixture {
protected:
    void SetUp() override;
    void TearDown() override;

    // The first `count` songs of the service's first hot album as now-playing entries whose
    // stream addresses reach the service directly.
    std::vector<NowPlayingListData> serviceSongs(size_t count);
    std::string streamUrl(const std::string& productCode);
    // The stream addresses the host was asked to play, in order.
    std::vector<std::string> playedAddresses() { return screentest::playedAddresses(host()); }

    // Builds the player and puts it on the stage.
    void buildPlayer();
    // Steps one player tick (0.1 s of engine time).
    void tick(int ticks = 1);

    template <class T>
    T* node(const char* name) const {
        return dynamic_cast<T*>(player->getNode(name));
    }
    engine::Label* label(const char* name) const;
    engine::MenuItemToggle* toggle(const char* name) const;
    engine::MenuItem* item(const char* name) const;
    // The centre of a layout node, in design coordinates, for a tap.
    engine::Point centreOf(const char* name) const;

    engine::RefPtr<PlayerUIInfo> player;

private:
    void provideMissingPictures();
    std::string m_pictureDirectory;
};
