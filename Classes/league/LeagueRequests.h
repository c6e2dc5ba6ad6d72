#pragma once

#include "engine/files/Value.h"
#include "league/LeagueDescriptor.h"

class MainBottomLayer;

/// The league requests of the main scene, one family for the PvP, elite and group leagues: each shows its waiting
/// indicator, fills the shared lists and the standing from the reply, and creates or redraws the league's screen.
namespace leagueRequests {

inline constexpr int profileRequest = 1900;
inline constexpr int gateRequest = 1901;
inline constexpr int reloadRequest = 1902;
inline constexpr int roundRankingRequest = 3001;
inline constexpr int markRankingRequest = 3002;
/// The fight-end report's indicator stands above every screen of the tab area.
inline constexpr int reportZ = 100000;

/// The standing of every league, the wanted list and the real-time flag, from a 1900 or 1902 reply.
void applyStanding(const engine::ValueMap& reply);
/// The medal weights of a won fight: running sums of the first six, and their total (0 gives no medal).
void applyMedalOdds(const engine::ValueMap& reply);
/// The answers to the league tab's entry requests (1900 and 1901): the refusals, else the tab opens.
void entered(int request, bool ok, const engine::ValueMap& reply);
/// Uploads the profile again (1902) and redraws the tab; the caller's indicator goes with the reply.
void reloadPvP();

/// Enters a league from its card: the group league's gangster count, then the fight-count check, then the lobby.
void enter(MainBottomLayer* host, const LeagueDescriptor& league);
/// The gems that catching up `behind` fights costs at base price `base`, in 64 bits.
std::int64_t catchUpPrice(std::int64_t base, std::int64_t behind);
void openLobby(const LeagueDescriptor& league);
void refreshOpponents(const LeagueDescriptor& league);
/// Fetches the champions of the league's finished seasons, or the player's own, and opens their screen.
void openLegends(const LeagueDescriptor& league, bool mine);
/// Fetches the top of the league's ranking and opens the ranking screen.
void openRanking(const LeagueDescriptor& league);
/// Shows list `index` (1 the top, 0 around the player) of the league's ranking, the marks or the best rounds on the
/// ranking screen, fetching it first when it holds no rows.
void rankPage(const LeagueDescriptor& league, int index);
void markPage(int index);
void roundPage(int index);
/// Fetches the league's fight history and opens its screen over the lobby.
void openHistory(const LeagueDescriptor& league);
/// Asks for the opponent's team; a good reply opens the league's fight overlay.
void fetchFight(const LeagueDescriptor& league, int opponentUid, int rev);
/// Reports a fight's end (1 won) against the lobby's chosen opponent.
void reportEnd(const LeagueDescriptor& league, int result, int opponentUid);

/// Opens a mode's rules and season rewards, which need no request.
void openRules(const LeagueDescriptor& league);

/// The defence lobby's own pages: the top (1) or the ranks around the player (0), asked afresh each time; the
/// latter also brings the player's rank.
void defenceLobbyPage(int index);
/// Starts a defence fight under its overlay, over the lobby, behind the full-screen indicator.
void startDefenceFight();
/// The running score of a defence fight (0 gives it up); the answer is not read.
void reportDefenceRun(int kills);
/// The end of a defence fight with its kills and the marks it paid; the answer redraws the defence lobby.
void reportDefenceEnd(int kills, std::int64_t marks);

} // namespace leagueRequests
