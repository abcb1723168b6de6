#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/Menu.h"
#include "engine/ui/MenuItem.h"
#include "framework/widgets/myScrollView.h"
#include "screens/browse/VideoLayer.h"
#include "screens/tiles/AlbumButton.h"
#include "support/WallScreenFixture.h"

// The video screen as the main scene hosts it.
class VideoScreenFixture : public WallScreenFixture<VideoLayer, CONTENT_VIDEO> {
protected:
    // Builds and shows the screen and waits for its first wall.
    void openScreenWithWall() {
        buildContent();
        showScreen();
        ASSERT_TRUE(stepUntil([&] { return !m_screen->isWaiting(); }));
        ASSERT_FALSE(m_screen->tiles().empty());
    }

    // The first concert with sections whose tile shows in the view, or -1.
    int visibleConcertWithSections() const {
        const engine::Rect view = m_screen->wallView()->getViewRect();
        for (size_t index = 0; index < m_screen->tiles().size(); ++index) {
            const engine::Point centre = centreOf(m_screen->tiles()[index]->getTileItem());
            if (!m_screen->concertSections()[index].empty() && view.containsPoint(centre) && centre.y > 200) {
                return static_cast<int>(index);
            }
        }
        return -1;
    }

    void openConcert(int index) {
        tapNode(m_screen->tiles()[index]->getTileItem());
        ASSERT_TRUE(runFramesUntil([&] { return m_screen->isConcertOpen(); }));
        runFrames(10);
    }

    // The addresses of the video list handed to the host.
    std::vector<std::string> videoListAddresses() {
        std::vector<std::string> addresses;
        for (const auto& call : host().callsTo("sentVideoList")) {
            addresses.push_back(call.args.at(1).asString());
        }
        return addresses;
    }
};
