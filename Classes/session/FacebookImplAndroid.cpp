/*
 * Supplies the factory that binds Facebook to the Android host bridge, and passes the sign-in
 * handler on without keeping a copy here.
 */
#include "session/FacebookImplAndroid.h"

#include "host/JNIObject.h"

std::unique_ptr<FacebookImpl> __createSystemFacebook() {
    return std::make_unique<FacebookImplAndroid>();
}

void FacebookImplAndroid::doFaceBook(const SignInHandler& handler) {
    doFBLoginJNI(handler);
}

void FacebookImplAndroid::doFaceBookLogout() {
    doFBLogoutJNI();
}

void FacebookImplAndroid::doFBShare(const std::string& a, const std::string& b, const std::string& c,
                                    const std::string& d, const std::string& e, const std::string& f) {
    // c_str() drops the length, so a text would be cut at an embedded zero byte.
    fbShareJNI(a.c_str(), b.c_str(), c.c_str(), d.c_str(), e.c_str(), f.c_str());
}
