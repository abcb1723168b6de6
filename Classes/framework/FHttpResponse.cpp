/*
 * Ties a response to its request; the other fields keep their in-class defaults.
 */
#include "framework/FHttpResponse.h"

FHttpResponse::FHttpResponse(FHttpRequest* request) : m_request(request) {}
