#pragma once

#include "net/wire/Json.h"

#include <string>

/// What the server client tells the screens above it. The main and title scenes implement it and register it with
/// `ANetManager::setListener`; every call is on the game thread, and the defaults do nothing, as when no main scene
/// exists.
class NetListener {
public:
    virtual ~NetListener() = default;
    virtual bool hasMainScene() const { return false; }
    /// The main channel answered the presence packet.
    virtual void ioConnected(const Json&) {}
    /// The real-time channel answered its entry packet.
    virtual void popupBottomRealMainLayer(const Json&) {}
    /// A reply arrived: the full waiting indicator goes.
    virtual void removeLoadingPopup() {}
    /// The game has just gone offline: the network icon says so.
    virtual void showNetworkOff() {}
    /// The table id of the leader gangster that the main scene shows.
    virtual int leaderGangsterId() const { return 0; }
    /// A cloud save was restored: the game starts again from the title, in the mode that logs in when the player
    /// differs.
    virtual void restartFromTitle() {}
};

/// The guild-war ready screen while it is open: it registers with `ANetManager::setWarListener` and hears the war
/// channel's entry answers.
class WarListener {
public:
    virtual ~WarListener() = default;
    virtual void ioWarEnter(const Json&) {}
    virtual void ioWarSEnter(const Json&) {}
    /// Whether the enemy holds that gangster in the current war.
    virtual bool isCaptive(const std::string&) const { return false; }
};
