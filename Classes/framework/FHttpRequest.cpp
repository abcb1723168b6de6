/*
 * Sets and clears a request's handler together with the reference that holds its target.
 */
#include "framework/FHttpRequest.h"

void FHttpRequest::setResponseCallback(const ResponseHandler& handler) {
    m_responseCallback = handler;
    m_responseTarget = handler.retainTarget();
}

void FHttpRequest::releaseResponseCallback() {
    m_responseCallback = ResponseHandler();
    m_responseTarget.reset();
}
