#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace server {

/// A post that every new account finds in its post box: a reward of a kind the post box knows, with its amount.
struct WelcomePost {
    std::string title;
    std::string text;
    /// The reward's kind (1 gems, 7 skulls, 9 tickets, ...) and its value.
    std::int64_t kind = 1;
    std::int64_t value = 0;
    /// The picture the post shows; the kind's own when 0.
    std::int64_t icon = 0;
    /// Days until it expires.
    std::int64_t days = 30;
};

/// A code that players can redeem once each.
struct Coupon {
    std::string code;
    /// One kind of gift: the first of these that is above 0.
    std::int64_t gems = 0;
    std::int64_t skulls = 0;
    std::int64_t fame = 0;
};

/// How strong a built-in league opponent is beside the player who meets it: its power as a share of the player's,
/// the share of the player's squad it fields (at least one fighter) and the enhance levels it adds (or takes).
struct LeagueStep {
    double power = 1;
    double fighters = 1;
    std::int64_t enhance = 0;
};

/// A built-in league opponent's name, a text the game translates, and its flag.
struct LeagueRival {
    std::string name;
    std::string country;
};

/// A season's reward by final rank: for `rank` above 0 that rank, else every rank within the top `range` per cent.
struct LeagueReward {
    std::int64_t rank = 0;
    std::int64_t range = 0;
    std::int64_t gems = 0;
};

/// The rules of the leagues.
struct LeagueSettings;
/// Whether the league tab shows the real-time war at `now` (seconds since 1970).
bool showsRealTimeWar(const LeagueSettings& settings, std::int64_t now);

struct LeagueSettings {
    /// Length of a season; seasons end on multiples of it counted from 1970-01-01 00:00 UTC.
    std::int64_t seasonDays = 7;
    /// Turns every player away from the leagues ("#ServerClosed").
    bool closed = false;
    /// Games older than this version code are asked to update.
    std::int64_t minimumVersion = 0;
    /// When the game's league tab shows the real-time war in the PvP league's place: 0 never, 1 always, 2 every day
    /// from `eventRPHours[0]` o'clock UTC up to `eventRPHours[1]` (across midnight when the first is the later).
    int eventRP = 0;
    std::vector<int> eventRPHours{19, 22};
    /// The weights of a won fight's medal: no medal, then grades 1 to 5. All 0: never a medal.
    std::vector<std::int64_t> medalOdds{8000, 1000, 570, 300, 100, 30};
    /// Opponents offered at a time, and how many of them may be other players.
    int opponents = 5;
    int realOpponents = 2;
    /// The built-in opponents: every rival at every step, weakest step first. The PvP league, the arena and the
    /// real-time war field them from the league squad.
    std::vector<LeagueStep> steps{{0.3, 0.2, -30}, {0.5, 0.4, -15}, {0.7, 0.6, -8}, {0.9, 1, 7}, {1.2, 1, 20}};
    /// The elite league's built-in opponents, fielded from the elite squad: one of each gangster at its grandest.
    std::vector<LeagueStep> eliteSteps{{0.3, 0.2, -30}, {0.5, 0.4, -15}, {0.7, 1, 5}, {0.9, 1, 14}, {1.2, 1, 22}};
    std::vector<LeagueRival> rivals{{"Fat Tony", "us"},         {"Knuckles", "gb"},    {"Big Sal", "it"},
                                    {"Lucky Lou", "ca"},        {"Crazy Eddie", "au"}, {"Slick Vinnie", "it"},
                                    {"Johnny Two-Times", "us"}, {"The Butcher", "de"}, {"Nicky Blue", "fr"},
                                    {"Steel Mikey", "kr"},      {"Sugar Ray", "br"},   {"Little Carmine", "jp"}};
    /// Rows of the top ranking, and ranks shown on each side of the player's.
    int rankingRows = 50;
    int aroundRows = 10;
    int historyRows = 30;
    int legendRows = 20;
    std::vector<LeagueReward> rewards{{1, 0, 1000}, {2, 0, 700}, {3, 0, 500}, {0, 1, 300},
                                      {0, 10, 150}, {0, 30, 80}, {0, 100, 30}};
    /// The built-in defenders that every defence ranking ranks among the players: each one's kills as a share of the
    /// asker's best of the last season it scored in, or of `defenceRivalKills` before that.
    std::vector<double> defenceRivals{0.5, 0.8, 1.05, 1.3, 1.7};
    std::int64_t defenceRivalKills = 1500;
    /// Rivals, the first of `rivals` (all of them at most), that hold places in each world's PvP, elite and group
    /// ladders from a season's start, the strongest on top; 0 leaves the ladders to the players.
    int ladderRivals = 12;
    /// The fights a ladder rival's record gains each day of a season beside those the players fight with it, won in
    /// the share that its step's strength p wins against an equal, p / (p + 1).
    double ladderRivalFightsPerDay = 8;
    /// The real-time war's vital, 0 to 100: what a lost fight takes, what comes back each minute, and the skulls and
    /// daily count of buying it back to full.
    double vitalLoss = 10;
    double vitalPerMinute = 1;
    std::int64_t vitalRecoverSkulls = 50;
    std::int64_t vitalRecoversPerDay = 3;
    /// Other players that a real-time war list shows at most: those nearest to the asker's league power.
    int realTimeListRows = 30;
    /// Seconds without a heartbeat after which a real-time attacker loses the fight as one whose client went away.
    std::int64_t heartbeatSilenceSeconds = 15;
};

/// The rules of guild training: an asynchronous ladder in which a guild member fights the stored teams of another
/// guild's member and that member's mates, ranked per league and season.
struct TrainingSettings {
    /// Length of a season; seasons end on multiples of it counted from 1970-01-01 00:00 UTC.
    std::int64_t seasonDays = 7;
    /// Opponents offered at a time, and how many of them may be other players.
    int opponents = 5;
    int realOpponents = 2;
    /// Guild mates whose stored teams stand beside an opponent, and supporters that stand beside the player; the
    /// fight takes sixteen teams a side at most.
    int opponentMates = 15;
    int supporters = 16;
    /// The score a won and a lost fight adds to the attacker's standing.
    std::int64_t winScore = 30;
    std::int64_t loseScore = 5;
    /// Minutes within which a lost or won defence may be answered with a revenge.
    std::int64_t revengeMinutes = 1440;
    /// The built-in members of built-in guilds meet each player at these strengths, by their place in the guild.
    std::vector<LeagueStep> steps{{0.6, 0.6, -2}, {0.85, 1, 4}, {1, 1, 8}, {1.15, 1, 12}, {1.35, 1, 18}};
    /// The fights a built-in member fights on its own each day of a season, won in the share that its step's
    /// strength p wins against an equal, p / (p + 1), and scored as a player's; the members' paces spread by up to
    /// `builtInPaceSpread` of it either way, by their places in the guild. 0 fights leave them out of the rankings.
    double builtInFightsPerDay = 6;
    double builtInPaceSpread = 0.5;
    /// Players on one page of the ranking, guilds of the top ranking, ranks on each side of the caller's, the
    /// history and the legends.
    int pageRows = 20;
    int rankingRows = 50;
    int aroundRows = 10;
    int historyRows = 30;
    int legendRows = 20;
};

/// A guild that the server keeps in every world, with members of its own, so that a player alone finds guilds to
/// browse, join and measure up to.
struct BuiltInGuild {
    std::string name;
    std::string desc;
    std::string notice;
    /// The flag code of its country.
    std::string country;
    int members = 10;
    /// Its members' power, as a multiple of `Guilds::builtInMemberPower`.
    double strength = 1;
    /// 0 takes anyone at once; 1 takes a join request once it has waited `Guilds::builtInAcceptSeconds`.
    int joinType = 0;
    int markBack = 0;
    int markIcon = 0;
    int buildingLevel = 0;
    std::int64_t stock = 0;
};

/// One region of the guild war as the region table tells the game: its holder places and the fame it pays its holding
/// guild at each payout hour and at the day's last, in leagues 1 and 2 and in league 3, and whether a guild may make
/// it its home. Key 9999 is the arena.
struct WarRegionRule {
    int key = 0;
    int ownMax = 1;
    int ownMaxE = 1;
    std::int64_t fameHour = 0;
    std::int64_t fameMidnight = 0;
    std::int64_t fameHourE = 0;
    std::int64_t fameMidnightE = 0;
    bool enableHome = true;
};

/// What an operator sets: the defaults make a good game for one player on one machine. Read from a commented JSON
/// file; a key the server does not know is an error, so that a misspelt setting is not silently ignored.
struct ServerConfig {
    /// The server the title screen offers a new player: 0, 1 or 2 for servers 2, 3 and 5.
    int suggestedServer = 2;
    /// When set, every world's fights run on the fight ports of server 2.
    bool unitedFights = false;
    /// Whether players' saves are uploaded automatically on the way out and after a rebirth.
    bool autoSave = true;
    /// What the game does when the server stops answering: 0 plays on offline, 1 ends quietly, 2 ends with a message.
    int offlineExit = 0;
    /// Business value: what one business payout is worth, in hundredths of the base.
    std::int64_t businessValue = 10000;
    /// Longest absence, in seconds, that earns business marks.
    std::int64_t idleMarkCapSeconds = 32400;
    /// Seconds of absence that earn one business payout.
    std::int64_t idleMarkPeriodSeconds = 180;

    struct Events {
        bool doubleRewards = false;
        bool fameEvent = false;
        int event = 0;
        int chusukGift = 0;
        int onestGift = 0;
        int warshopGift = 100;
        int index = 0;
    } events;

    /// The notice shown from the main screen; a higher version shows it again.
    struct Notice {
        int version = 0;
        std::string title;
        std::string text;
        int height = 0;
    } notice;

    /// The timed event with its ranking: while it runs, the players' own reports add to their standing for the day,
    /// and at its end the places of the summed standings win the rewards by post.
    struct TimedEvent {
        /// 0 for none; 1, 3 and 4 name the event's info popup and ranking; 2 lights the league event's button alone.
        int kind = 0;
        /// Seconds since 1970 (written in the file as UTC, "2027-01-01T00:00:00").
        std::int64_t start = 0;
        std::int64_t end = 0;
        /// How long before its start and after its end the event's button shows, in seconds.
        std::int64_t announceSeconds = 86400;
        std::int64_t lingerSeconds = 86400;
        /// What a standing counts: "rounds" climbed, "marks" earned or "leagueWins".
        std::string counts = "rounds";
        /// The post that each place wins: its kind (1 gems, 7 skulls, ...) and the amount of each place, first first.
        std::int64_t rewardKind = 1;
        std::vector<std::int64_t> rewards{3000, 2000, 1000, 500, 500};
        /// The text key that names the reward, and the kind the popup names without rewards (0 all, 1 gangsters,
        /// 2 tools).
        std::string rewardName = "#EventRewardGems";
        int rewardType = 0;
        /// The reward post's title, its text (followed by the place) and the days it keeps.
        std::string rewardTitle = "Event reward";
        std::string rewardText = "Your place in the event:";
        std::int64_t rewardDays = 30;
        /// The percentage line of the richer popups.
        int vital = 0;
        /// The free lines of the fourth kind's popup: text keys and their heights (0 keeps the layout's).
        std::string label6, label7, label9;
        int label6h = 0, label7h = 0, label9h = 0;
        /// The lines of each day's board in the ranking.
        int dayPlaces = 10;
        /// The built-in rivals that every player's boards rank among the players, the leagues' first rivals: each
        /// one's value of a day a share of the player's own value the day before, or of a start without one:
        /// `rivalRounds` rounds, `rivalLeagueWins` wins, or `rivalMarkShare` of the player's lifetime marks and at
        /// least `rivalLeastMarks`.
        std::vector<double> rivals{0.5, 0.8, 1.05, 1.3, 1.7};
        std::int64_t rivalRounds = 30;
        std::int64_t rivalLeagueWins = 6;
        double rivalMarkShare = 0.1;
        std::int64_t rivalLeastMarks = 1000;
    } timedEvent;

    /// The gifts of the gift events: the skulls the first-stage gift brings.
    std::int64_t firstStageGiftSkulls = 100000;

    /// Notes between players and their contacts.
    struct Notes {
        /// Notes in one page of the inbox or the sent box; the game turns pages of ten.
        int pageSize = 10;
        /// Longest note text, in bytes of UTF-8.
        int maxTextBytes = 200;
        /// Favourites one player may keep.
        int maxFavourites = 30;
        /// Players one nickname search lists at most.
        int searchResults = 20;
        /// Blocked players one list shows at most.
        int maxBlocks = 100;
    } notes;

    /// The weekly wanted list: gangster table ids and the week they belong to (0 = none).
    struct Wanted {
        int week = 0;
        std::vector<std::int64_t> gangsters;
    } wanted;

    std::vector<WelcomePost> welcomePosts{
        {"Welcome to the corner", "Here are some gems to get your gang started.", 1, 500},
        {"Skulls for the shop", "Spend them on fast forward in the shop.", 7, 100},
        {"Scratch and win", "Scratch these tickets for a gem prize.", 9, 5},
        {"A new face", "Turn one gangster into another of your choice; its growth stays.", 16, 1},
        {"Made man", "Crown one of your gangsters a boss.", 17, 1}};
    std::vector<Coupon> coupons{{"CORNERKINGS", 50}};

    /// The guilds: their sizes, the bars on joining, the pages and the built-in guilds.
    struct Guilds {
        /// Members a guild holds before its headquarters adds any.
        int baseMaxCount = 50;
        /// Members the headquarters adds at levels 1 to 10.
        std::vector<int> headquartersMembers{1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
        /// Guilds on one page of the list, and at most in a search's answer.
        int pageSize = 20;
        int searchResults = 20;
        /// Guilds that a ranking shows from the top, and above and below the player's guild.
        int rankingSize = 50;
        int rankingAround = 10;
        /// Seconds after leaving a guild before its former member may join one again.
        std::int64_t rejoinBarSeconds = 3 * 86400;
        /// Join requests that wait for one guild, and that one player may have waiting.
        int guildRequestCap = 30;
        int playerRequestCap = 5;
        /// Seconds a join request to a built-in guild that asks for one waits before its master takes it.
        std::int64_t builtInAcceptSeconds = 300;
        /// The power of a built-in guild's member of strength 1, at the least: such a member is as strong as the
        /// player who last came in with a greater power.
        double builtInMemberPower = 4000;
        /// Skulls that re-founding a guild costs its master, and how often one guild may be re-founded.
        std::int64_t reorganizationSkulls = 1000000;
        int reorganizations = 3;
        /// Longest texts, in bytes, of a guild's name, description, notice and a member's introduction.
        std::size_t longestName = 64;
        std::size_t longestDescription = 400;
        std::size_t longestNotice = 800;
        std::size_t longestIntro = 200;
        std::vector<BuiltInGuild> builtIn{
            {"Corner Kings", "The oldest crew on the block. Show up, fight, get paid.", "War every weekend. Be there.",
             "us", 46, 8, 0, 0, 0, 6, 1800000},
            {"Night Owls", "We run the streets after dark.", "Ask to join and say hello in the chat.", "gb", 38, 5, 1,
             2, 7, 4, 900000},
            {"Iron Alley", "Hard hitters only.", "", "de", 30, 3, 0, 1, 12, 3, 420000},
            {"Harbor Rats", "Small crew, big plans.", "Everyone welcome.", "br", 12, 1, 0, 3, 20, 1, 60000},
            {"Velvet Mob", "The top of the city. We pick our own.", "Full for now. Watch this space.", "fr", 50, 12, 1,
             2, 33, 8, 3200000},
            {"Dockside Crew", "New to the game? Start here.", "Donate when you rebirth.", "ca", 7, 0.6, 0, 0, 41, 0,
             8000},
            {"Red Lanterns", "Loyal to the end.", "Guild war on Friday night.", "cn", 24, 4, 1, 1, 5, 2, 250000},
            {"Southside Saints", "Friendly and active every day.", "", "mx", 19, 2, 0, 3, 16, 2, 150000},
            {"Golden Dragons", "Strength and honour.", "Only active players, please.", "kr", 42, 10, 1, 0, 28, 7,
             2500000},
            {"Rooftop Runners", "Just getting started.", "", "au", 3, 0.3, 0, 1, 44, 0, 1000},
            {"Midnight Express", "Fast rebirths, fast friends.", "Say hi when you join.", "jp", 27, 2.5, 0, 2, 9, 3,
             300000},
            {"Concrete Crowns", "Patient builders of a small empire.", "Write your intro.", "es", 15, 1.5, 1, 3, 37, 1,
             90000},
        };
    } guilds;

    /// What a guild does together: its board, its log, its buildings and its shop.
    struct GuildActivities {
        /// Longest post on the board, in bytes, and the most posts one page asks for.
        std::size_t longestPost = 400;
        int boardPageMost = 50;
        /// Entries the log answers, newest first.
        int logEntries = 100;
        /// Stock in one unit of a building's cost.
        std::int64_t stockUnit = 10000;
        /// For each building kind from the headquarters on, the cost of levels 1 to 10 in stock units.
        std::vector<std::vector<std::int64_t>> buildingCosts{7, {1, 2, 4, 7, 11, 16, 22, 30, 40, 55}};
        /// Seconds a gift waits in a member's gift box.
        std::int64_t giftSeconds = std::int64_t{7} * 86400;
        /// Stock that a member's rebirth donation adds to the guild, and the gift (its kind and value, as the gift
        /// box knows them) that every other member finds for it.
        std::int64_t donationStock = 10000;
        std::int64_t donationGiftKind = 1;
        std::int64_t donationGiftValue = 10;
        /// The gift that every member finds when a building goes up a level: the value times the new level.
        std::int64_t buildingGiftKind = 1;
        std::int64_t buildingGiftValue = 20;
        /// The gift that a guild member finds in his own box for a ranked place at a league season's end.
        std::int64_t seasonGiftKind = 14;
        std::int64_t seasonGiftValue = 100;
        /// The daily missions: the gems and skulls of attending and of the two plain missions, the attendances
        /// that open the tool mission, the fame mission's fame, and the jump mission's rounds: its base, and as
        /// many more per member who attended today times its factor, at most jumpMost; a jump that does not fit
        /// below the player's best round is jumpFallback.
        std::int64_t attendGems = 10;
        std::int64_t attendSkulls = 1;
        std::int64_t secondGems = 20;
        std::int64_t secondSkulls = 0;
        std::int64_t thirdGems = 0;
        std::int64_t thirdSkulls = 2;
        std::int64_t toolAttendances = 15;
        std::int64_t missionFame = 100;
        std::int64_t jumpBase = 10;
        std::int64_t jumpX = 1;
        std::int64_t jumpMost = 50;
        std::int64_t jumpFallback = 10;
        /// Skulls of each tool the guild shop sells, by tool id.
        std::map<std::string, std::int64_t> shopSkulls{{"100020037", 500}, {"100020038", 500}, {"100020039", 500},
                                                       {"100020040", 300}, {"100020041", 800}, {"100020042", 800},
                                                       {"100020043", 500}, {"100020044", 300}, {"100020045", 500}};
    } guildActivities;

    /// The guild war shop: goods paid with the player's fame.
    struct WarShop {
        /// One good, by the key the game's war shop table gives it.
        struct Good {
            /// The kind as the table names it ("ToolSlot", "GsterSlot", "GsterFaceoff", "GsterBoss", "SkullAdd",
            /// "GemAdd", "ChangeGemTool", "ChangeAllTool").
            std::string kind;
            std::int64_t fame = 0;
            /// Skulls or gems that it grants; one of the other kinds.
            std::int64_t value = 1;
            /// How often one player may buy it in a calendar month (UTC); 0 for no limit.
            std::int64_t monthly = 0;
        };
        std::map<std::string, Good> goods{{"1", {"ToolSlot", 300, 1, 5}},      {"2", {"GsterSlot", 500, 1, 5}},
                                          {"3", {"GsterFaceoff", 800, 1, 3}},  {"4", {"GsterBoss", 1500, 1, 3}},
                                          {"5", {"SkullAdd", 200, 50, 10}},    {"6", {"GemAdd", 200, 100, 10}},
                                          {"7", {"ChangeGemTool", 400, 1, 3}}, {"8", {"ChangeAllTool", 700, 1, 3}}};
        /// The fame of the one-off gift, which the login offers while events.warshopGift is 100.
        std::int64_t giftFame = 500;
    } warShop;

    /// Largest request body, in bytes.
    std::size_t maxRequestBytes = std::size_t{8} * 1024 * 1024;
    /// Largest socket message, in bytes.
    std::size_t maxSocketMessageBytes = std::size_t{1024} * 1024;
    /// Seconds a connection may take to send a request or to read a reply before it is dropped.
    int connectionTimeoutSeconds = 30;
    /// Chat capacity that the presence reply reports.
    int chatCapacity = 100;

    /// What the server charges and pays by the rules of the game; a request never sets these.
    struct Prices {
        /// Skulls of a heart refill, before the refills bought since the stock was last full multiply it.
        std::int64_t heartRefillSkulls = 300;
        /// The most refills that one price may count: a refill costs the base times 1 to this.
        std::int64_t heartRefillMostSets = 100;
        /// Skulls that the first like of a day pays the one who gives it.
        std::int64_t likeRewardSkulls = 1000;
    } prices;

    /// What one account or one address may make the server keep or send.
    struct Limits {
        /// New accounts from one address in an hour.
        int accountsPerAddressPerHour = 20;
        /// Comments one account writes in a day.
        int commentsPerDay = 50;
        /// Medal drops one account reports in an hour, for everyone's drop history.
        int medalDropsPerHour = 60;
        /// Social ids under which one account keeps a save.
        int socialSavesPerAccount = 2;
        /// Largest save, in bytes of its text.
        std::size_t saveBytes = std::size_t{2} * 1024 * 1024;
        /// Chat lines one account sends in a minute.
        int chatLinesPerMinute = 20;
        /// Strong boxes that pay one account in an hour.
        int strongBoxesPerHour = 30;
        /// Seconds between two strong boxes shown: a round lasts longer.
        std::int64_t strongBoxSeconds = 3;
        /// The largest lifetime mark total the server keeps or answers: what the game's two 64-bit parts hold.
        double mostMarks = 1e27;
        /// The largest gem total the server keeps; the game holds no more.
        std::int64_t mostGems = 999'999'999;
    } limits;
    LeagueSettings leagues;

    /// The guild war: its regions, its prices, its payouts and season, the vital, the fights and the built-in guilds
    /// that hold and attack regions.
    struct GuildWar {
        std::vector<WarRegionRule> regions{
            {9999, 3, 3, 0, 0, 0, 0, true},     {1, 2, 2, 10, 50, 20, 100, true}, {2, 2, 2, 12, 60, 24, 120, true},
            {3, 3, 3, 20, 100, 40, 200, false}, {4, 2, 2, 12, 60, 24, 120, true}, {5, 2, 2, 15, 80, 30, 160, false},
            {6, 3, 3, 25, 120, 50, 240, false}, {7, 1, 1, 8, 40, 16, 80, true},   {8, 3, 3, 40, 200, 80, 400, false}};
        /// Skulls of choosing a home after the first, which is free.
        std::int64_t homeSkulls = 1000;
        /// Skulls of a league move (free for a guild in no league yet), and the days before a guild moves again.
        std::int64_t leagueMoveSkulls = 1000;
        std::int64_t leagueMoveDays = 90;
        /// UTC hours at which every held region pays its guild its hourly fame; the last also pays the day's fame.
        std::vector<int> payoutHours{3, 6, 9, 12, 15};
        /// The season ends each week at 00:00 UTC of this weekday (0 Sunday): holders and captives go, the
        /// season's best players and guilds become legends.
        int resetWeekday = 0;
        /// Seasons are numbered from the first that starts at or after this time (seconds since 1970, UTC), the
        /// first being season 1; 0 numbers them from 1970.
        std::int64_t seasonsFrom = 1798329600;
        /// Vital, in per cent: what an attacker loses when all of its fighters fall, what a defender loses when all
        /// of its fall (a share for a share), and what comes back each whole minute.
        double attackerVitalLoss = 10;
        double defenderVitalLoss = 20;
        double vitalPerMinute = 1;
        /// Buying the vital back to 100: skulls, and times a UTC day.
        std::int64_t recoverSkulls = 100;
        std::int64_t recoversPerDay = 3;
        /// Fame that an attack fought to its end earns the attacker's guild, for at most famedAttacksPerDay
        /// attacks of a player in a day: the hearts that pace attacks are the game's, not the server's.
        std::int64_t attackFame = 10;
        std::int64_t famedAttacksPerDay = 40;
        /// A lost attack of more than this many fighters leaves one of them captive; a region holds at most
        /// captivesPerRegion.
        std::int64_t captiveLeastFighters = 50;
        std::int64_t captivesPerRegion = 50;
        /// Seconds without a heartbeat after which a fight ends as lost to a dropped connection.
        std::int64_t heartbeatTimeoutSeconds = 15;
        /// Earlier packets of a region that a client entering it replays, history lines a page, ranking rows and
        /// legend rows.
        int replayedPackets = 30;
        /// Lines a region's log keeps, its newest.
        int logKept = 500;
        int historyPage = 20;
        int rankingRows = 50;
        int legendRows = 20;
        /// Regions that the built-in guilds of each league hold when a season starts.
        std::vector<int> builtInRegions{1, 3, 5, 6, 8};
        /// Minutes between two attacks of a built-in guild on a region that players hold, in each league.
        std::int64_t builtInAttackMinutes = 60;
        /// A built-in member's war power is the players' average times a share from the weakest built-in guild's
        /// to the strongest's.
        double builtInPowerLeast = 0.2;
        double builtInPowerMost = 0.8;
        /// A built-in defender fields the attacker's squad with this many enhance levels more for each whole share
        /// of power it has above the attacker's (fewer below, down to three times as many fewer).
        double builtInEnhancePerShare = 30;
        /// The arena: the points every player starts from, those a win earns and a loss costs (never below 0),
        /// how many other players its list shows beside the built-in opponents, the fights its history keeps for
        /// each player, and the guilds the built-in opponents fight for, one after another.
        std::int64_t arenaStartPoints = 1000;
        std::int64_t arenaWinPoints = 20;
        std::int64_t arenaLosePoints = 10;
        int arenaPlayerRows = 10;
        int arenaHistoryRows = 30;
        std::vector<std::string> arenaGuilds{"Night Owls", "Dock Rats", "Iron Saints", "Red Lanterns"};
        /// The fights on each built-in opponent's record in the arena's ranking, won in the share that its strength
        /// wins against an equal one (strength / (strength + 1)) and counted in points as a player's; 0 leaves them
        /// unranked.
        std::int64_t arenaRivalFights = 30;
    } guildWar;

    TrainingSettings training;
};

/// Reads a configuration file over the defaults; throws with the reason when it is not valid.
ServerConfig loadConfig(const std::filesystem::path& file);

/// Reads a configuration text over the defaults; throws with the reason when it is not valid.
ServerConfig parseConfig(const std::string& text);

} // namespace server
