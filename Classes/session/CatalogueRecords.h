#pragma once

#include <string>
#include <vector>

// The catalogue records the screens fill from the service's answers and share through the
// session store. Plain values, copied freely; a member absent from the answer leaves its
// field empty (or 0). The comments name the answer members the screens read.

// An album tile.
struct AlbumData {
    std::string albumId;     // "AlbumId"
    std::string albumCode;   // "AlbumCode"
    std::string albumName;   // "AlbumName"
    std::string albumDesp;   // "albumDesp" (new and hot albums), "AlbumDesp" (singer albums)
    std::string singerName;  // "SingerName"
    std::string singerId;    // "SingerId"
    std::string image;       // "Image": cover address, or the key the cover is found by
};

// A song of an album or of a search result (album answers / search answers).
struct AlbumSongData {
    std::string albumId;      // "AlbumId" / "albumid"
    std::string albumName;    // "AlbumName" / "albumname"
    std::string albumCode;    // "AlbumCode" / "albumcode"
    std::string songCode;     // "SongCode" / "songcode"
    std::string songName;     // "SongName" / "songname"
    std::string singerId;     // "SingerId"
    std::string singerName;   // "SingerName" / "singername"
    std::string songSeq;      // "SongSeq"
    std::string productCode;  // "ProductCode" / "productcode", or the song code when absent
    std::string image;        // "Image"
    std::string href;         // "href" / first "url" of "urllist": the stream reference
};

// An entry of the now-playing list; the product code is its key in the list.
struct NowPlayingListData {
    std::string songName;
    std::string productCode;
    std::string albumId;
    std::string albumName;
    std::string albumCode;  // set by the search screens, empty from album and chart screens
    std::string songCode;
    std::string singerId;
    std::string singerName;
    std::string albumRef;   // the album id (album and chart screens) or album code (search)
    std::string href;       // stream reference
    std::string mediaType;  // "audio" for every entry made from a song
};

// A chart entry (a chart keeps at most its first 50 items).
struct BillingBoardData {
    std::string albumId;
    std::string albumCode;
    std::string albumName;
    std::string songName;
    std::string songCode;
    std::string singerId;
    std::string singerName;
    std::string productCode;
    std::string albumId2;  // the answer's second copy of the album id
    std::string href;
};

// A singer search result.
struct SingerData {
    std::string singerCode;  // "singercode"
    std::string singerName;  // "singername"
    std::string imageCode;   // "imagecode"
};

// One of the user's named playlists.
struct MultiPlayListData {
    std::string playListId;  // "PlayListId"
    std::string listName;    // "ListName"
    std::string listDesp;    // "ListDesp"
    std::string coverImage;  // filled later by the favorites screen
    int downloadState = 0;   // 0 when read
};

// A song of a user's playlist.
struct PlayListData {
    std::string albumId;   // the int "AlbumId" as decimal text
    std::string singerId;  // the int "SingerId" as decimal text
    std::string singerName;
    std::string songCode;
    std::string songName;
    std::string productCode;
    std::string href;
};

// A music video or concert clip (music video answers / concert answers).
struct VideoData {
    std::string section;      // "Section" / "section"
    std::string productCode;  // "ProductCode" / "productCode"
    std::string image;        // "Image" / "previewImg"
    int length = 0;           // "Length" / "length"
    std::string productName;  // "ProductName" / "productName"
    std::string href;         // "href" / "url"
    std::string singerName;   // "SingerName" / "singerName"
    int singerId = 0;         // "SingerId"; concert clips leave it 0
};

// An item of a promotional event.
struct EventContent {
    std::string productCode;  // "ProductCode"
    std::string productName;  // "ProductName"
    std::string songName;     // "SongName"
    std::string albumCode;    // "AlbumCode"
    std::string albumName;    // "AlbumName"
    std::string image;        // "Image"
    std::string singerName;   // "SingerName"
    std::string singerId;     // "SingerId": an int or a string in the answer, kept as text
    std::string albumId;      // "AlbumId"
    std::string msg;          // "Msg"
    std::string href;         // "href"
    std::string mediaType;    // "audio" when the song name is not empty, otherwise "video"
    std::string songCode;     // "SongCode"
};

// A promotional event (or, with "EventType" "06", a recommendation).
struct PromoEventData {
    std::string title;                    // "Title"
    std::string eventDate;                // "EventDate"
    std::string eventCode;                // "EventCode"
    std::vector<std::string> prizeTexts;  // "PrizeText" of each item of "EventPrize"
    std::vector<EventContent> contents;   // "EventContent"
    std::string eventText;                // "EventText"
    std::string outsideImage;             // "OutsideImage"
    std::string insideImage;              // "InsideImage"
    std::string mediaType;                // "audio" when every content has a song name, else "video"
    std::string crossBanner;              // "CrossBanner"
    std::string eventImage1;              // "EventImage1"
    std::string eventImage2;              // "EventImage2"
    std::string eventImage3;              // "EventImage3"
};
