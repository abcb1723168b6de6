#pragma once

#include <string>

class DataManager;

// What a push message asks the application to open, stored in the session for the main scene,
// which carries it out when it enters the stage. The action holds one of the prefixes below
// followed by its argument: an event code, an album code, a chart code or a recommendation's
// event code. The opening scene hands the stored push action here.
namespace StartActions {

constexpr const char* kEventPrefix = "theme, ";
constexpr const char* kAlbumPrefix = "vod, ";
constexpr const char* kChartPrefix = "p1, ";
constexpr const char* kRecommendationPrefix = "p2, ";

// Tries the prefixes in that order; the first one the action contains with a non-empty text
// after it decides. It stores that argument (an event or recommendation as its position in the
// session's list, unchanged when no entry has that code) and the function-menu entry to show.
// False when no prefix applied.
bool storePushAction(const std::string& action, DataManager& session);

}  // namespace StartActions
