/*
 * Turns one JSON event into a PromoEventData, returned by value with no other state touched. The
 * event's own texts are copied first, then its prizes, then its contents. The event's media type
 * is worked out from the contents on the way.
 */
#pragma once

#include <json/value.h>

#include "screens/common/AnswerFields.h"
#include "session/CatalogueRecords.h"

namespace screentest {

using AnswerFields::stringOf;

// One event of the event-list answer read into the session's record, as the main scene reads it.
inline PromoEventData eventOf(const Json::Value& item) {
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
    // A missing or null EventPrize gives the loop nothing to visit, so prizeTexts stays empty;
    // EventContent below behaves the same.
    for (const Json::Value& prize : item["EventPrize"]) {
        event.prizeTexts.push_back(stringOf(prize, "PrizeText"));
    }
    event.mediaType = "audio";
    for (const Json::Value& element : item["EventContent"]) {
        EventContent content;
        content.productCode = stringOf(element, "ProductCode");
        content.songName = stringOf(element, "SongName");
        content.albumCode = stringOf(element, "AlbumCode");
        content.singerName = stringOf(element, "SingerName");
        content.songCode = stringOf(element, "SongCode");
        content.albumId = stringOf(element, "AlbumId");
        content.productName = stringOf(element, "ProductName");
        content.image = stringOf(element, "Image");
        content.msg = stringOf(element, "Msg");
        content.albumName = stringOf(element, "AlbumName");
        content.href = stringOf(element, "href");
        const Json::Value& singerId = element["SingerId"];
        // The id may come as a number or a string: 1203 and "1203" both give "1203", and a missing
        // or null id gives an empty string.
        content.singerId = singerId.isIntegral() ? std::to_string(singerId.asInt64())
                                                 : (singerId.isString() ? singerId.asString() : "");
        // A content counts as a video when it has no song name. One video is enough to make the
        // whole event "video": audio, video, audio ends as "video", since nothing sets it back.
        content.mediaType = content.songName.empty() ? "video" : "audio";
        if (content.mediaType == "video") {
            event.mediaType = "video";
        }
        event.contents.push_back(content);
    }
    return event;
}

}  // namespace screentest
