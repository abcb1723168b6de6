#pragma once

#include <string>

#include "engine/base/Handler.h"

// A cover picture waiting in the session's download queue: the picture, kept alive while it
// waits, and the member function that starts its download with an extra text
// (DownloadPic::startDownLoad). Built where the picture's class is known:
//
//     DataManager::GetSingleton()->addTaskToDownloadQueue({this, &DownloadPic::startDownLoad});
class CoverDownloadTask {
public:
    using StartHandler = engine::Handler<const std::string&>;

    CoverDownloadTask() = default;
    template <class T>
    CoverDownloadTask(T* cover, void (T::*start)(const std::string&))
        : m_start(cover, start), m_cover(m_start.retainTarget()) {}

    explicit operator bool() const { return static_cast<bool>(m_start); }
    engine::Ref* cover() const { return m_cover.get(); }  // null for an empty task
    void start(const std::string& extra) const { m_start(extra); }

private:
    StartHandler m_start;
    engine::RefPtr<engine::Ref> m_cover;
};
