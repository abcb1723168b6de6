/*
 * Keeps the static state the player and its views share, and decides through a counter in the
 * session store which answers to discard.
 */
#include "screens/player/FullPlayerShared.h"

#include "framework/widgets/LayerLoading.h"
#include "session/DataManager.h"

bool FullPlayerShared::m_bLoadData[FullPlayerShared::kViewCount] = {};
bool FullPlayerShared::touchPermission = true;
engine::WeakRef<LayerLoading> FullPlayerShared::loadingOverlay;

void FullPlayerShared::reset() {
    for (bool& loaded : m_bLoadData) {
        loaded = false;
    }
    touchPermission = true;
    // A count left over would make dropsAnswer() discard the first answers of the new player.
    DataManager::GetSingleton()->m_iIgnoreResponseCount = 0;
}

void FullPlayerShared::showLoading(bool visible) {
    if (auto overlay = loadingOverlay.get()) {
        overlay->setVisible(visible);
    }
}

bool FullPlayerShared::dropsAnswer(bool lowersCount) {
    int& count = DataManager::GetSingleton()->m_iIgnoreResponseCount;
    if (count <= 0) {
        return false;
    }
    // From a count of 1, a lowering call returns true and leaves 0, so the next call returns
    // false.
    if (lowersCount) {
        --count;
    }
    return true;
}
