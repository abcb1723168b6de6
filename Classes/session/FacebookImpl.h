#pragma once

#include <memory>
#include <string>

#include "host/HostCallbacks.h"

// The platform's side of the social network: sign-in, sign-out and sharing, done by the host.
class FacebookImpl {
public:
    using SignInHandler = HostCallbacks::SignInHandler;  // (success, user id, e-mail)

    virtual ~FacebookImpl() = default;
    // Signs the user in; the answer reaches the handler, which replaces any earlier one.
    virtual void doFaceBook(const SignInHandler& handler) = 0;
    virtual void doFaceBookLogout() = 0;
    // Hands six texts to the host's share, unchanged and in this order.
    virtual void doFBShare(const std::string& a, const std::string& b, const std::string& c,
                           const std::string& d, const std::string& e, const std::string& f) = 0;
};

// A new implementation for the platform the client is built for.
std::unique_ptr<FacebookImpl> __createSystemFacebook();
