#pragma once

#include <string>

#include "framework/ApiBaseTaskHelper.h"
#include "framework/TSingleton.h"

// The account requests: sign-in (e-mail account, social identity, or the device alone),
// account creation, password recovery and a new activation mail. Every request goes to the
// network (never cached); every query value is percent-encoded; the handler gets an empty tag.
// Each answers whether the request went out: one that could not be sent gets no answer.
class ApiAuthTaskHelper : public ApiBaseTaskHelper, public TSingleton<ApiAuthTaskHelper> {
public:
    ApiAuthTaskHelper() : TSingleton<ApiAuthTaskHelper>(this) {}
    bool Initialize() { return true; }

    // Sends the credentials when account and password, or fbuserid and fbemail, are both set
    // (all four keys then, empty ones included); otherwise the device form with imei.
    bool doLogin(engine::Ref* owner, const ApiTaskHandler& handler, const std::string& servicecode,
                 const std::string& account, const std::string& password, const std::string& fbuserid,
                 const std::string& fbemail, const std::string& useragent, const std::string& imei);
    bool doCreateAccountProcesser(engine::Ref* owner, const ApiTaskHandler& handler,
                                  const std::string& servicecode, const std::string& account,
                                  const std::string& password, const std::string& useragent);
    bool doForgotPasswordProcesser(engine::Ref* owner, const ApiTaskHandler& handler,
                                   const std::string& account, const std::string& servicecode);
    bool doLostActivateMailProcesser(engine::Ref* owner, const ApiTaskHandler& handler,
                                     const std::string& servicecode, const std::string& account);
};
