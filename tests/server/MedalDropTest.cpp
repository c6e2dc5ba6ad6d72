/*
 * Checks the exchange of a counted item and the history of reported drops through requests to the
 * server. The fixture writes starting values directly into the server's SQLite file, always after
 * login, because an UPDATE needs the player's row to exist. Drops are reported first and then read
 * back, with the fixture's clock moved in between so that their ages differ.
 */
#include "ServerFixture.h"
#include "server/Database.h"

namespace test {
namespace {

constexpr int exchangeRequest = 75;
constexpr int dropRequest = 6202;
constexpr int historyRequest = 6203;

class ItemRequestTest : public ServerTest {
protected:
    void execute(std::string_view sql, const std::vector<server::SqlValue>& values)
    {
        server::Database db(folder.path() / "server" / "server.sqlite");
        db.transaction([&] {
            db.execute(sql, values);
            return 0;
        });
    }

    // Returns the whole Answer, not just its body, so that callers can also check the status of a
    // refused report.
    Answer report(const Account& account, int where, int id, int grade, int level = 0)
    {
        Json body;
        body["level"] = level;
        body["whereStr"] = "#PvPElite";
        body["where"] = where;
        body["id"] = id;
        body["r"] = grade;
        body["value"] = 7;
        return request(dropRequest, account, body);
    }

    // An unset filter is left out of the body instead of being sent as 0, because 0 is a real drop
    // place that a caller may filter by.
    Json history(const Account& account, int page, std::optional<int> grade = {}, std::optional<int> where = {})
    {
        Json body;
        body["skip"] = page;
        if (grade)
            body["rarity"] = *grade;
        if (where)
            body["where"] = *where;
        return request(historyRequest, account, body).reply;
    }
};

TEST_F(ItemRequestTest, AnExchangeSpendsCountsTheServerKeepsAndRefusesMoreThanHeld)
{
    const Account player = login();
    execute("UPDATE players SET change_gem_tool = 3 WHERE uid = ?", {player.uid});
    struct Case {
        int count;
        int ret;
        int left;
    };
    // The cases share one player, so each starts from what the last one left: from 3, asking for 0
    // or 4 changes nothing, 2 leaves 1, another 2 is refused, and 1 leaves 0. A refusal still
    // reports the current count.
    for (const Case c : {Case{0, 0, 3}, Case{4, 0, 3}, Case{2, 1, 1}, Case{2, 0, 1}, Case{1, 1, 0}}) {
        Json body;
        body["count"] = c.count;
        const Json reply = request(exchangeRequest, player, body).reply;
        EXPECT_EQ(reply["ret"].int_value(), c.ret) << c.count;
        EXPECT_EQ(reply["changeGemTool"].int_value(), c.left) << c.count;
    }
}

TEST_F(ItemRequestTest, DropsListNewestFirstWithTheWinnersNameAndFollowTheFilters)
{
    const Account first = login();
    const Account second = login();
    execute("UPDATE players SET name = 'Rocco' WHERE uid = ?", {first.uid});
    execute("UPDATE players SET name = 'Velvet' WHERE uid = ?", {second.uid});
    EXPECT_EQ(report(first, 0, 11, 4, 2).reply["ret"].int_value(), 1);
    // These 180 seconds make the first drop 3 minutes old in the list below, while the second
    // stays at 0.
    clock += 180;
    EXPECT_EQ(report(second, 3, 12, 5).reply["ret"].int_value(), 1);
    EXPECT_EQ(report(second, 9, 12, 5).status, 400) << "no such drop place";
    EXPECT_EQ(report(second, 3, 12, 0).status, 400) << "no such grade";

    const Json all = history(first, 0)["list"];
    ASSERT_EQ(all.array_items().size(), 2u);
    EXPECT_EQ(all[0]["name"].string_value(), "Velvet");
    EXPECT_EQ(all[0]["min"].int_value(), 0);
    EXPECT_EQ(all[1]["name"].string_value(), "Rocco");
    EXPECT_EQ(all[1]["min"].int_value(), 3);
    EXPECT_EQ(all[1]["level"].int_value(), 2);
    EXPECT_EQ(all[1]["uid"].int64_value(), first.uid);

    // Only the first drop has grade 4. In the next call the empty braces leave the grade unset, so
    // the 0 is the place.
    EXPECT_EQ(history(first, 0, 4)["list"].array_items().size(), 1u);
    EXPECT_EQ(history(first, 0, {}, 0)["list"][0]["id"].int_value(), 11);
    // Skip counts pages here, not rows: skipping one row would still leave the older drop.
    EXPECT_TRUE(history(first, 1)["list"].array_items().empty());
    // Another world keeps its own history.
    EXPECT_TRUE(history(login(3), 0)["list"].array_items().empty());
}

} // namespace
} // namespace test
