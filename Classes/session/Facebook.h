#pragma once

#include <memory>
#include <string>

#include "framework/TSingleton.h"
#include "session/FacebookImpl.h"

// The process-wide entry to the social network: the user's social identity for sign-in, the
// end of the social session, and sharing a song. The platform implementation does the work;
// until Initialize() there is none and every operation does nothing.
class Facebook : public TSingleton<Facebook> {
public:
    Facebook();
    ~Facebook();

    // Replaces the implementation by a new one for this platform. Returns 1.
    int Initialize();
    void Finalize();  // drops the implementation

    // Signs the user in; the answer (success, user id, e-mail) reaches the last target that asked.
    template <class T>
    void doFaceBook(T* target, void (T::*handler)(bool, const std::string&, const std::string&)) {
        doFaceBook(FacebookImpl::SignInHandler(target, handler));
    }
    void doFaceBook(const FacebookImpl::SignInHandler& handler);
    void doFaceBookLogout();
    void doFBShare(const std::string& a, const std::string& b, const std::string& c, const std::string& d,
                   const std::string& e, const std::string& f);

private:
    std::unique_ptr<FacebookImpl> m_pImpl;
};
