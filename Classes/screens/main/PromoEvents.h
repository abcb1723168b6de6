#pragma once

#include <json/value.h>

#include <string>

#include "session/CatalogueRecords.h"

class DataManager;

// The event list answer ("getPromoEvent") read into the session: events of type "06" are the
// recommendations, all others the promotion events. The main scene reads it after a sign-in;
// the opening scene when it preloads.
namespace PromoEvents {

constexpr const char* kRecommendationType = "06";
constexpr const char* kHiddenEventCode = "a000000485";  // never shown on any screen

// One element of the answer's array as the session keeps it.
PromoEventData eventOf(const Json::Value& item);
// False for an event no screen shows: an empty code or the hidden one.
bool isShown(const std::string& eventCode);
// Replaces the session's promotion-event and recommended lists by the answer's events.
void fillSessionLists(const Json::Value& answer, DataManager& session);

}  // namespace PromoEvents
