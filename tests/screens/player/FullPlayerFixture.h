#pragma once

#include <string>
#include <vector>

#include "PlayerFixture.h"
#include "engine/base/RefPtr.h"
#include "engine/scene/LayerMultiplex.h"
#include "screens/player/FullPlayerLayer.h"
#include "session/CatalogueRecords.h"

namespace engine {
class Label;
}  // namespace engine

// The full player's world: the player fixture's guest session, pictures and player, a stand-in
// of the main scene (its content multiplexer, and a layer that takes the player node back in its
// small look whenever the scene enters the stage, as the main scene does), and the songs of the
// service's hot albums as the album screens would put them into the now-playing list.
class FullPlayerFixture : public PlayerFixture {
protected:
    void SetUp() override;
    void TearDown() override;

    // The id of the service's hot album at `albumIndex`.
    std::string hotAlbumId(unsigned albumIndex);
    // The songs of the service's hot album at `albumIndex`, as now-playing entries.
    std::vector<NowPlayingListData> albumSongs(unsigned albumIndex);
    // Puts the songs at the head of the list and plays the first.
    void playSongs(const std::vector<NowPlayingListData>& songs);

    // Taps the bar's open button and lets the scene change happen; the full player, or null.
    FullPlayerLayer* openFullPlayer();
    // The full player while it is the running scene's layer, else null.
    FullPlayerLayer* fullPlayer() const;
    // Lets a frame pass and the scene change that a pop or push asked for happen.
    void changeScene() { runFrames(2); }

    // The labels of the song table's rows on show, by row.
    std::vector<engine::Label*> rowLabels() const;
    // The row shown in the accent colour, -1 for none.
    int markedRow() const;
    // Taps the view switch menu's item for `view`.
    void chooseView(int view);

    engine::RefPtr<engine::LayerMultiplex> mainContent;
    engine::RefPtr<engine::Layer> mainScene;  // the stand-in that holds the player in the main scene
};
