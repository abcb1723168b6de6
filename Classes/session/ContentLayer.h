#pragma once

// The contents the main scene's multiplexer switches between, by their index in it.
enum ContentLayer {
    CONTENT_NEW_ALBUM = 0,            // NewAlbumLayer
    CONTENT_BILLBOARD = 1,            // BillBoardLayer (charts)
    CONTENT_ACTIVITY = 2,             // ActivityLayer (events)
    CONTENT_RECOMMEND = 3,            // RecommendLayer
    CONTENT_VIDEO = 4,                // VideoLayer
    CONTENT_FAVORITE = 5,             // FavoriteLayer (favorites and playlists)
    CONTENT_SEARCH = 6,               // SearchLayer (search results)
    CONTENT_SEARCH_ALBUM_SHOW = 7,    // SearchAlbumShowContent (one album's page)
    CONTENT_SEARCH_SINGER_ALBUM = 8,  // SearchSingerAlbum (one singer's albums)
    CONTENT_LAYER_COUNT = 9,
};

// The content of a navigation stack entry; an index outside 0 to 8 is the first content.
inline ContentLayer ContentLayerFromIndex(int index) {
    return index >= 0 && index < CONTENT_LAYER_COUNT ? static_cast<ContentLayer>(index) : CONTENT_NEW_ALBUM;
}
