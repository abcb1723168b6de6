#pragma once

#include <string>

#include "engine/base/Handler.h"
#include "engine/base/RefPtr.h"
#include "engine/scene/Node.h"

class FHttpClient;
class FHttpResponse;

// A node that fetches one picture and keeps it as a file named after the URL's last path
// segment, so a picture is fetched once; picture widgets derive from it. The callback receives
// this node and the local path. Only data that decodes as a picture, or carries a GIF
// signature, is kept; a GIF is handed to the host for conversion to PNG in place.
// Every download that starts ends in exactly one call: the file callback, or the failure
// callback when no picture came of it.
class DownloadImage : public engine::Node {
public:
    enum class Failure {
        Failed,   // the send was refused, the transfer failed or the file could not be written
        Dropped,  // the client let the transfer go unanswered (its reset); start nothing from here
    };
    using FileCallback = engine::Handler<DownloadImage*, const char*>;
    using FailureCallback = engine::Handler<DownloadImage*, Failure>;

    // The folder for saved pictures, ending with a separator; empty means the writable path.
    void setDirectory(const std::string& directory) { m_directory = directory; }
    const std::string& getDirectory() const { return m_directory; }
    void setResponseCallback(const FileCallback& callback);
    void setFailureCallback(const FailureCallback& callback);

    // 0 when the URL is empty or yields no usable file name, or when the picture is stored
    // already (the callback has then run); 1 when a download started. The download is kept
    // under `fileName` when it is not empty, else under the URL's file name.
    int doDownloadFileTask(const std::string& url, const std::string& fileName);

    // The text after the last "/", cut before the last "?"; empty without a "/".
    static std::string GetFilenameFromUrl(const std::string& url);

protected:
    void onDownloadFileTaskDone(FHttpClient* client, FHttpResponse* response);

private:
    class PendingDownload;
    std::string folder() const;

    std::string m_directory;
    FileCallback m_callback;
    engine::RefPtr<engine::Ref> m_callbackTarget;  // null when the target is this node itself
    FailureCallback m_failureCallback;
    engine::RefPtr<engine::Ref> m_failureTarget;  // null when the target is this node itself
};
