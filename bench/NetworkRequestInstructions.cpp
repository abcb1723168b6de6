// Instructions per request of the whole HTTP stack (PrepareTask, send, pump ticks, parse,
// deliver) beside a bare libcurl easy transfer plus a jsoncpp parse of the same answer, both
// against the same loopback server. Meant for callgrind, counting only the client's work:
//
//   valgrind --tool=callgrind --toggle-collect=runStackRequests ./network_request_instructions stack
//   valgrind --tool=callgrind --toggle-collect=runBareRequests ./network_request_instructions bare
//
// The pump ticks with 2 ms of wall time between ticks, so each tick finds the transfer as far
// along as a real 0.2 s tick would; the count then does not depend on how fast the machine is.

#include <curl/curl.h>
#include <httplib.h>
#include <json/reader.h>
#include <json/value.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/Director.h"
#include "framework/ApiBaseTaskHelper.h"
#include "framework/FHttpClient.h"
#include "framework/TaskDataCache.h"
#include "host/FDeviceInfo.h"
#include "tests/support/ScratchDirectory.h"

namespace {

constexpr int kRequests = 50;

std::string answerBody() {
    std::string body = "{\"getHotAlbum\":[";
    for (int i = 0; i < 20; ++i) {
        body += std::string(i ? "," : "") + "{\"AlbumId\":\"" + std::to_string(1000 + i) +
                "\",\"AlbumName\":\"Album\",\"SingerName\":\"Singer\",\"Image\":\"http://127.0.0.1/i.jpg\"}";
    }
    return body + "]}";
}

class Screen : public engine::Ref {
public:
    void onDone(API_STATE_TOKEN_DEF outcome, const Json::Value& json, const std::string&) {
        delivered += outcome == API_STATE_SUCCESS && json["getHotAlbum"].size() == 20;
    }
    int delivered = 0;
};

size_t appendBody(char* data, size_t size, size_t count, void* target) {
    static_cast<std::string*>(target)->append(data, size * count);
    return size * count;
}

}  // namespace

extern "C" __attribute__((noinline)) int runStackRequests(const char* url, int count) {
    auto screen = engine::RefPtr<Screen>::adopt(new Screen());
    const ApiTaskHandler handler(screen.get(), &Screen::onDone);
    for (int i = 0; i < count; ++i) {
        ApiBaseTaskHelper::PrepareTask(true, 0, "", url, "", "", nullptr, true, "data", nullptr, handler,
                                       nullptr);
        while (screen->delivered == i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            engine::Director::getInstance()->step(0.2f);
        }
    }
    return screen->delivered;
}

extern "C" __attribute__((noinline)) int runBareRequests(const char* url, int count) {
    int parsed = 0;
    for (int i = 0; i < count; ++i) {
        CURL* handle = curl_easy_init();
        std::string body;
        curl_easy_setopt(handle, CURLOPT_URL, url);
        curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, appendBody);
        curl_easy_setopt(handle, CURLOPT_WRITEDATA, &body);
        curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
        long status = 0;
        if (curl_easy_perform(handle) == CURLE_OK &&
            curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &status) == CURLE_OK && status == 200) {
            Json::Value json;
            Json::Reader reader;
            parsed += reader.parse(body, json, true) && json["getHotAlbum"].size() == 20;
        }
        curl_easy_cleanup(handle);
    }
    return parsed;
}

int main(int argc, char** argv) {
    const bool stack = argc > 1 && std::strcmp(argv[1], "stack") == 0;
    const testsupport::ScratchDirectory scratch("cantora-instructions");
    engine::FileUtils::getInstance()->setWritablePathForTesting(scratch.path().string());
    engine::setLogSink([](const std::string&) {});
    FDeviceInfo::g_strUserAgent = "Cantora/1.0 (bench)";
    curl_global_init(CURL_GLOBAL_ALL);

    httplib::Server server;
    const std::string body = answerBody();
    server.Get("/api.do", [&](const httplib::Request&, httplib::Response& response) {
        response.set_content(body, "application/json");
    });
    int port = server.bind_to_any_port("127.0.0.1");
    std::thread serving([&] { server.listen_after_bind(); });
    while (!server.is_running()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    const std::string url = "http://127.0.0.1:" + std::to_string(port) + "/api.do?act=getHotAlbum";

    int done = stack ? runStackRequests(url.c_str(), kRequests) : runBareRequests(url.c_str(), kRequests);
    std::printf("%s: %d of %d requests answered (%zu bytes each)\n", stack ? "stack" : "bare", done,
                kRequests, body.size());

    server.stop();
    serving.join();
    FHttpClient::getInstance()->lazyFinalize();
    curl_global_cleanup();
    return done == kRequests ? 0 : 1;
}
