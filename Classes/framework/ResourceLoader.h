#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/base/Handler.h"
#include "engine/base/RefPtr.h"
#include "engine/scene/Node.h"
#include "framework/FHttpRequest.h"

// What a picture request hands back to its handler.
struct CallbackValue {
    virtual ~CallbackValue() = default;

    engine::RefPtr<engine::Node> node;  // the picture node that is to show the image
    std::string entryName;              // the URL, then the cache entry name "data/" + stored name
    std::string path;                   // absolute path of the stored picture
    int index = -1;                     // the caller's index (a table cell, say)
    std::string extra;                  // the caller's text
};

// Fetches pictures into the response cache's folder under the MD5 of their URL, registers each
// for 14 days, and merges simultaneous requests for the same picture into one download.
// Handlers are called while their owner (when set) is the running scene.
class ResourceLoader {
public:
    using ResultHandler = engine::Handler<bool, CallbackValue&>;

    static bool s_bShowLog;

    // Turns `url` into the cache entry name and `path` into the picture's absolute path (the
    // folder is created when missing); true when the picture is stored already.
    static bool existExternalStorage(std::string& url, int width, int height, std::string& path);
    // The text after the URL's last ".", cut before the last "?"; empty when there is none or
    // when it would reach into the path.
    static std::string GetFileExtnameFromUrl(const std::string& url);
    // Shows the picture file on a sprite node.
    static void SetImage(engine::Node* node, const std::string& path);

    // The request id, or 0 when the request joined a download already under way for the same
    // picture (or sending failed).
    static int doDownloadFileTask(const std::string& url, engine::Ref* owner, const ResultHandler& handler,
                                  const CallbackValue& value);

    static size_t waitingPictureCount() { return s_waitingRequests.size(); }

private:
    // One request for a picture; the first for a path travels with the download as its user
    // data, later ones wait in the map. Owner and target are kept alive until the answer.
    struct CallbackRawPackage : FHttpRequestUserData {
        engine::RefPtr<engine::Ref> owner;
        engine::RefPtr<engine::Ref> target;
        ResultHandler handler;
        CallbackValue value;
    };
    class ResponseRawPackage;

    // True, with the request added to the waiting list, when `path` is being downloaded.
    static bool existSameRequest(const std::string& path, const CallbackRawPackage& request);
    static void deliver(CallbackRawPackage& first, bool success);

    // From a stored-picture path to the further requests waiting for its download.
    static std::map<std::string, std::vector<CallbackRawPackage>> s_waitingRequests;
};
