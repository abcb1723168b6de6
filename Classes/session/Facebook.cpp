/*
 * Owns the platform implementation and forwards each social operation to it; while there is none,
 * a sign-in is dropped without its handler being called.
 */
#include "session/Facebook.h"

Facebook::Facebook() : TSingleton<Facebook>(this) {}

Facebook::~Facebook() {
    Finalize();
}

int Facebook::Initialize() {
    // Destroys the old implementation before the factory runs, so the two never overlap.
    Finalize();
    m_pImpl = __createSystemFacebook();
    return 1;
}

void Facebook::Finalize() {
    m_pImpl.reset();
}

void Facebook::doFaceBook(const FacebookImpl::SignInHandler& handler) {
    if (m_pImpl) {
        m_pImpl->doFaceBook(handler);
    }
}

void Facebook::doFaceBookLogout() {
    if (m_pImpl) {
        m_pImpl->doFaceBookLogout();
    }
}

void Facebook::doFBShare(const std::string& a, const std::string& b, const std::string& c,
                         const std::string& d, const std::string& e, const std::string& f) {
    if (m_pImpl) {
        m_pImpl->doFBShare(a, b, c, d, e, f);
    }
}
