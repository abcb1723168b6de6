// The statistics are the classic double-valued CURLINFO queries, which newer libcurl marks
// as deprecated beside their curl_off_t twins.
#define CURL_DISABLE_DEPRECATION 1

#include "framework/FHttpResponseInfo.h"

namespace {

// curl_easy_getinfo is variadic and writes through whatever pointer it gets, so this test keeps a
// code of one type from writing into a variable of another. CURLINFO_TOTAL_TIME, for example, is
// 0x300003; masked it gives 0x300000, which equals CURLINFO_DOUBLE.
bool hasType(CURLINFO info, int type) {
    return (info & CURLINFO_TYPEMASK) == type;
}

}  // namespace

// Assigning a fresh object resets the fields through their in-class initializers, so a field added
// later is covered too.
void FHttpResponseInfo::clear() {
    *this = FHttpResponseInfo();
}

// The type of the field selects the overload, so it must agree with the code: a mismatch compiles
// but leaves the field as it was. Nothing is cleared first, so a number whose query fails keeps
// its earlier value.
void FHttpResponseInfo::fill(CURL* handle) {
    fill_curlinfo_in(handle, CURLINFO_NAMELOOKUP_TIME, nameLookupTime);
    fill_curlinfo_in(handle, CURLINFO_CONNECT_TIME, connectTime);
    fill_curlinfo_in(handle, CURLINFO_APPCONNECT_TIME, appConnectTime);
    fill_curlinfo_in(handle, CURLINFO_PRETRANSFER_TIME, preTransferTime);
    fill_curlinfo_in(handle, CURLINFO_STARTTRANSFER_TIME, startTransferTime);
    fill_curlinfo_in(handle, CURLINFO_TOTAL_TIME, totalTime);
    fill_curlinfo_in(handle, CURLINFO_REDIRECT_TIME, redirectTime);
    fill_curlinfo_in(handle, CURLINFO_REDIRECT_COUNT, redirectCount);
    fill_curlinfo_in(handle, CURLINFO_FILETIME, fileTime);
    fill_curlinfo_in(handle, CURLINFO_SIZE_UPLOAD, sizeUpload);
    fill_curlinfo_in(handle, CURLINFO_SIZE_DOWNLOAD, sizeDownload);
    fill_curlinfo_in(handle, CURLINFO_SPEED_UPLOAD, speedUpload);
    fill_curlinfo_in(handle, CURLINFO_SPEED_DOWNLOAD, speedDownload);
    fill_curlinfo_in(handle, CURLINFO_HEADER_SIZE, headerSize);
    fill_curlinfo_in(handle, CURLINFO_REQUEST_SIZE, requestSize);
    fill_curlinfo_in(handle, CURLINFO_CONTENT_LENGTH_DOWNLOAD, contentLengthDownload);
    fill_curlinfo_in(handle, CURLINFO_CONTENT_LENGTH_UPLOAD, contentLengthUpload);
    fill_curlinfo_in(handle, CURLINFO_PRIMARY_IP, primaryIp);
    fill_curlinfo_in(handle, CURLINFO_PRIMARY_PORT, primaryPort);
    fill_curlinfo_in(handle, CURLINFO_LOCAL_IP, localIp);
    fill_curlinfo_in(handle, CURLINFO_LOCAL_PORT, localPort);
}

void fill_curlinfo_in(CURL* handle, CURLINFO info, std::string& target) {
    if (!hasType(info, CURLINFO_STRING)) {
        return;
    }
    char* value = nullptr;
    if (curl_easy_getinfo(handle, info, &value) == CURLE_OK && value) {
        // The characters belong to libcurl and go away with the handle, hence the copy.
        target = value;
    } else {
        target.clear();
    }
}

void fill_curlinfo_in(CURL* handle, CURLINFO info, int& target) {
    if (!hasType(info, CURLINFO_LONG)) {
        return;
    }
    // libcurl writes a whole long here, which can be wider than the int field, so the value goes
    // through a local.
    long value = 0;
    if (curl_easy_getinfo(handle, info, &value) == CURLE_OK) {
        target = static_cast<int>(value);
    }
}

void fill_curlinfo_in(CURL* handle, CURLINFO info, double& target) {
    if (!hasType(info, CURLINFO_DOUBLE)) {
        return;
    }
    double value = 0;
    if (curl_easy_getinfo(handle, info, &value) == CURLE_OK) {
        target = value;
    }
}
