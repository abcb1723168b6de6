#pragma once

#include "engine/base/WeakRef.h"

class LayerLoading;

// What the full player shares with its four content views (lyrics, introduction, singer albums,
// singer music videos) while it is on the stack. One full player exists at a time; it resets this
// state when it is built and clears the overlay when it is destroyed.
struct FullPlayerShared {
    enum ContentView { kLyrics = 0, kIntroduction = 1, kAlbums = 2, kVideos = 3, kViewCount = 4 };

    // True when that view already shows the data of the current song.
    static bool m_bLoadData[kViewCount];
    // Written by the full player's touch cover on every touch: false while it swallows the touch,
    // so that the views ignore their button presses then.
    static bool touchPermission;
    // The full player's loading overlay, shown and hidden by the views around their requests.
    static engine::WeakRef<LayerLoading> loadingOverlay;

    static void reset();
    static void showLoading(bool visible);

    // The full player's back key hid the overlay while an answer was on its way: the next answers
    // of the player and its views are dropped until the session store's count is used up. True when
    // this answer is to be dropped; `lowersCount` is false only for the introduction's singer
    // answer, which drops without using the count up.
    static bool dropsAnswer(bool lowersCount = true);
};
