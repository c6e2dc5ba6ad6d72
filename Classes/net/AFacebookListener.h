#pragma once

#include <string>

/// What the social sign-in reports of its user.
struct SocialUser {
    std::string userId;
    std::string name;
    std::string email;
    std::string pictureUrl;
};

/// Keeps who signed in with the social login, so that the social cloud save can name the player to the server.
/// Game thread only: the platform hands its reports over to the game thread first.
class AFacebookListener {
public:
    static AFacebookListener* getInstance();

    void onLogin(bool, const std::string&) {}
    void onSharedSuccess(const std::string&) {}
    void onSharedFailed(const std::string&) {}
    void onSharedCancel() {}
    void onAPI(const std::string&, const std::string&) {}
    void onPermission(bool, const std::string&) {}
    void onFetchFriends(bool, const std::string&) {}
    void onRequestInvitableFriends(const std::string&) {}
    void onInviteFriendsWithInviteIdsResult(bool, const std::string&) {}
    void onInviteFriendsResult(bool, const std::string&) {}
    /// A new report replaces all four fields, empty ones included.
    void onGetUserInfo(const SocialUser& user) { current = user; }

    const std::string& getUserId() const { return current.userId; }
    const std::string& getName() const { return current.name; }
    const std::string& getEmail() const { return current.email; }
    const std::string& getPictureUrl() const { return current.pictureUrl; }

private:
    AFacebookListener() = default;

    SocialUser current;
};
