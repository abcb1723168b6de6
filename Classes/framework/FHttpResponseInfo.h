#pragma once

#include <curl/curl.h>

#include <string>

// Transfer statistics of one finished transfer, as libcurl reports them. Zero or empty for an
// answer that did not come over the network.
struct FHttpResponseInfo {
    virtual ~FHttpResponseInfo() = default;

    void clear();
    // Reads every field from the finished easy handle.
    void fill(CURL* handle);

    double nameLookupTime = 0;     // seconds
    double connectTime = 0;        // seconds
    double appConnectTime = 0;     // seconds, TLS handshake done
    double preTransferTime = 0;    // seconds
    double startTransferTime = 0;  // seconds
    double totalTime = 0;          // seconds
    double redirectTime = 0;       // seconds
    int redirectCount = 0;
    int fileTime = 0;
    double sizeUpload = 0;     // bytes
    double sizeDownload = 0;   // bytes
    double speedUpload = 0;    // bytes per second
    double speedDownload = 0;  // bytes per second
    int headerSize = 0;
    int requestSize = 0;
    double contentLengthDownload = 0;
    double contentLengthUpload = 0;
    std::string primaryIp;
    int primaryPort = 0;
    std::string localIp;
    int localPort = 0;
};

// Read one CURLINFO value into a field. Each does nothing when the info code's type (bits 20-23:
// 1 string, 2 long, 3 double) does not match the field's type. A missing string leaves it empty.
void fill_curlinfo_in(CURL* handle, CURLINFO info, std::string& target);
void fill_curlinfo_in(CURL* handle, CURLINFO info, int& target);
void fill_curlinfo_in(CURL* handle, CURLINFO info, double& target);
