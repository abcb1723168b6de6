/*
 * Starts a catalogue service on a scratch directory, signs in a guest and picks the songs and
 * music videos for the tests. The constructor works in that order because the session and the
 * codes are read from the running service's data. The two stream address builders then add the
 * guest's cuid to what they return.
 */
#include "DemoService.h"

#include "CatalogueService.h"
#include "ServiceData.h"

DemoService::DemoService() : m_directory("cantora-demo-service") {
    service::ServiceOptions options;
    options.host = "127.0.0.1";
    options.port = 0;
    options.dataDirectory = m_directory.path().string();
    m_service = std::make_unique<service::CatalogueService>(options);
    m_service->start();
    service::ServiceData& data = m_service->data();
    m_cuid = data.accounts().signInAsGuest("desktop-test-imei", "desktop-test").session->cuid;
    const auto songs = data.catalogue().songsOfAlbum(data.catalogue().hotAlbums(1).at(0).id);
    // Needs two songs on the first hot album; with fewer, at() throws and the fixture is not
    // built.
    m_songProductCode = songs.at(0).productCode;
    m_nextSongProductCode = songs.at(1).productCode;
    for (const service::MusicVideoRecord& video : data.catalogue().musicVideos(std::nullopt, 2)) {
        m_musicVideoCodes.push_back(video.productCode);
    }
}

// Defined here because unique_ptr needs the complete CatalogueService to delete it.
DemoService::~DemoService() {
    m_service.reset();
}

std::string DemoService::baseUrl() const {
    return m_service->baseUrl();
}

service::FaultSwitches& DemoService::faults() {
    return m_service->faults();
}

std::string DemoService::songUrl(const std::string& productCode) const {
    return baseUrl() + "/stream/audio/" + productCode + ".wav?cuid=" + m_cuid;
}

std::string DemoService::videoUrl(const std::string& productCode) const {
    return baseUrl() + "/stream/video/" + productCode + ".avi?cuid=" + m_cuid;
}
