/*
 * Keeps the one live application object in a file-level pointer, set by the constructor and
 * cleared by the destructor, without owning it.
 */
#include "engine/platform/Application.h"

#include <cassert>

namespace engine {
namespace {

Application* s_application = nullptr;

}  // namespace

Application* Application::getInstance() {
    return s_application;
}

Application::Application() {
    assert(!s_application && "one application at a time");
    s_application = this;
}

Application::~Application() {
    if (s_application == this) {
        s_application = nullptr;
    }
}

}  // namespace engine
