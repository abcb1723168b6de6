#pragma once

#include "session/FacebookImpl.h"

// The social network through the host bridge: each operation is one host call.
class FacebookImplAndroid : public FacebookImpl {
public:
    void doFaceBook(const SignInHandler& handler) override;
    void doFaceBookLogout() override;
    void doFBShare(const std::string& a, const std::string& b, const std::string& c, const std::string& d,
                   const std::string& e, const std::string& f) override;
};
