#pragma once

/// How the title goes on after a restart.
enum class RestartKind {
    /// A change of language or server: an ordinary start.
    Ordinary = 0,
    /// The save files were replaced from the cloud: the title logs in again when the player differs.
    CloudLoad = 2,
};

/// Ends the running game and starts it again at the title, inside this process: the player, the battle and the tables
/// are cleared, the main channel is closed, replies to requests of this run are dropped, and the running scene is
/// replaced. Callers save what must survive first; nothing is saved here or by the screens that leave.
void restartAtTitle(RestartKind kind);
