/*
 * Puts a picture on a node from the stored copy when there is one, and otherwise leaves the
 * download to ResourceLoader.
 */
#include "framework/ApiResourceLoader.h"

#include "framework/TaskDataCache.h"
#include "host/LMLog.h"

int ApiResourceLoader::doGetImage(engine::Ref* owner, const ResourceLoader::ResultHandler& handler,
                                  engine::Node* node, const std::string& url) {
    CallbackValue value;
    value.node = node;
    value.entryName = url;
    if (ResourceLoader::existExternalStorage(value.entryName, 0, 0, value.path)) {
        // Tells the cache the file is still in use, as stored pictures age out.
        TaskDataCache::NoteUse(value.path);
        ResourceLoader::SetImage(node, value.path);
        return 0;
    }
    if (ResourceLoader::s_bShowLog) {
        LMLog("doGetImage: %s", url.c_str());
    }
    return ResourceLoader::doDownloadFileTask(url, owner, handler, value);
}
