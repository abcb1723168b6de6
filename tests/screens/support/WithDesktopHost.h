#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <thread>

#include "desktop/services/DesktopHostMethods.h"
#include "host/HostCallbacks.h"

namespace screentest {

// A screen fixture whose host is the desktop host's real one (its media and video player run in
// real time) once startDesktopHost() is called; before that the fixture's recording host answers.
template <class Fixture>
class WithDesktopHost : public Fixture {
protected:
    void TearDown() override {
        m_methods.reset();
        HostCallbacks::getInstance().clear();
        Fixture::TearDown();
    }

    void startDesktopHost(const desktop::DesktopHostMethods::Settings& settings = {}) {
        m_methods = std::make_unique<desktop::DesktopHostMethods>(settings, m_noExit);
    }

    // Frames at the pace the desktop host runs them, until `done` (the media runs in real time);
    // false when `wallSeconds` pass first.
    bool runRealFramesUntil(const std::function<bool()>& done, double wallSeconds = 30) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(wallSeconds);
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) {
                return false;
            }
            m_methods->update();
            Fixture::runFrames(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return true;
    }

    std::unique_ptr<desktop::DesktopHostMethods> m_methods;

private:
    class NoExit : public desktop::ApplicationExit {
    public:
        void requestExit() override {}
    };
    NoExit m_noExit;
};

}  // namespace screentest
