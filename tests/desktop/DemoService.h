#pragma once

#include <memory>
#include <string>
#include <vector>

#include "tests/support/ScratchDirectory.h"

namespace service {
class CatalogueService;
class FaultSwitches;
}  // namespace service

// The demo catalogue service in this test process, on an ephemeral loopback port, with a guest
// session whose id the stream addresses carry.
class DemoService {
public:
    DemoService();
    ~DemoService();

    std::string songUrl(const std::string& productCode) const;
    std::string videoUrl(const std::string& productCode) const;
    std::string baseUrl() const;
    service::FaultSwitches& faults();

    const std::string& cuid() const { return m_cuid; }
    const std::string& songProductCode() const { return m_songProductCode; }
    const std::string& nextSongProductCode() const { return m_nextSongProductCode; }  // same album
    const std::vector<std::string>& musicVideoCodes() const { return m_musicVideoCodes; }

private:
    testsupport::ScratchDirectory m_directory;  // the service's data, gone once the service has stopped
    std::unique_ptr<service::CatalogueService> m_service;
    std::string m_cuid;
    std::string m_songProductCode;
    std::string m_nextSongProductCode;
    std::vector<std::string> m_musicVideoCodes;
};
