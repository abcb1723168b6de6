/*
 * Translates the text of a push action into session values: what to open and which function-menu
 * entry to show. storePushAction tries one prefix after another through argumentOf and returns at
 * the first that yields text. Album and chart codes are stored as they come, while event codes are
 * first turned into list positions by positionOf, so the session's event lists must be filled
 * before the call.
 */
#include "screens/main/StartActions.h"

#include "session/DataManager.h"

namespace StartActions {

namespace {

// The text after the prefix, or empty when the action does not contain it.
std::string argumentOf(const std::string& action, const char* prefix) {
    const std::string marker(prefix);
    const size_t at = action.find(marker);
    // The prefix may stand anywhere in the action: "p1, 42" gives "42". A prefix with nothing
    // after it also gives an empty text, so the caller goes on to the next one.
    return at == std::string::npos ? std::string() : action.substr(at + marker.size());
}

// Position of the event with that code in one of the session's event lists; -1 for none.
template <class SizeOf, class ByIndex>
int positionOf(const std::string& eventCode, SizeOf sizeOf, ByIndex byIndex) {
    for (size_t index = 0; index < sizeOf(); ++index) {
        if (byIndex(index).eventCode == eventCode) {
            return static_cast<int>(index);
        }
    }
    return -1;
}

}  // namespace

bool storePushAction(const std::string& action, DataManager& session) {
    if (const std::string code = argumentOf(action, kEventPrefix); !code.empty()) {
        const int position = positionOf(
            code, [&] { return session.getSizeofPromoEventList(); },
            [&](size_t index) { return session.getPromoEventListByIndex(index); });
        // With an unknown code the earlier position stays, yet the menu entry is still set and the
        // action counts as handled.
        if (position >= 0) {
            session.setBannerID(position);
        }
        session.setMainFunctionIndex(CONTENT_ACTIVITY);
        return true;
    }
    if (const std::string code = argumentOf(action, kAlbumPrefix); !code.empty()) {
        session.setGoToAlbumCode(code);
        session.setMainFunctionIndex(CONTENT_NEW_ALBUM);
        return true;
    }
    if (const std::string code = argumentOf(action, kChartPrefix); !code.empty()) {
        session.setBillBoardCode(code);
        session.setMainFunctionIndex(CONTENT_BILLBOARD);
        return true;
    }
    if (const std::string code = argumentOf(action, kRecommendationPrefix); !code.empty()) {
        const int position = positionOf(
            code, [&] { return session.getSizeofRecommendedList(); },
            [&](size_t index) { return session.getRecommendedListByIndex(index); });
        if (position >= 0) {
            session.setRecommendIndex(position);
        }
        session.setMainFunctionIndex(CONTENT_RECOMMEND);
        return true;
    }
    // The session is untouched when this line is reached.
    return false;
}

}  // namespace StartActions
