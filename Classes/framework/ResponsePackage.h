#pragma once

#include "engine/base/Ref.h"

class FHttpClient;
class FHttpResponse;

// The response handler of every API request: checks the transfer, parses the body as JSON and
// hands the outcome to the request's CallbackPackage. The request retains it.
class ResponsePackage : public engine::Ref {
public:
    void onRequestCompleted(FHttpClient* client, FHttpResponse* response);
};
