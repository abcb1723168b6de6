#pragma once

#include <json/value.h>

#include <string>

#include "engine/base/Geometry.h"
#include "engine/base/RefPtr.h"
#include "engine/ui/Sprite.h"
#include "framework/ApiBaseTaskHelper.h"
#include "framework/DownloadImage.h"

// A picture of fixed size: shows a placeholder, then its image once it is on disk. Kind 0 finds
// an album's cover through the session's album-image map or asks the catalogue for the cover's
// address; kinds 1 to 3 show the file named after an image address. A missing picture waits in
// the session's download queue; at most m_iMaxDownloadPic downloads run at once, and the queue
// only moves on while the session is ready for downloads (a content layer away from the stage
// pauses it). The queue and a running download keep the picture alive.
class DownloadPic : public DownloadImage {
public:
    enum Kind {
        kAlbumCover = 0,     // album id and code; the address comes from the catalogue
        kImage = 1,          // an image address
        kImageNoHolder = 2,  // an image address, nothing shown while the file is missing
        kSingerImage = 3,    // a singer's image address; a download asks the catalogue first
    };

    // Started picture downloads that have not ended yet, across every picture, and their limit.
    static int m_iNowDownloadPicCount;
    static const int m_iMaxDownloadPic = 4;

    // Kind 0: the cover of the album with that id (or, without an id, that code).
    bool initWithAlbum(const std::string& albumId, const std::string& albumCode, const engine::Size& size,
                       const std::string& placeholder);
    // Kinds 1 to 3: the picture at that address; `extra` is the singer code of kind 3.
    bool initImage(int kind, const std::string& address, const engine::Size& size,
                   const std::string& placeholder, const std::string& extra);

    // Starts fetching, as the download queue does; kind 3 asks for the singer `extra` when it is
    // not empty, else for its own. A picture whose file turned up meanwhile just shows it; with
    // every download slot taken it goes back to the front of the queue.
    void startDownLoad(const std::string& extra);
    // Shows another picture: kind 0 the album (id, code), kinds 1 to 3 the address `first`
    // (only a .png or .jpg name). A picture not on disk yet jumps the download queue; the old
    // one stays shown until it arrives, and a fetch of the old one that is still running shows
    // nothing.
    void resetImage(const std::string& first, const std::string& second);
    void setOpacity(uint8_t opacity) override;

    // The catalogue's answer with the picture's address (kinds 0 and 3).
    void onGetAlbumImageDone(API_STATE_TOKEN_DEF outcome, const Json::Value& json, const std::string& tag);
    // A download of the picture's file ended with a file at `path` (which may not be a picture).
    void onDownloadDone(DownloadImage* node, const char* path);

    // Starts queued pictures while a slot is free and the session is ready for downloads.
    static void pumpDownloadQueue();

    int getKind() const { return m_kind; }
    // The file the picture shows; empty while it shows the placeholder or nothing.
    const std::string& getShownFile() const { return m_shownFile; }
    bool isDownloading() const { return m_fetch != Fetch::None; }
    engine::Sprite* getPicture() const { return m_picture.get(); }

private:
    enum class Fetch { None, Answer, File };
    class AlbumImageAnswer;

    // The catalogue answer went without reaching the picture (the send was refused, or the
    // client dropped it): the download ends without a picture.
    void onAlbumImageAnswerLost();

    bool initCommon(int kind, const engine::Size& size, const std::string& placeholder);
    void onDownloadFailed(DownloadImage* node, Failure failure);

    bool showStoredPicture();  // the map entry or the local file, when it loads
    bool showFile(const std::string& path);
    void showPlaceholder();
    void showTexture(engine::Texture2D* texture);  // scaled to the picture's size, centred
    std::string localFileOf(const std::string& address) const;
    void recordAlbumImage(const std::string& path);
    void queueAtFront();

    void beginFetch(Fetch stage);
    void fetchFile(const std::string& address);
    void endFetch(bool startMore);

    int m_kind = kImage;
    std::string m_albumId;
    std::string m_albumCode;
    std::string m_address;
    std::string m_localFolder;
    std::string m_extra;
    std::string m_placeholder;
    engine::Size m_targetSize;
    uint8_t m_opacity = 255;
    engine::RefPtr<engine::Sprite> m_picture;  // also a child of this node
    std::string m_shownFile;

    Fetch m_fetch = Fetch::None;
    std::string m_fetchedFile;    // where the running file download stores the picture
    unsigned m_targetSerial = 0;  // changes with every resetImage()
    unsigned m_fetchSerial = 0;   // the target the running fetch is for
};
