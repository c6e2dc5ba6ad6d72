#pragma once

/// What the server answers to founding and joining a guild, which the game and the server read alike.
namespace wire::guild {

/// "ret" of founding a guild.
enum CreateResult { alreadyMember = -1, nameRefused = 0, created = 1 };

/// "ret" of joining one.
enum JoinResult {
    joinedNow = 0,
    inAGuild = 1,
    askedBefore = 2,
    noSuchGuild = 3,
    requestFiled = 4,
    guildFull = 5,
    tooManyRequests = 6,
    barred = 7,
    leftRecently = 8
};

} // namespace wire::guild
