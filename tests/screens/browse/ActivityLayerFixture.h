#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/Label.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItem.h"
#include "engine/ui/MenuItemToggle.h"
#include "engine/ui/TableViewCell.h"
#include "screens/browse/ActivityLayer.h"
#include "screens/tiles/DownloadPic.h"
#include "screens/tiles/MoveLineBar.h"
#include "support/ContentLayerFixture.h"
#include "texts/Texts.h"

// The events screen as the main scene hosts it, with the session's event list filled from the
// demo service's answer the way the main scene fills it.
class ActivityScreenFixture : public ContentLayerFixture<ActivityLayer, CONTENT_ACTIVITY> {
protected:
    void loadEvents() {
        loadPromoEvents();
        ASSERT_GT(session().getSizeofPromoEventList(), 3u);
    }

    void openScreen(int bannerIndex = 0) {
        session().setBannerID(bannerIndex);
        buildContent();
        showScreen();
    }

    // The first event of the list that passes `test`, or -1.
    template <class Test>
    int findEvent(Test test) {
        for (size_t index = 0; index < session().getSizeofPromoEventList(); ++index) {
            if (test(session().getPromoEventListByIndex(index))) {
                return static_cast<int>(index);
            }
        }
        return -1;
    }

    void showSongs() {
        tapNode(m_screen->switchButton());
        runFrames(30);  // the 0.25 s slide
    }

    // The play (or add) button of a song row, or null.
    engine::MenuItem* rowButton(unsigned row, bool play) const {
        engine::TableViewCell* cell = m_screen->songList()->table()->cellAtIndex(row);
        if (!cell) {
            return nullptr;
        }
        for (engine::Node* child : cell->getChildren()) {
            if (auto* menu = dynamic_cast<engine::Menu*>(child)) {
                auto items = menu->getChildren();
                if (items.empty()) {
                    return nullptr;
                }
                // The play button comes last; the add button, when there is one, first.
                engine::Node* item = play ? items.back() : (items.size() > 1 ? items.front() : nullptr);
                return dynamic_cast<engine::MenuItem*>(item);
            }
        }
        return nullptr;
    }
    static bool hasFrame(engine::TableViewCell* cell) {
        for (engine::Node* child : cell->getChildren()) {
            if (dynamic_cast<engine::Sprite*>(child) && !dynamic_cast<DownloadPic*>(child)) {
                return true;
            }
        }
        return false;
    }
    std::vector<std::string> detailTexts() const {
        std::vector<std::string> texts;
        for (engine::Node* child : m_screen->details()->getContainer()->getChildren()) {
            if (auto* label = dynamic_cast<engine::Label*>(child)) {
                texts.push_back(label->getString());
            }
        }
        return texts;
    }

    static std::vector<std::string> audioCodesOf(const PromoEventData& event) {
        std::vector<std::string> codes;
        for (const EventContent& content : event.contents) {
            if (content.mediaType == "audio") {
                codes.push_back(content.productCode);
            }
        }
        return codes;
    }
};
