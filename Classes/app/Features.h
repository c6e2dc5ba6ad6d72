#pragma once

/// Each part of the game plugs its tab panels, top-menu screens and hooks into the main scene once, at start-up.
/// Every function may run more than once in a process (a test starts the game many times) and must give the same
/// result each time.
void installGangsterScreens();
void installGangsterGrowthScreens();
void installBusinessScreens();
void installCampaignScreens();
void installShopScreens();
void installToolScreens();
void installOptionScreens();
void installNoteScreens();
void installEventScreens();
void installNamingScreens();
void installChatScreens();
void installLeagueScreens();
void installGuildScreens();
void installGuildWarScreens();
