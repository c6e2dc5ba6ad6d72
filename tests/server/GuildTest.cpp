#include "ServerFixture.h"
#include "server/Database.h"

#include <set>

namespace test {
namespace {

constexpr int entryRequest = 7001;
constexpr int createRequest = 7002;
constexpr int listRequest = 7003;
constexpr int joinRequest = 7006;
constexpr int nameFreeRequest = 7015;
constexpr int searchRequest = 7019;
constexpr int refreshRequest = 7023;
constexpr int setNameRequest = 4002;

class GuildTest : public ServerTest {
protected:
    Account player(const std::string& name, int world = 5)
    {
        const Account account = login(world);
        Json body;
        body["name"] = name;
        EXPECT_EQ(request(setNameRequest, account, body).reply["ret"].int_value(), 1);
        return account;
    }

    Json entry(const Account& account, double power = 5000)
    {
        Json body;
        body["power"] = power;
        body["name"] = "whatever the body says";
        body["gster"] = 9;
        body["tool"] = 4;
        body["maingster"] = 100010031;
        body["maingster_r"] = 4;
        return request(entryRequest, account, body).reply;
    }

    Json page(const Account& account, int type, int skip = 0)
    {
        Json body;
        body["type"] = type;
        body["skip"] = skip;
        return request(listRequest, account, body).reply;
    }

    Json search(const Account& account, const std::string& keyword)
    {
        Json body;
        body["keyword"] = keyword;
        return request(searchRequest, account, body).reply["list"];
    }

    int create(const Account& account, const std::string& name, int joinType = 1)
    {
        Json body;
        body["gname"] = name;
        body["gdesc"] = "We meet at the docks.";
        body["joinType"] = joinType;
        body["markBack"] = 2;
        body["markIcon"] = 44;
        body["name"] = "Impostor";
        body["power"] = "123.00";
        body["gster"] = 3;
        body["tool"] = 1;
        body["maingster_r"] = 2;
        body["maingster"] = 100010005;
        return request(createRequest, account, body).reply["ret"].int_value();
    }

    int join(const Account& account, std::int64_t guid)
    {
        Json body;
        body["guid"] = guid;
        body["power"] = 7000.0;
        body["maingster"] = 100010001;
        body["maingster_r"] = 1;
        return request(joinRequest, account, body).reply["ret"].int_value();
    }

    /// The guid of the world's guild with that name, from a search.
    std::int64_t guildNamed(const Account& account, const std::string& name)
    {
        const Json found = search(account, name);
        for (const Json& guild : found.array_items())
            if (guild["gname"].string_value() == name)
                return guild["guid"].int64_value();
        ADD_FAILURE() << "no guild " << name;
        return 0;
    }

    void sql(const std::string& statement, const std::vector<server::SqlValue>& values)
    {
        server::Database db(folder.path() / "server" / "server.sqlite");
        db.transaction([&] { db.execute(statement, values); });
    }
};

TEST_F(GuildTest, EveryWorldHoldsBuiltInGuildsOfSeveralSizesAndStrengthsStrongestOrNewestFirst)
{
    const Account alone = player("Loner");
    const Json strongest = page(alone, 0);
    const std::int64_t count = strongest["count"].int64_value();
    ASSERT_GE(count, 10);
    const Json& list = strongest["list"];
    ASSERT_EQ(list.size(), static_cast<std::size_t>(std::min<std::int64_t>(count, 20)));
    std::set<std::int64_t> sizes;
    std::set<std::int64_t> joinTypes;
    for (std::size_t i = 0; i < list.size(); ++i) {
        const Json& guild = list[i];
        if (i > 0) {
            EXPECT_GE(list[i - 1]["power"].number_value(), guild["power"].number_value());
        }
        sizes.insert(guild["count"].int64_value());
        joinTypes.insert(guild["joinType"].int64_value());
        EXPECT_FALSE(guild["master_name"].string_value().empty()) << guild["gname"].string_value();
        EXPECT_EQ(guild["maxCount"].int64_value(), 50);
        EXPECT_LT(guild["master_uid"].int64_value(), 0) << "built-in masters are no accounts";
    }
    EXPECT_GE(sizes.size(), 5u);
    EXPECT_EQ(joinTypes, (std::set<std::int64_t>{0, 1}));

    // Another world has guilds of its own; a founded guild is the newest of its world only.
    const Account founder = player("Founder");
    ASSERT_EQ(create(founder, "Fresh Start"), 1);
    EXPECT_EQ(page(founder, 2)["list"][0]["gname"].string_value(), "Fresh Start");
    EXPECT_EQ(page(founder, 2)["count"].int64_value(), count + 1);
    const Account elsewhere = player("Elsewhere", 3);
    EXPECT_EQ(page(elsewhere, 0)["count"].int64_value(), count);
    EXPECT_EQ(page(alone, 0, 20)["list"].size(), static_cast<std::size_t>(std::max<std::int64_t>(0, count + 1 - 20)));
}

TEST_F(GuildTest, AFounderBecomesMasterUnderTheAccountsOwnNameAndTheNameIsTakenWhateverItsCase)
{
    const Account founder = player("Vito");
    Json free;
    free["gname"] = "Dock Kings";
    EXPECT_EQ(request(nameFreeRequest, founder, free).reply["ret"].int_value(), 1);
    free["gname"] = "CORNER kings";
    EXPECT_EQ(request(nameFreeRequest, founder, free).reply["ret"].int_value(), 0) << "a built-in guild's name";

    EXPECT_EQ(create(founder, "Dock Kings"), 1);
    EXPECT_EQ(create(founder, "Second Guild"), -1);
    const Account rival = player("Rival");
    EXPECT_EQ(create(rival, "dock KINGS"), 0);
    EXPECT_EQ(create(rival, "   "), 0);

    const Json reply = entry(founder);
    EXPECT_GT(reply["guid"].int64_value(), 0);
    EXPECT_EQ(reply["grade"].int_value(), 1);
    const Json& info = reply["info"];
    EXPECT_EQ(info["gname"].string_value(), "Dock Kings");
    EXPECT_EQ(info["master_name"].string_value(), "Vito");
    EXPECT_EQ(info["count"].int_value(), 1);
    EXPECT_EQ(info["maxCount"].int_value(), 50);
    EXPECT_EQ(info["markBack"].int_value(), 2);
    EXPECT_EQ(info["markIcon"].int_value(), 44);
    EXPECT_EQ(info["power"].number_value(), 5000) << "the entry keeps the power the game reports";
    EXPECT_EQ(info["building"].size(), 7u);
    EXPECT_TRUE(reply.has("tmIdxMax"));

    const Json refreshed = request(refreshRequest, founder).reply;
    EXPECT_EQ(refreshed["guid"], reply["guid"]);
    EXPECT_EQ(refreshed["info"]["gname"].string_value(), "Dock Kings");
    EXPECT_FALSE(refreshed["info"].has("building"));
    EXPECT_FALSE(refreshed["info"].has("maxCount"));
    EXPECT_FALSE(refreshed.has("tmIdxMax"));
    for (const char* key : {"skull", "fame", "league", "enableLeague"})
        EXPECT_TRUE(refreshed.has(key)) << key;
}

TEST_F(GuildTest, JoiningAnswersByTheGuildsJoinTypeRoomBarsAndRequests)
{
    const Account asker = player("Asker");
    entry(asker);
    const std::int64_t open = guildNamed(asker, "Harbor Rats");
    const std::int64_t manual = guildNamed(asker, "Night Owls");
    const std::int64_t full = guildNamed(asker, "Velvet Mob");

    EXPECT_EQ(join(asker, 999999), 3) << "no such guild";
    EXPECT_EQ(join(asker, full), 5) << "full";
    EXPECT_EQ(join(asker, manual), 4) << "filed";
    EXPECT_EQ(join(asker, manual), 2) << "asked before";
    EXPECT_EQ(entry(asker)["reqlist"], Json(Json::array{Json(manual)}));

    sql("INSERT INTO guild_bans (guid, uid, name, created) VALUES (?, ?, 'Asker', 0)", {open, asker.uid});
    EXPECT_EQ(join(asker, open), 7) << "barred";
    sql("DELETE FROM guild_bans", {});
    sql("UPDATE players SET guild_left = ? WHERE uid = ?", {clock.load() - 3 * 86400 + 60, asker.uid});
    EXPECT_EQ(join(asker, open), 8) << "left a guild less than three days ago";
    sql("UPDATE players SET guild_left = ? WHERE uid = ?", {clock.load() - 3 * 86400, asker.uid});

    const std::int64_t before = guildNamed(asker, "Harbor Rats");
    const std::int64_t members = search(asker, "Harbor Rats")[0]["count"].int64_value();
    EXPECT_EQ(join(asker, before), 0) << "joined at once";
    EXPECT_EQ(join(asker, manual), 1) << "already in a guild";
    const Json reply = entry(asker, 7000);
    EXPECT_EQ(reply["guid"].int64_value(), open);
    EXPECT_EQ(reply["grade"].int_value(), 5);
    EXPECT_EQ(reply["info"]["count"].int64_value(), members + 1);
    EXPECT_FALSE(reply.has("reqlist"));

    // Requests are capped for each player.
    const Account eager = player("Eager");
    int filed = 0;
    const Json guilds = page(eager, 0)["list"];
    for (const Json& guild : guilds.array_items())
        if (guild["joinType"].int_value() == 1 && guild["count"].int_value() < guild["maxCount"].int_value())
            filed += join(eager, guild["guid"].int64_value()) == 4;
    EXPECT_GE(filed, 4);
    ASSERT_EQ(create(eager, "Eager Beavers"), 1);
    const Account late = player("Late");
    for (int i = 0; i < 5; ++i) {
        const Account other = player("Other" + std::to_string(i));
        ASSERT_EQ(create(other, "Manual " + std::to_string(i)), 1);
        EXPECT_EQ(join(late, guildNamed(late, "Manual " + std::to_string(i))), 4);
    }
    EXPECT_EQ(join(late, guildNamed(late, "Eager Beavers")), 6);
}

TEST_F(GuildTest, ABuiltInGuildThatTakesRequestsTakesOneOnceItHasWaited)
{
    const Account asker = player("Patient");
    entry(asker);
    const std::int64_t manual = guildNamed(asker, "Red Lanterns");
    ASSERT_EQ(join(asker, manual), 4);
    clock += 299;
    EXPECT_EQ(entry(asker)["guid"].int64_value(), 0);
    clock += 1;
    const Json reply = entry(asker);
    EXPECT_EQ(reply["guid"].int64_value(), manual);
    EXPECT_EQ(reply["info"]["gname"].string_value(), "Red Lanterns");
}

TEST_F(GuildTest, SearchFindsALiteralPartOfANameWhateverItsCase)
{
    const Account finder = player("Finder");
    for (const char* name : {"100% Real", "A_B Crew", "AxB Crew"}) {
        const Account founder = player(std::string("F ") + name);
        ASSERT_EQ(create(founder, name), 1) << name;
    }
    const struct {
        const char* keyword;
        std::set<std::string> found;
    } cases[] = {
        {"  lantern ", {"Red Lanterns"}},
        {"0%", {"100% Real"}},
        {"%", {"100% Real"}},
        {"A_B", {"A_B Crew"}},
        {"_", {"A_B Crew"}},
        {"' OR 1=1 --", {}},
        {"", {}},
    };
    for (const auto& [keyword, found] : cases) {
        std::set<std::string> names;
        const Json list = search(finder, keyword);
        for (const Json& guild : list.array_items())
            names.insert(guild["gname"].string_value());
        EXPECT_EQ(names, found) << keyword;
    }
    EXPECT_EQ(search(finder, "crew").size(), 3u) << "two founded and the built-in Dockside Crew";
}

TEST_F(GuildTest, AHostileBodyIsRefusedAndChangesNothing)
{
    const Account founder = player("Careful");
    Json body;
    body["gname"] = "Bad Marks";
    body["gdesc"] = "";
    body["joinType"] = 0;
    body["markBack"] = 4;
    body["markIcon"] = 0;
    EXPECT_EQ(request(createRequest, founder, body).status, 400);
    body["markBack"] = 0;
    body["markIcon"] = -1;
    EXPECT_EQ(request(createRequest, founder, body).status, 400);
    body["markIcon"] = 0;
    body["joinType"] = 2;
    EXPECT_EQ(request(createRequest, founder, body).status, 400);
    Json power;
    power["power"] = "lots";
    EXPECT_EQ(request(entryRequest, founder, power).status, 400);
    EXPECT_EQ(entry(founder)["guid"].int64_value(), 0);
    EXPECT_EQ(request(refreshRequest, founder.session, Json(), founder.world).status, 200) << "an empty payload";
}

} // namespace
} // namespace test
