#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/base/Handler.h"
#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"

class FHttpClient;
class FHttpResponse;

// Data of the caller that travels with a request to its response handler; the request owns it.
class FHttpRequestUserData {
public:
    virtual ~FHttpRequestUserData() = default;
};

// One HTTP request for FHttpClient: method, address, body, header lines, a tag for the caller,
// and the handler that receives the response. The request keeps its handler's target alive
// until the request itself goes, so an answer never reaches a freed object.
class FHttpRequest : public engine::Ref {
public:
    enum class Type { Get = 0, Post = 1, Put, Delete, Unknown };
    using ResponseHandler = engine::Handler<FHttpClient*, FHttpResponse*>;

    FHttpRequest() = default;

    void setRequestType(Type type) { m_type = type; }
    Type getRequestType() const { return m_type; }

    void setUrl(const std::string& url) { m_url = url; }
    const std::string& getUrl() const { return m_url; }

    // The body of a POST, as bytes.
    void setRequestData(const std::string& data) { m_requestData = data; }
    const std::string& getRequestData() const { return m_requestData; }

    void setTag(const std::string& tag) { m_tag = tag; }
    const std::string& getTag() const { return m_tag; }

    // Each line is a header name, a colon, a blank and the value.
    void setHeaders(const std::vector<std::string>& headers) { m_headers = headers; }
    const std::vector<std::string>& getHeaders() const { return m_headers; }

    void setResponseCallback(const ResponseHandler& handler);
    const ResponseHandler& getResponseCallback() const { return m_responseCallback; }
    // After its one delivery the request no longer keeps the handler's target alive, so a
    // handler that keeps the response makes no cycle.
    void releaseResponseCallback();

    void setUserData(std::unique_ptr<FHttpRequestUserData> userData) { m_userData = std::move(userData); }
    FHttpRequestUserData* getUserData() const { return m_userData.get(); }

private:
    Type m_type = Type::Unknown;
    std::string m_url;
    std::string m_requestData;
    std::string m_tag;
    std::vector<std::string> m_headers;
    ResponseHandler m_responseCallback;
    engine::RefPtr<engine::Ref> m_responseTarget;  // keeps the handler's target alive
    std::unique_ptr<FHttpRequestUserData> m_userData;
};
