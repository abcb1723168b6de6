#pragma once

#include <string>

#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"
#include "framework/FHttpRequest.h"
#include "framework/FHttpResponseInfo.h"

// The answer to one FHttpRequest: success flag, body bytes, HTTP status (0 when no HTTP answer
// arrived), whether the transfer failed, error text and the transfer statistics. It keeps its
// request alive.
class FHttpResponse : public engine::Ref {
public:
    explicit FHttpResponse(FHttpRequest* request);

    FHttpRequest* getHttpRequest() const { return m_request.get(); }

    void setSucceed(bool succeeded) { m_succeeded = succeeded; }
    bool isSucceed() const { return m_succeeded; }

    void setResponseData(const std::string& data) { m_responseData = data; }
    const std::string& getResponseData() const { return m_responseData; }
    std::string* getResponseDataBuffer() { return &m_responseData; }  // the transfer appends here

    void setResponseCode(int code) { m_responseCode = code; }
    int getResponseCode() const { return m_responseCode; }

    // The transfer did not run to its end (refused, timed out, reset or closed mid-body), even
    // when a status line had arrived; false for a whole answer of any status and for an answer
    // made without a transfer.
    void setTransferFailed(bool failed) { m_transferFailed = failed; }
    bool isTransferFailed() const { return m_transferFailed; }

    void setErrorBuffer(const std::string& text) { m_errorBuffer = text; }
    const std::string& getErrorBuffer() const { return m_errorBuffer; }

    FHttpResponseInfo& getResponseInfo() { return m_info; }
    const FHttpResponseInfo& getResponseInfo() const { return m_info; }

private:
    engine::RefPtr<FHttpRequest> m_request;
    bool m_succeeded = false;
    std::string m_responseData;
    int m_responseCode = 0;
    bool m_transferFailed = false;
    std::string m_errorBuffer;
    FHttpResponseInfo m_info;
};
