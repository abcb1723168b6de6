#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "VideoScreenFixture.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Label.h"
#include "engine/ui/TextMeasure.h"

namespace {

std::string screenshotDirectory() {
    const std::string directory = std::string(CANTORA_BINARY_DIR) + "/screenshots/video/";
    std::filesystem::create_directories(directory);
    return directory;
}

void collectShownLabels(engine::Node* node, std::vector<engine::Label*>& labels) {
    if (!node->isVisible()) {
        return;
    }
    if (auto* label = dynamic_cast<engine::Label*>(node)) {
        labels.push_back(label);
    }
    for (engine::Node* child : node->getChildren()) {
        collectShownLabels(child, labels);
    }
}

// The screen in its three looks, drawn at the design size for a person to look at; every shown
// label holds its text on one line without cutting it.
class VideoScreenshotTest : public VideoScreenFixture {
protected:
    bool everyPictureShown() const {
        for (const auto& tile : m_screen->tiles()) {
            if (tile->getPicture()->getShownFile().empty()) {
                return false;
            }
        }
        return true;
    }
    void expectTextFits() {
        std::vector<engine::Label*> labels;
        collectShownLabels(m_screen.get(), labels);
        for (engine::Label* label : labels) {
            const float width =
                engine::TextMeasure::widthOf(label->getString(), label->getFontName(), label->getFontSize());
            EXPECT_LE(width, label->getContentSize().width + 0.5f) << label->getString();
        }
    }
    void save(const std::string& name) {
        ASSERT_TRUE(stepUntil([&] { return everyPictureShown(); }, 60));
        runFrames(2);
        expectTextFits();
        engine::Renderer frame(640, 960);
        scene()->renderFrame(frame, engine::Size(640, 960));
        ASSERT_TRUE(frame.savePng(screenshotDirectory() + name));
    }
};

TEST_F(VideoScreenshotTest, MusicVideosConcertsAndAnOpenConcertRender) {
    openScreenWithWall();
    save("music-videos.png");
    chooseCategory(VideoLayer::kConcerts);
    save("concerts.png");
    const int index = visibleConcertWithSections();
    ASSERT_GE(index, 0);
    openConcert(index);
    save("open-concert.png");
    EXPECT_TRUE(std::filesystem::exists(screenshotDirectory() + "open-concert.png"));
}

}  // namespace
