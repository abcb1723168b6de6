#pragma once

#include <string>

#include "engine/base/Ref.h"
#include "framework/ApiBaseTaskHelper.h"

// The answer of one request made straight through the API helpers, kept for the test to read.
struct ApiReply : engine::Ref {
    void onDone(API_STATE_TOKEN_DEF result, const Json::Value& answer, const std::string&) {
        outcome = result;
        json = answer;
        arrived = true;
    }
    bool arrived = false;
    API_STATE_TOKEN_DEF outcome = API_STATE_REQUEST_FAIL;
    Json::Value json;
};
