/*
 * Drives the events screen with taps and session changes, then compares what it shows, plays and
 * stores with the session's event list. The list is loaded before the screen is built, so a test
 * can look up an event by its contents and open the screen at that index. The session's banner
 * index carries the choice between visits: it is read when the screen is entered, and the tests
 * read it back after leaving. A change to that index therefore has to happen before the screen is
 * opened or while another screen is shown.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "ActivityLayerFixture.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "screens/library/AddToSongListScene.h"

namespace {

// Compares the media type exactly; an event without contents gives false. It has the shape
// findEvent expects, so it is passed on its own or combined with audioCodesOf to find an event
// that mixes songs and videos.
bool hasVideo(const PromoEventData& event) {
    for (const EventContent& content : event.contents) {
        if (content.mediaType == "video") {
            return true;
        }
    }
    return false;
}

class ActivityLayerTest : public ActivityScreenFixture {
protected:
    // Loads the events but leaves the screen unbuilt, because openScreen stores the banner index
    // first and then builds. loadEvents asserts more than three events, so the fixed indexes 0 to
    // 2 used below exist.
    void SetUp() override {
        ActivityScreenFixture::SetUp();
        loadEvents();
    }
    // Checks that the selection, the song rows, the title, the marker and the banner frame all
    // agree on one event. The index must lie inside the session's list, and the marker must have
    // finished its slide, since its resting place is compared.
    void expectEventShown(int index) {
        const PromoEventData event = session().getPromoEventListByIndex(static_cast<size_t>(index));
        EXPECT_EQ(m_screen->selectedIndex(), index);
        EXPECT_EQ(m_screen->shownEvent().eventCode, event.eventCode);
        // The loop below indexes the screen's rows by the event's count, so a different size has
        // to end the check here.
        ASSERT_EQ(m_screen->songList()->contents().size(), event.contents.size());
        for (size_t row = 0; row < event.contents.size(); ++row) {
            EXPECT_EQ(m_screen->songList()->contents()[row].productCode, event.contents[row].productCode);
        }
        // The title is only searched for the zone text, so anything else it contains is not
        // checked.
        EXPECT_NE(m_screen->title()->getString().find(text(Texts::kEventZone)), std::string::npos);
        float x = 0;
        // The position counts only when markerXFor answers true; otherwise the comparison would
        // run against the initial 0.
        ASSERT_TRUE(m_screen->markerXFor(index, x));
        EXPECT_FLOAT_EQ(m_screen->marker()->getMarker()->getPositionX(), x);
        engine::TableViewCell* cell = m_screen->bannerTable()->cellAtIndex(static_cast<unsigned>(index));
        ASSERT_NE(cell, nullptr);
        // hasFrame looks for a sprite that is not the banner's own picture, so a loaded picture
        // alone does not pass as a frame.
        EXPECT_TRUE(hasFrame(cell));
    }
};

// One screen shows both events in turn, so a label left over from the event with prizes would be
// noticed when the one without them is shown.
TEST_F(ActivityLayerTest, DetailsShowDateMethodAndPrizesAlsoForAnEventWithoutPrizes) {
    const int withPrizes = findEvent([](const PromoEventData& e) { return !e.prizeTexts.empty(); });
    const int withoutPrizes = findEvent([](const PromoEventData& e) { return e.prizeTexts.empty(); });
    ASSERT_GE(withPrizes, 0);
    ASSERT_GE(withoutPrizes, 0);
    openScreen(withPrizes);
    for (int index : {withPrizes, withoutPrizes}) {
        SCOPED_TRACE(index);
        // The first pass finds its event already selected. The second has to leave and enter
        // again, because the stored index takes effect on entry.
        if (index != m_screen->selectedIndex()) {
            showOtherScreen();
            session().setBannerID(index);
            showScreen();
        }
        const PromoEventData event = session().getPromoEventListByIndex(static_cast<size_t>(index));
        // A line break follows each prize, the last one too: "A" and "B" give "A\nB\n". Without
        // prizes the text is empty, yet its label is still expected below.
        std::string prizes;
        for (const std::string& prize : event.prizeTexts) {
            prizes += prize + "\n";
        }
        // Three pairs of heading and value in the order of the container's children, which is the
        // order detailTexts collects them in.
        const std::vector<std::string> expected = {text(Texts::kEventTime),   event.eventDate,
                                                   text(Texts::kEventMethod), event.eventText,
                                                   text(Texts::kEventPrize),  prizes};
        EXPECT_EQ(detailTexts(), expected);
        expectEventShown(index);
        // The details start at their top.
        EXPECT_FLOAT_EQ(m_screen->details()->getContentOffset().y,
                        m_screen->details()->minContainerOffset().y);
    }
}

TEST_F(ActivityLayerTest, ChoosingABannerMovesTheMarkerAndShowsItsContents) {
    openScreen(0);
    expectEventShown(0);
    engine::TableViewCell* second = m_screen->bannerTable()->cellAtIndex(1);
    ASSERT_NE(second, nullptr);
    // The point is given in the cell's own coordinates and converted, so the tap follows the
    // banner wherever the table has placed it.
    tap(second->convertToWorldSpace(engine::Point(90, 89)));
    runFrames(12);  // the marker's 0.1 s slide, then it follows again
    expectEventShown(1);
    engine::TableViewCell* first = m_screen->bannerTable()->cellAtIndex(0);
    ASSERT_NE(first, nullptr);
    EXPECT_FALSE(hasFrame(first)) << "the old banner is drawn again without the frame";

    // A touch that begins above the content band (on the banners' top edge) chooses nothing.
    engine::TableViewCell* third = m_screen->bannerTable()->cellAtIndex(2);
    ASSERT_NE(third, nullptr);
    tap(third->convertToWorldSpace(engine::Point(90, 175)));
    // The same wait as after the accepted tap, so a choice made by mistake would have had time to
    // show.
    runFrames(12);
    expectEventShown(1);

    // The choice survives leaving the screen.
    showOtherScreen();
    EXPECT_EQ(session().getBannerID(), 1);
}

// Uses an event that mixes videos with songs, where a row's number and the song's position in the
// now-playing list can differ.
TEST_F(ActivityLayerTest, PlayAllAndPlayOnePutTheEventsSongsInOrderAndPlayTheChosenOne) {
    const int index =
        findEvent([](const PromoEventData& e) { return hasVideo(e) && audioCodesOf(e).size() >= 3; });
    // At least three songs are required because the third one is played further down.
    ASSERT_GE(index, 0);
    const PromoEventData event = session().getPromoEventListByIndex(static_cast<size_t>(index));
    const std::vector<std::string> songs = audioCodesOf(event);
    openScreen(index);

    tapNode(m_screen->playAllButton());
    // The size is asserted before the first entry is read; with nothing started the index would
    // run past the end.
    ASSERT_EQ(started().size(), 1u);
    EXPECT_TRUE(started()[0].audio);
    EXPECT_EQ(nowPlayingCodes(), songs) << "the videos stay out of the now-playing list";
    EXPECT_EQ(session().getNowPlayingSongID(), 0);
    EXPECT_EQ(started()[0].address, session().getNowPlayingListByIndex(0).href);

    showSongs();
    unsigned thirdSong = 0;
    // The counter rises on audio rows only, since the right side of the condition is skipped for
    // the others. With rows audio, video, audio, audio it reaches 2 at row 3, so row 3 holds the
    // third song.
    for (unsigned row = 0, audio = 0; row < event.contents.size(); ++row) {
        if (event.contents[row].mediaType == "audio" && audio++ == 2) {
            thirdSong = row;
        }
    }
    engine::MenuItem* play = rowButton(thirdSong, true);
    ASSERT_NE(play, nullptr);
    tapNode(play);
    // The start made by play all is still in the record, so this one is the second entry.
    ASSERT_EQ(started().size(), 2u);
    EXPECT_TRUE(started()[1].audio);
    EXPECT_EQ(nowPlayingCodes(), songs) << "playing one keeps the event's order";
    // This is the position among the songs, not the row: videos do not count.
    EXPECT_EQ(session().getNowPlayingSongID(), 2);
    EXPECT_EQ(started()[1].address, session().getNowPlayingListByIndex(2).href);
}

TEST_F(ActivityLayerTest, AVideoContentPlaysAsAVideoWithoutTouchingTheNowPlayingList) {
    const int index = findEvent(hasVideo);
    ASSERT_GE(index, 0);
    const PromoEventData event = session().getPromoEventListByIndex(static_cast<size_t>(index));
    unsigned videoRow = 0;
    // The loop has no bound of its own; it ends because the event was chosen for having a video.
    while (event.contents[videoRow].mediaType != "video") {
        ++videoRow;
    }
    openScreen(index);
    showSongs();
    // rowButton also answers null for a row that is not shown. The play button found next rules
    // that out, so the null here does mean a row with one button.
    EXPECT_EQ(rowButton(videoRow, false), nullptr) << "a video has no add button";
    engine::MenuItem* play = rowButton(videoRow, true);
    ASSERT_NE(play, nullptr);
    tapNode(play);
    const auto videos = host().callsTo("sentVideoList");
    ASSERT_EQ(videos.size(), 1u);
    EXPECT_EQ(videos[0].args.at(1).asString(), event.contents[videoRow].href);
    ASSERT_EQ(started().size(), 1u);
    EXPECT_FALSE(started()[0].audio);
    // No song is played in this test, so one entry would already mean that the video had been
    // added.
    EXPECT_EQ(session().getSizeofNowPlayingList(), 0u);
    ASSERT_FALSE(m_player->events.empty());
    EXPECT_EQ(m_player->events.back().state, 0) << "the player hears that a video starts";

    // An event of videos only: play all plays its first video.
    const int videosOnly =
        findEvent([](const PromoEventData& e) { return !e.contents.empty() && audioCodesOf(e).empty(); });
    // The search also demands some contents, because an event with none has no audio codes either
    // and would leave play all nothing to start.
    ASSERT_GE(videosOnly, 0);
    // The index is changed while the other screen is shown, so the next entry opens the event of
    // videos only.
    showOtherScreen();
    session().setBannerID(videosOnly);
    showScreen();
    tapNode(m_screen->playAllButton());
    ASSERT_EQ(started().size(), 2u);
    EXPECT_FALSE(started()[1].audio);
    // Only the first 20 characters of the two addresses are compared; what follows may differ.
    EXPECT_EQ(
        started()[1].address.substr(0, 20),
        session().getPromoEventListByIndex(static_cast<size_t>(videosOnly)).contents[0].href.substr(0, 20));
    EXPECT_EQ(session().getSizeofNowPlayingList(), 0u);
}

TEST_F(ActivityLayerTest, CollectAllAddsTheAudioContentsOnlyToTheChosenPlaylist) {
    signInAsDemoUser();
    // The events are loaded again after the sign-in, and the index is searched in this list, the
    // one the screen opens with.
    loadEvents();
    const int index =
        findEvent([](const PromoEventData& e) { return hasVideo(e) && !audioCodesOf(e).empty(); });
    ASSERT_GE(index, 0);
    const PromoEventData event = session().getPromoEventListByIndex(static_cast<size_t>(index));
    openScreen(index);
    tapNode(m_screen->collectAllButton());
    runFrames(2);
    AddToSongListScene* addScene = pushedAddScene();
    ASSERT_NE(addScene, nullptr);
    EXPECT_EQ(session().getAddTitle(), text(Texts::kAddEventSongsTitle));
    EXPECT_EQ(session().getInitPlayListName(), event.title);
    // The playlists arrive after the scene has opened, and front() on an empty list is undefined,
    // so the test waits for the first id.
    ASSERT_TRUE(stepUntil([&] { return !addScene->playlistIds().empty(); }));
    const std::string playlistId = addScene->playlistIds().front();

    // The first playlist row, at the top of the scene's list.
    tap(engine::Point(318, 537));
    // The service is asked for the playlist only after the add scene has closed.
    ASSERT_TRUE(stepUntil([&] { return director()->getRunningScene() == m_mainScene; }));

    const std::vector<std::string> inPlaylist = serviceSongsOf(playlistId);
    for (const EventContent& content : event.contents) {
        const bool added =
            std::find(inPlaylist.begin(), inPlaylist.end(), content.productCode) != inPlaylist.end();
        // One comparison covers both directions: a song has to be in the playlist, and any other
        // content has to be absent from it.
        EXPECT_EQ(added, content.mediaType == "audio") << content.productCode;
    }
}

// Tries both ways of collecting, the button for the whole event and the one in a song's row.
// Neither may leave the main scene.
TEST_F(ActivityLayerTest, AGuestIsAskedToSignInInsteadOfCollecting) {
    const int index = findEvent([](const PromoEventData& e) { return !audioCodesOf(e).empty(); });
    ASSERT_GE(index, 0);
    openScreen(index);
    tapNode(m_screen->collectAllButton());
    EXPECT_TRUE(m_signInBox->isVisible());
    EXPECT_EQ(director()->getRunningScene(), m_mainScene);

    // The box is hidden again so that the second check cannot pass on the first tap's result.
    m_signInBox->setVisible(false);
    showSongs();
    unsigned audioRow = 0;
    // Ends without a bound because the chosen event has at least one song and the screen lists
    // that event's contents.
    while (m_screen->songList()->contents()[audioRow].mediaType != "audio") {
        ++audioRow;
    }
    engine::MenuItem* add = rowButton(audioRow, false);
    ASSERT_NE(add, nullptr);
    tapNode(add);
    EXPECT_TRUE(m_signInBox->isVisible());
    EXPECT_EQ(director()->getRunningScene(), m_mainScene);
}

// With five events the stored index is 9; the screen shows index 4, and 4 is what the session
// holds after leaving.
TEST_F(ActivityLayerTest, AStoredBannerIndexPastTheListShowsTheLastEvent) {
    const int last = static_cast<int>(session().getSizeofPromoEventList()) - 1;
    openScreen(last + 5);
    runFrames(2);
    expectEventShown(last);
    showOtherScreen();
    EXPECT_EQ(session().getBannerID(), last);
}

TEST_F(ActivityLayerTest, AnEmptyListShowsNothingAndTheNextListIsShownOnEntry) {
    // The events are copied before the list is cleared, so the same ones can be put back later.
    const std::vector<PromoEventData> events = [&] {
        std::vector<PromoEventData> all;
        for (size_t i = 0; i < session().getSizeofPromoEventList(); ++i) {
            all.push_back(session().getPromoEventListByIndex(i));
        }
        return all;
    }();
    session().clearPromoEventList();
    openScreen(2);
    EXPECT_EQ(m_screen->selectedIndex(), -1);
    EXPECT_EQ(m_screen->bannerTable()->cellAtIndex(0), nullptr);
    EXPECT_TRUE(m_screen->songList()->contents().empty());
    EXPECT_TRUE(m_screen->title()->getString().empty());
    tapNode(m_screen->playAllButton());
    tapNode(m_screen->collectAllButton());
    tap(engine::Point(133, 800));
    runFrames(12);
    // With no event selected, neither the buttons nor the tap on the screen may start a song or
    // ask for a sign-in.
    EXPECT_TRUE(started().empty());
    EXPECT_FALSE(m_signInBox->isVisible());

    // A sign-in elsewhere fills the list again: the next entry shows it, at the stored banner.
    showOtherScreen();
    // An index past a filled list is brought back to the last event, but with an empty list the
    // stored 2 stays as it was. That is what lets the next entry return to the same banner.
    EXPECT_EQ(session().getBannerID(), 2);
    for (const PromoEventData& event : events) {
        session().addDataToPromoEventList(event);
    }
    showScreen();
    expectEventShown(2);
}

TEST_F(ActivityLayerTest, TheToggleSlidesTheDetailsAndTheSongsAndIgnoresATouchWhileTheyMove) {
    openScreen(0);
    // The resting positions are read before the first slide, so the test depends on the distance
    // moved and not on the layout's numbers.
    const float detailsX = m_screen->details()->getPositionX();
    const float songsX = m_screen->songList()->getPositionX();
    showSongs();
    EXPECT_FLOAT_EQ(m_screen->details()->getPositionX(), detailsX - ActivityLayer::kSwitchDistance);
    EXPECT_FLOAT_EQ(m_screen->songList()->getPositionX(), songsX - ActivityLayer::kSwitchDistance);
    tapNode(m_screen->switchButton());  // back to the details ...
    tapNode(m_screen->switchButton());  // ... and a touch while they move
    runFrames(30);
    // Index 0 shows that the second touch was ignored; had it counted, the toggle would have
    // turned back to the songs.
    EXPECT_EQ(m_screen->switchButton()->getSelectedIndex(), 0u);
    EXPECT_FLOAT_EQ(m_screen->details()->getPositionX(), detailsX);
    EXPECT_FLOAT_EQ(m_screen->songList()->getPositionX(), songsX);
}

}  // namespace
