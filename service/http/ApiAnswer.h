#pragma once

#include <json/value.h>

namespace service {

// What an API handler answers: the HTTP status and the JSON body.
struct ApiAnswer {
    int status = 200;
    Json::Value body;
};

}  // namespace service
