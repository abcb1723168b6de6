/*
 * Turns the JSON answer of the event list into session records and sorts them into two lists.
 * fillSessionLists empties both lists, has eventOf build a record from an object of the answer,
 * drops the record if isShown refuses it, and picks the list by event type. eventOf in turn calls
 * contentOf for the contents, whose media types decide that of the event. Nothing is kept here
 * between calls; the result lives in the session.
 */
#include "screens/main/PromoEvents.h"

#include "screens/common/AnswerFields.h"
#include "session/DataManager.h"

namespace PromoEvents {

namespace {

using AnswerFields::stringOf;

// "SingerId" comes as a number or as text.
std::string singerIdOf(const Json::Value& item) {
    const Json::Value& value = item.isObject() ? item["SingerId"] : Json::Value::nullSingleton();
    if (value.isIntegral()) {
        // Unsigned is tried first, so an id above the signed 64-bit maximum keeps its digits; a
        // negative one takes the signed branch.
        return value.isUInt64() ? std::to_string(value.asUInt64()) : std::to_string(value.asInt64());
    }
    return value.isString() ? value.asString() : std::string();
}

EventContent contentOf(const Json::Value& item) {
    EventContent content;
    content.productCode = stringOf(item, "ProductCode");
    content.songName = stringOf(item, "SongName");
    content.albumCode = stringOf(item, "AlbumCode");
    content.singerName = stringOf(item, "SingerName");
    content.songCode = stringOf(item, "SongCode");
    content.albumId = stringOf(item, "AlbumId");
    content.productName = stringOf(item, "ProductName");
    content.image = stringOf(item, "Image");
    content.msg = stringOf(item, "Msg");
    content.albumName = stringOf(item, "AlbumName");
    content.href = stringOf(item, "href");
    content.singerId = singerIdOf(item);
    // The song name alone decides: a content without one counts as a video, whatever its other
    // fields hold.
    content.mediaType = content.songName.empty() ? "video" : "audio";
    return content;
}

}  // namespace

PromoEventData eventOf(const Json::Value& item) {
    PromoEventData event;
    event.eventCode = stringOf(item, "EventCode");
    event.title = stringOf(item, "Title");
    event.eventDate = stringOf(item, "EventDate");
    event.eventText = stringOf(item, "EventText");
    event.outsideImage = stringOf(item, "OutsideImage");
    event.insideImage = stringOf(item, "InsideImage");
    event.crossBanner = stringOf(item, "CrossBanner");
    event.eventImage1 = stringOf(item, "EventImage1");
    event.eventImage2 = stringOf(item, "EventImage2");
    event.eventImage3 = stringOf(item, "EventImage3");
    for (const Json::Value& prize : AnswerFields::arrayOf(item, "EventPrize")) {
        event.prizeTexts.push_back(stringOf(prize, "PrizeText"));
    }
    // Audio unless one of the contents is a video (an event without contents is audio).
    event.mediaType = "audio";
    // One video is enough and a later audio content does not undo it: audio, video, audio gives
    // "video".
    for (const Json::Value& element : AnswerFields::arrayOf(item, "EventContent")) {
        event.contents.push_back(contentOf(element));
        if (event.contents.back().mediaType == "video") {
            event.mediaType = "video";
        }
    }
    return event;
}

bool isShown(const std::string& eventCode) {
    return !eventCode.empty() && eventCode != kHiddenEventCode;
}

void fillSessionLists(const Json::Value& answer, DataManager& session) {
    // Positions taken from the old lists, such as those StartActions stores, may name other events
    // after this refill.
    session.clearPromoEventList();
    session.clearRecommendedList();
    for (const Json::Value& item : AnswerFields::objectsOf(answer, "getPromoEvent")) {
        PromoEventData event = eventOf(item);
        if (!isShown(event.eventCode)) {
            continue;
        }
        // The type is read from the JSON item because eventOf does not copy it into the record.
        if (stringOf(item, "EventType") == kRecommendationType) {
            session.addDataToRecommendedList(event);
        } else {
            session.addDataToPromoEventList(event);
        }
    }
}

}  // namespace PromoEvents
