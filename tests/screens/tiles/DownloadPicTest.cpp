/*
 * Tests how a DownloadPic gets from its placeholder to its picture. A file on disk or in the
 * session's album image map is shown at once; otherwise the picture waits in the session's queue
 * until it is downloaded from the demo service into the writable folder. Tests set the queue going
 * with resumeDownloadQueue, or pop a picture and start it themselves, then step the engine until
 * the files are shown and the downloads have settled. The queue and the static
 * m_iNowDownloadPicCount are shared by the pictures, and at most four downloads may run at once.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "TilesFixture.h"
#include "engine/textures/TextureCache.h"
#include "screens/tiles/FileNames.h"
#include "tests/support/TestPictures.h"

namespace {

using Pictures = std::vector<engine::RefPtr<DownloadPic>>;

// A picture counts as shown once it has a file name; the placeholder alone leaves that name empty.
// An empty list gives true.
bool allShown(const Pictures& pictures) {
    return std::all_of(pictures.begin(), pictures.end(), [](const engine::RefPtr<DownloadPic>& picture) {
        return !picture->getShownFile().empty();
    });
}

void writeFile(const std::string& path, const std::string& bytes) {
    // Binary mode keeps line-end bytes as they are. The temporary stream is closed at the end of
    // the statement, so the file is complete when the function returns.
    std::ofstream(path, std::ios::binary) << bytes;
}

class DownloadPicTest : public TilesFixture {
protected:
    // Pictures of kind 1 for n covers that are not on disk; they wait in the queue.
    Pictures queueCovers(const std::string& prefix, int n) {
        Pictures pictures;
        for (int i = 0; i < n; ++i) {
            // Prefix "S" with n = 6 asks for covers S0 to S5. A prefix must be new within its
            // test, because a cover already stored on disk would be shown at once and never
            // queued. The returned list also keeps the pictures alive.
            pictures.push_back(imagePicture(coverAddress(prefix + std::to_string(i))));
        }
        return pictures;
    }
};

TEST_F(DownloadPicTest, MissingPictureShowsThePlaceholderAndWaitsInTheQueue) {
    engine::RefPtr<DownloadPic> picture = imagePicture(coverAddress("Q1"));
    EXPECT_TRUE(picture->getShownFile().empty());
    ASSERT_NE(picture->getPicture()->getTexture(), nullptr);
    // The cache hands out one texture per file name, so comparing pointers tells whether the
    // placeholder is the one on show.
    EXPECT_EQ(picture->getPicture()->getTexture(),
              engine::TextureCache::getInstance()->addImage("cd-pic09.png"));
    EXPECT_TRUE(picture->getPicture()->isVisible());
    EXPECT_EQ(session().getDownloadQueueSize(), 1u);

    engine::RefPtr<DownloadPic> hidden = imagePicture(coverAddress("Q2"), DownloadPic::kImageNoHolder);
    EXPECT_FALSE(hidden->getPicture()->isVisible()) << "kind 2 shows nothing while its file is missing";
    EXPECT_EQ(session().getDownloadQueueSize(), 2u);
}

TEST_F(DownloadPicTest, DownloadedPictureIsStoredUnderItsFileNameAndShownAtItsSize) {
    const std::string address = coverAddress("D1") + "?v=2";
    engine::RefPtr<DownloadPic> picture = imagePicture(address);
    session().resumeDownloadQueue();
    ASSERT_TRUE(stepUntil([&] { return !picture->getShownFile().empty(); }));
    // The query "?v=2" is not part of the stored name.
    EXPECT_EQ(picture->getShownFile(), writable() + "D1_212x212.png");
    EXPECT_TRUE(std::filesystem::exists(writable() + getFileName(address)));
    const engine::Sprite* sprite = picture->getPicture();
    // Content size times scale is what appears on the stage, so this holds whatever the size of
    // the downloaded file. The sprite's position is half of 212 in both directions.
    EXPECT_FLOAT_EQ(sprite->getContentSize().width * sprite->getScaleX(), 212);
    EXPECT_FLOAT_EQ(sprite->getContentSize().height * sprite->getScaleY(), 212);
    EXPECT_EQ(sprite->getPosition(), engine::Point(106, 106));
    EXPECT_TRUE(downloadsSettled());
}

TEST_F(DownloadPicTest, PictureAlreadyOnDiskCostsNoRequest) {
    testsupport::writeSolidPng(writable() + "OnDisk_212x212.png", 40, 40, 0.2, 0.6, 0.9);
    engine::RefPtr<DownloadPic> picture = imagePicture(coverAddress("OnDisk"));
    // No step is taken before this check: a file on disk has to be shown by the time the picture
    // is created.
    EXPECT_EQ(picture->getShownFile(), writable() + "OnDisk_212x212.png");
    EXPECT_EQ(session().getDownloadQueueSize(), 0u) << "a picture on disk never waits for a download";
    EXPECT_FALSE(picture->isDownloading());
    EXPECT_EQ(transfersInFlight(), 0u);
}

TEST_F(DownloadPicTest, AlbumCoverInTheAlbumImageMapIsShownAtOnceAndNeverQueued) {
    const std::string path = writable() + "cover-of-7.png";
    testsupport::writeSolidPng(path, 30, 30, 0.9, 0.3, 0.3);
    session().addDataToAlbumImage("7", path);
    engine::RefPtr<DownloadPic> byId = albumPicture("7");
    EXPECT_EQ(byId->getShownFile(), path);

    // The map takes album ids and album codes as keys alike. Here the id is empty, so the cover
    // can only be found by its code.
    session().addDataToAlbumImage("A0070", path);
    engine::RefPtr<DownloadPic> byCode = engine::RefPtr<DownloadPic>(engine::create<DownloadPic>(
        &DownloadPic::initWithAlbum, "", "A0070", engine::Size(129, 129), "cd-pic09.png"));
    EXPECT_EQ(byCode->getShownFile(), path);
    EXPECT_EQ(session().getDownloadQueueSize(), 0u);
    EXPECT_EQ(transfersInFlight(), 0u);
}

TEST_F(DownloadPicTest, AlbumCoverIsAskedForThenDownloadedAndRecordedInTheMap) {
    engine::RefPtr<DownloadPic> picture = albumPicture("20003");
    session().resumeDownloadQueue();
    ASSERT_TRUE(stepUntil([&] { return !picture->getShownFile().empty(); }));
    EXPECT_EQ(session().getAlbumImageByKey("20003"), picture->getShownFile());
    EXPECT_TRUE(std::filesystem::exists(picture->getShownFile()));
    // The first download has to be over before the second tile is made, so that the checks below
    // see the second tile alone.
    ASSERT_TRUE(stepUntil([&] { return downloadsSettled(); }));

    // A second tile of the same album finds the recorded file without asking anybody.
    engine::RefPtr<DownloadPic> again = albumPicture("20003");
    EXPECT_EQ(again->getShownFile(), picture->getShownFile());
    EXPECT_EQ(session().getDownloadQueueSize(), 0u);
}

TEST_F(DownloadPicTest, UnusablePictureLeavesThePlaceholder) {
    struct BrokenCase {
        const char* name;
        // The picture is made by a function so that it is created inside the loop, after the
        // stored file has been written; it looks for its file on creation.
        std::function<engine::RefPtr<DownloadPic>(DownloadPicTest&)> make;
        const char* storedName;  // a file the case writes first, or null
        const char* storedBytes;
    };
    const BrokenCase cases[] = {
        {"the file on disk does not decode",
         [](DownloadPicTest&) { return imagePicture(coverAddress("Torn")); }, "Torn_212x212.png",
         "\x89PNG\r\n\x1a\n torn off"},
        {"the service has no such picture",
         [](DownloadPicTest&) { return imagePicture(pictureAddress("album", "no-such-picture.png")); },
         nullptr, nullptr},
        {"an address without a file name",
         [](DownloadPicTest&) { return imagePicture(pictureAddress("album", "")); }, nullptr, nullptr},
        {"an empty address", [](DownloadPicTest&) { return imagePicture(""); }, nullptr, nullptr},
        {"an album unknown to the catalogue", [](DownloadPicTest&) { return albumPicture("99999999"); },
         nullptr, nullptr},
        {"an album without id or code", [](DownloadPicTest&) { return albumPicture(""); }, nullptr, nullptr},
    };
    for (const BrokenCase& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.storedName) {
            writeFile(writable() + c.storedName, c.storedBytes);
        }
        engine::RefPtr<DownloadPic> picture = c.make(*this);
        session().resumeDownloadQueue();
        // These pictures never get a shown file, so the wait is for an empty queue and finished
        // downloads instead.
        ASSERT_TRUE(stepUntil([&] { return session().getDownloadQueueSize() == 0 && downloadsSettled(); }));
        EXPECT_TRUE(picture->getShownFile().empty());
        EXPECT_EQ(picture->getPicture()->getTexture(),
                  engine::TextureCache::getInstance()->addImage("cd-pic09.png"));
        // A failed lookup must leave no entry in the map, or later tiles of that album would take
        // it for a stored cover.
        EXPECT_FALSE(session().AlbumImageIsExist("99999999"));
    }
    // With an empty file name, the path of the stored picture would be the writable folder itself.
    EXPECT_TRUE(std::filesystem::is_directory(writable()))
        << "the writable folder is never taken for a picture";
}

TEST_F(DownloadPicTest, ServiceFaultsDoNotStopLaterPictures) {
    struct FaultCase {
        const char* name;
        const char* value;
    };
    const FaultCase cases[] = {
        {"status", "picture:500"}, {"status", "picture:200"},  // a page that is no picture
        {"drop", "picture"},       {"status", "MusicPlayInfo:503"},
        {"drop", "MusicPlayInfo"}, {"malformed", "MusicPlayInfo"},
    };
    int round = 0;
    for (const FaultCase& fault : cases) {
        SCOPED_TRACE(std::string(fault.name) + " " + fault.value);
        // The last round's fault is cleared first, so each case runs with its own fault alone.
        setServiceFault("reset", "");
        setServiceFault(fault.name, fault.value);
        // More failing pictures than there are download slots.
        Pictures failing = queueCovers("F" + std::to_string(round), 3);
        for (int i = 0; i < 3; ++i) {
            // The ids differ from round to round, 20040 to 20042 in round 0 and 20043 to 20045 in
            // round 1, so no album is in the map from an earlier round. With the three covers this
            // makes six pictures for four slots.
            failing.push_back(albumPicture(std::to_string(20040 + round * 3 + i)));
        }
        session().resumeDownloadQueue();
        ASSERT_TRUE(stepUntil([&] { return session().getDownloadQueueSize() == 0 && downloadsSettled(); }));
        // Only one picture has to be missing: a fault in MusicPlayInfo hits the album lookups,
        // while plain covers can still arrive.
        EXPECT_FALSE(allShown(failing));

        setServiceFault("reset", "");
        // A failed download that kept its slot would show here: with four slots lost, none of
        // these could start.
        Pictures later = queueCovers("L" + std::to_string(round), 6);
        session().resumeDownloadQueue();
        ASSERT_TRUE(stepUntil([&] { return allShown(later); }))
            << "pictures after the failures never arrived";
        ASSERT_TRUE(stepUntil([&] { return downloadsSettled(); }));
        ++round;
    }
}

TEST_F(DownloadPicTest, SixQueuedPicturesRunFourAtOnceAfterTheFirstCompletion) {
    Pictures pictures = queueCovers("S", 6);
    ASSERT_EQ(session().getDownloadQueueSize(), 6u);
    // Six are queued and this takes one, leaving five. When it completes, four more start, which
    // fills the slots and leaves one waiting, as checked below.
    session().downloadQueuePop().start("");  // a screen starts the first one itself
    EXPECT_EQ(DownloadPic::m_iNowDownloadPicCount, 1);
    ASSERT_TRUE(stepWatching([&] { return !pictures[0]->getShownFile().empty(); }));
    EXPECT_EQ(DownloadPic::m_iNowDownloadPicCount, 4);
    EXPECT_EQ(session().getDownloadQueueSize(), 1u);
    ASSERT_TRUE(stepWatching([&] { return allShown(pictures) && downloadsSettled(); }));
    EXPECT_EQ(m_mostInFlight, 4u);
}

TEST_F(DownloadPicTest, PausedQueueStartsNothingUntilItIsResumed) {
    Pictures pictures = queueCovers("P", 6);
    session().downloadQueuePop().start("");
    session().pauseDownloadQueue();  // the content layer left the stage
    // The running download is allowed to finish; the pause only keeps its completion from starting
    // the next ones, so five of six stay queued.
    ASSERT_TRUE(stepUntil([&] { return !pictures[0]->getShownFile().empty() && downloadsSettled(); }));
    // Twenty more steps give a download that started in spite of the pause time to show itself.
    for (int i = 0; i < 20; ++i) {
        director()->step(0.2f);
    }
    EXPECT_EQ(session().getDownloadQueueSize(), 5u);
    EXPECT_EQ(transfersInFlight(), 0u);

    session().resumeDownloadQueue();
    ASSERT_TRUE(stepWatching([&] { return allShown(pictures) && downloadsSettled(); }));
    EXPECT_LE(m_mostInFlight, 4u);
}

TEST_F(DownloadPicTest, StartingWithEverySlotTakenPutsThePictureBackAtTheFront) {
    Pictures pictures = queueCovers("T", 5);
    session().resumeDownloadQueue();  // one runs
    // A screen starting pictures itself still cannot pass the limit.
    for (int i = 0; i < 4; ++i) {
        // After the resume one runs and four wait. Three of these starts fill the remaining slots;
        // the fourth finds none free and its picture returns to the queue, hence four running and
        // one waiting.
        session().downloadQueuePop().start("");
    }
    EXPECT_EQ(DownloadPic::m_iNowDownloadPicCount, 4);
    EXPECT_EQ(session().getDownloadQueueSize(), 1u);
    ASSERT_TRUE(stepWatching([&] { return allShown(pictures) && downloadsSettled(); }));
    EXPECT_LE(m_mostInFlight, 4u);
}

TEST_F(DownloadPicTest, PictureLeavingTheStageDuringItsDownloadIsKeptUntilItEnds) {
    // The delay keeps the download under way while the picture is taken off the stage.
    setServiceFault("latency", "100");
    const std::string stored = writable() + "Gone_212x212.png";
    {
        // The block ends the test's own reference. From then on the running download has to keep
        // the picture alive, and only the stored file can be checked.
        engine::RefPtr<DownloadPic> picture = imagePicture(coverAddress("Gone"));
        scene()->addChild(picture.get());
        session().resumeDownloadQueue();
        ASSERT_TRUE(picture->isDownloading());
        scene()->removeChild(picture.get(), true);
    }
    runFrames(2);  // the autorelease pool lets go of it too
    ASSERT_TRUE(stepUntil([&] { return downloadsSettled(); }));
    EXPECT_TRUE(std::filesystem::exists(stored)) << "the download ended normally";
}

TEST_F(DownloadPicTest, ReusedCellPictureShowsOnlyItsNewPicture) {
    setServiceFault("latency", "100");
    engine::RefPtr<DownloadPic> picture = imagePicture(coverAddress("Old"));
    session().resumeDownloadQueue();
    ASSERT_TRUE(picture->isDownloading());
    picture->resetImage(coverAddress("New"), "");
    // Both downloads must have ended before the check; otherwise the old cover could still arrive
    // afterwards and replace the new one unnoticed.
    ASSERT_TRUE(stepUntil([&] { return !picture->getShownFile().empty() && downloadsSettled(); }));
    EXPECT_EQ(picture->getShownFile(), writable() + "New_212x212.png");
}

TEST_F(DownloadPicTest, ResetImageShowsAnotherPictureOrFetchesItFirst) {
    const std::string onDisk = writable() + "Known_212x212.png";
    testsupport::writeSolidPng(onDisk, 24, 24, 0.1, 0.8, 0.4);
    engine::RefPtr<DownloadPic> picture = imagePicture(coverAddress("Known"));
    ASSERT_EQ(picture->getShownFile(), onDisk);

    picture->resetImage(pictureAddress("album", "Animated_212x212.gif"), "");
    EXPECT_EQ(picture->getShownFile(), onDisk) << "only .png and .jpg names are taken";
    EXPECT_EQ(session().getDownloadQueueSize(), 0u);

    picture->resetImage(coverAddress("Next"), "");
    EXPECT_EQ(picture->getShownFile(), onDisk) << "the old picture stays until the new one is on disk";
    // The new cover is expected to arrive although this test never calls resumeDownloadQueue.
    ASSERT_TRUE(stepUntil([&] { return picture->getShownFile() == writable() + "Next_212x212.png"; }));
    // This file is on disk, so the change back needs no step.
    picture->resetImage(coverAddress("Known"), "");
    EXPECT_EQ(picture->getShownFile(), onDisk);

    // An album cover: by id from the map, by code from the map, or asked for and fetched.
    const std::string cover = writable() + "map-cover.png";
    testsupport::writeSolidPng(cover, 24, 24, 0.8, 0.8, 0.1);
    session().addDataToAlbumImage("A0020009", cover);
    engine::RefPtr<DownloadPic> album = albumPicture("20008");
    // Album 20008 was not in the map and queued itself on creation. Its entry is removed so that
    // its cover cannot arrive later and pass for the one of 20007, which the wait below is meant
    // for.
    session().clearDownloadQueue();
    album->resetImage("", "A0020009");
    EXPECT_EQ(album->getShownFile(), cover);
    album->resetImage("20007", "");
    ASSERT_TRUE(stepUntil([&] { return album->getShownFile() != cover && downloadsSettled(); }));
    EXPECT_EQ(session().getAlbumImageByKey("20007"), album->getShownFile());
    // The album was asked for by id, yet its stored file carries the album's code.
    EXPECT_NE(album->getShownFile().find("A0020007"), std::string::npos);
}

TEST_F(DownloadPicTest, TransfersDroppedByTheClientGiveTheirSlotsBack) {
    setServiceFault("latency", "200");
    Pictures pictures = queueCovers("X", 3);
    // Two album covers join the three plain ones, so the four running at the end are two picture
    // transfers and two album pictures.
    pictures.push_back(albumPicture("20005"));
    pictures.push_back(albumPicture("20006"));
    session().resumeDownloadQueue();  // one runs; when it ends, the other four start
    ASSERT_TRUE(stepUntil([&] { return DownloadPic::m_iNowDownloadPicCount == 4; }));
    FHttpClient::getInstance()->lazyFinalize();
    // The count must be back to 0 without another step. It is static, so a slot not given back
    // would be missing for pictures created later in the same process.
    EXPECT_EQ(DownloadPic::m_iNowDownloadPicCount, 0);
}

}  // namespace
