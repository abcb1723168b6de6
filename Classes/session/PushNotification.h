#pragma once

#include <string>

// The user's notification preference and the push identity of the signed-in user, kept in the
// settings store and handed to the host's push manager, which registers the device and shows
// notifications. Engine thread only. Registration with a push service is not started here.
class PushNotification {
public:
    // The one audience group every user belongs to; the sign-in handlers hand it to ChangeGroupCode.
    static constexpr const char* kGroupCode = "cantora_all";

    // Installs the receiver of the host's device token; called once at start-up.
    static void Initialize();

    // True when the user closed notifications ("PUSHCLOSEN" is "Y"); a missing key reads as open.
    static bool LoadCloseNotification();
    // Keeps the group, stores a non-empty user id under "PUSHOPT", writes the preference and,
    // when opening, asks the host to refresh the registration.
    static void ChangeCloseNotification(bool closed, const std::string& group, const std::string& userId);
    // Keeps the group, stores a non-empty user id under "PUSHOPT" and hands both to the host.
    static void ChangeGroupCode(const std::string& group, const std::string& userId);
    static void UpdateDeviceToken(const std::string& group, const std::string& userId);
    // Keeps the token the host obtained for a later registration with the push service.
    static void SaveDeviceToken(const std::string& token);

    static const std::string& GetDeviceToken();  // "" until the host delivered one
    static const std::string& GetGroupCode();    // the group last kept; "" before
};
