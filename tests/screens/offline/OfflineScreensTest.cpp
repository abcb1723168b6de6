// The client without its service, and the cache within its limit, on the video screen as the
// main scene hosts it: a new start with the service stopped is served the cache's last answers
// and the pictures on disk, with the offline notice; a tour of a catalogue larger than a small
// cache limit leaves the cache's files under it, and the screens go on working.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "CatalogueService.h"
#include "browse/VideoScreenFixture.h"
#include "engine/platform/FileUtils.h"
#include "engine/ui/Label.h"
#include "engine/ui/TextMeasure.h"
#include "framework/TaskDataCache.h"
#include "screens/common/OfflineNotice.h"
#include "support/NodeSearch.h"
#include "support/Screenshots.h"

namespace {

constexpr std::time_t kThreeDays = 3 * 24 * 3600;  // past the catalogue answers' 32 hours, within 14 days

class OfflineScreensTest : public VideoScreenFixture {
protected:
    void TearDown() override {
        TaskDataCache::SetClock(nullptr);
        TaskDataCache::SetSizeLimit(TaskDataCache::kDefaultSizeLimit);
        ApiBaseTaskHelper::s_bShowLog = false;
        VideoScreenFixture::TearDown();
    }

    // The application ends and starts again: the cache's index is written and read back (with
    // the start's clean-up), and the main content is built anew with a new video screen.
    void startAgain() {
        TaskDataCache::flush();
        TaskDataCache::LoadCacheInfo();
        m_content->removeFromParentAndCleanup(true);
        m_mask->removeFromParentAndCleanup(true);
        session().clearDownloadQueue();
        DownloadPic::m_iNowDownloadPicCount = 0;
        buildContent();
        showScreen();
        ASSERT_TRUE(stepUntil([&] { return !m_screen->isWaiting(); }));
    }

    void waitForPictures() {
        ASSERT_TRUE(stepUntil([&] { return everyTilePictureShown(); }, 60));
        ASSERT_TRUE(stepUntil([&] { return DownloadPic::m_iNowDownloadPicCount == 0 && transfersDone(); }));
    }

    // The bytes of the cache's files: its folder (answers, pictures, index) and the pictures
    // kept beside it in the writable path.
    static std::uintmax_t cacheFileBytes() {
        const std::string writable = engine::FileUtils::getInstance()->getWritablePath();
        std::uintmax_t bytes = 0;
        for (const auto& file : std::filesystem::directory_iterator(writable + "data")) {
            bytes += file.is_regular_file() ? file.file_size() : 0;
        }
        for (const auto& file : std::filesystem::directory_iterator(writable)) {
            const std::string extension = file.path().extension().string();
            if (file.is_regular_file() &&
                (extension == ".png" || extension == ".jpg" || extension == ".gif")) {
                bytes += file.file_size();
            }
        }
        return bytes;
    }
};

TEST_F(OfflineScreensTest, ServiceStoppedServesTheLastWallAndItsPicturesWithTheNotice) {
    openScreenWithWall();
    waitForPictures();
    const std::vector<VideoData> wall = m_screen->wallVideos();
    EXPECT_EQ(OfflineNotice::shown(), nullptr);

    const std::time_t later = TaskDataCache::Now() + kThreeDays;
    TaskDataCache::SetClock([later] { return later; });
    catalogueService().stop();
    startAgain();

    ASSERT_EQ(m_screen->wallVideos().size(), wall.size());
    for (size_t i = 0; i < wall.size(); ++i) {
        EXPECT_EQ(m_screen->wallVideos()[i].productCode, wall[i].productCode);
    }
    EXPECT_EQ(m_screen->messageBox(), nullptr);
    engine::Node* notice = OfflineNotice::shown();
    ASSERT_NE(notice, nullptr);
    EXPECT_TRUE(screentest::hasLabelWithText(notice, "離線"));
    EXPECT_TRUE(notice->isVisible());
    EXPECT_FALSE(m_mask->isVisible());
    EXPECT_TRUE(everyTilePictureShown()) << "the pictures on disk";
    for (engine::Label* label : shownLabels(notice)) {
        EXPECT_LE(
            engine::TextMeasure::widthOf(label->getString(), label->getFontName(), label->getFontSize()),
            notice->getContentSize().width);
    }
    runFrames(2);
    EXPECT_TRUE(writeScreenshot(scene(), "offline", "video-offline.png"));

    // Another category has no copy: it fails as before, and the screen stays usable.
    chooseCategory(VideoLayer::kConcerts);
    ASSERT_NE(m_screen->messageBox(), nullptr);
    EXPECT_TRUE(screentest::hasLabelWithText(m_screen->messageBox(), kConnectionFailed));
    tapNode(screentest::findMenuItem(m_screen->messageBox()));
    EXPECT_EQ(m_screen->messageBox(), nullptr);
    chooseCategory(VideoLayer::kMusicVideos);
    EXPECT_EQ(m_screen->wallVideos().size(), wall.size());
    EXPECT_EQ(m_screen->messageBox(), nullptr);
}

TEST_F(OfflineScreensTest, ServiceStoppedWithoutACopyShowsTheFailureBoxAndNoNotice) {
    catalogueService().stop();
    buildContent();
    showScreen();
    ASSERT_TRUE(stepUntil([&] { return !m_screen->isWaiting(); }));
    ASSERT_NE(m_screen->messageBox(), nullptr);
    EXPECT_TRUE(screentest::hasLabelWithText(m_screen->messageBox(), kConnectionFailed));
    EXPECT_TRUE(m_screen->tiles().empty());
    EXPECT_EQ(OfflineNotice::shown(), nullptr);
}

// Every album's songs, both video walls and their pictures: several times the limit.
TEST_F(OfflineScreensTest, ATourPastASmallCacheLimitKeepsTheCacheUnderItAndTheScreensWork) {
    constexpr std::uint64_t kLimit = 96 * 1024;
    TaskDataCache::SetSizeLimit(kLimit);
    ApiBaseTaskHelper::s_bShowLog = true;  // the cache's eviction lines

    openScreenWithWall();
    waitForPictures();
    chooseCategory(VideoLayer::kConcerts);
    waitForPictures();
    const std::vector<std::string> songs = songsOfHotAlbums(100000);
    ASSERT_GT(songs.size(), 100u);
    chooseCategory(VideoLayer::kMusicVideos);
    waitForPictures();

    EXPECT_TRUE(logContains("evicted(")) << "the tour went past the limit";
    EXPECT_LE(TaskDataCache::GetStoredBytes(), kLimit);
    TaskDataCache::flush();
    EXPECT_LE(cacheFileBytes(), kLimit);

    // Still under it after a new start, and the screens work: the wall with every picture, and an
    // album's songs.
    startAgain();
    EXPECT_FALSE(m_screen->tiles().empty());
    waitForPictures();
    EXPECT_EQ(m_screen->messageBox(), nullptr);
    EXPECT_EQ(songsOfHotAlbums(5).size(), 5u);
    TaskDataCache::flush();
    EXPECT_LE(cacheFileBytes(), kLimit);
}

}  // namespace
