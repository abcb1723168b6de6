#pragma once

#include <string>

#include "framework/ResourceLoader.h"

// The picture requests of the search screens.
class ApiResourceLoader {
public:
    // Shows a stored picture on `node` at once (no callback, returns 0); otherwise downloads it
    // and calls `handler` with the outcome. Returns the request id, or 0.
    static int doGetImage(engine::Ref* owner, const ResourceLoader::ResultHandler& handler,
                          engine::Node* node, const std::string& url);
};
