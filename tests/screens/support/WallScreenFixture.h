#pragma once

#include <gtest/gtest.h>

#include "engine/ui/Menu.h"
#include "engine/ui/MenuItemToggle.h"
#include "screens/tiles/AlbumButton.h"
#include "support/ContentLayerFixture.h"

// A content screen that shows a wall of tiles with a page of categories behind it (the new
// albums, the videos): `Screen` has tiles(), pageToggle(), categoryMenu() and isWaiting().
template <class Screen, ContentLayer kContent>
class WallScreenFixture : public ContentLayerFixture<Screen, kContent> {
protected:
    // A fault of the service and the category whose wall it fails.
    struct CategoryFault {
        const char* name;
        const char* value;
        int category;
    };

    void turnToCategoryPage() {
        if (this->m_screen->pageToggle()->getSelectedIndex() == 0) {
            this->tapNode(this->m_screen->pageToggle());
            this->runFrames(30);
        }
    }

    // Turns to the category page, picks a category and waits for its wall.
    void chooseCategory(int tag) {
        turnToCategoryPage();
        engine::Node* item = this->m_screen->categoryMenu()->getChildByTag(tag);
        ASSERT_NE(item, nullptr) << "no category " << tag;
        this->tapNode(item);
        ASSERT_TRUE(this->stepUntil([&] { return !this->m_screen->isWaiting(); }));
        this->runFrames(30);  // the page turns back to the wall
    }

    // Every tile of the wall shows its picture.
    bool everyTilePictureShown() const {
        for (const auto& tile : this->m_screen->tiles()) {
            if (tile->getPicture()->getShownFile().empty()) {
                return false;
            }
        }
        return true;
    }
};
