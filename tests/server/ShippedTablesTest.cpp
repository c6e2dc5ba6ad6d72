/*
 * Holds the shipped table sources against the server in two ways. The fixture tests log an account
 * in, read rows through shippedRows and send the listed keys, prices and ids to a running server,
 * so the account's skull balance carries over from one request to the next. The plain tests start
 * no server and compare the rows with a default ServerConfig. Numeric cells go through std::stoll,
 * with a fallback text for a missing one.
 */
#include "ServerFixture.h"
#include "server/Database.h"
#include "tools/assets/Sheet.h"

#include <algorithm>

#include <sstream>

namespace test {
namespace {

constexpr int levelRequest = 6204;
constexpr int videoRequest = 59;
constexpr int skullRequest = 72;
constexpr int boxShownRequest = 94;

/// The rows of a shipped table source.
std::vector<assets::SheetRow> shippedRows(std::string_view table)
{
    // A file that cannot be read is parsed as empty text. The check on the problems is not fatal,
    // so the test fails but the caller still gets whatever rows were parsed.
    assets::Problems problems;
    const std::string file = std::string(table) + ".tsv";
    assets::Sheet sheet =
        assets::parseSheet(assets::readFile(sourceFolder() / "assets" / "tables" / file).value_or(""), file, problems);
    EXPECT_TRUE(problems.empty()) << problems.describe();
    return sheet.rows;
}

// Cuts at commas without trimming: "1,2" gives two pieces and an empty text gives none. A comma at
// the end adds no piece, but "1,,2" has an empty one in the middle, on which the callers that turn
// pieces into numbers would throw.
std::vector<std::string> split(const std::string& list)
{
    std::vector<std::string> out;
    std::istringstream in(list);
    for (std::string piece; std::getline(in, piece, ',');)
        out.push_back(piece);
    return out;
}

} // namespace

/// What the tables tell the player and what the server does must agree: the raids' levels, a skull video's pay and
/// the skull price of fast forward.
TEST_F(ServerTest, TheServerAgreesWithTheShippedTables)
{
    const Account account = login();
    for (const auto& campaign : shippedRows("Outgoing"))
        for (const std::string& key : split(campaign.get("levelKey").value_or(""))) {
            SCOPED_TRACE(key);
            Json body;
            body["key"] = key;
            body["ver"] = 0;
            const Answer level = request(levelRequest, account, body);
            EXPECT_EQ(level.reply["update"].int_value(), 1) << "the server knows the level";
            EXPECT_GE(level.reply["level"]["wave"].size(), 1U);
        }

    // Stays 0 when no row matches, and the assertion below then stops the test instead of
    // comparing against nothing. If several rows match, the last one counts.
    std::int64_t videoPay = 0;
    for (const auto& row : shippedRows("Shop_Skull"))
        if (row.get("buyType") == "ADL" && row.get("rewardType") == "Skull")
            videoPay = std::stoll(row.get("rewardAmount").value_or("0"));
    ASSERT_GT(videoPay, 0);
    Json video;
    video["get"] = "shop2x";
    Json box;
    box["get"] = "touch";
    box["boxSkull"] = 0;
    // The clock step and the box-shown request come before the box is claimed; the loop below
    // repeats the same order for each purchase.
    clock += 10;
    request(boxShownRequest, account, Json());
    // The box's reply gives the balance after the box was paid, so the difference to the video's
    // reply is the video's pay alone: 30 and then 35 would mean a pay of 5. Reading it in a
    // statement of its own fixes the order of the two requests.
    const std::int64_t before = request(videoRequest, account, box).reply["skull"].int_value();
    EXPECT_EQ(request(videoRequest, account, video).reply["skull"].int_value() - before, videoPay);

    for (const auto& row : shippedRows("Shop_Item"))
        if (row.get("rewardType") == "GameSpeed3Hour" && row.get("buyType") == "Skull") {
            const std::int64_t price = std::stoll(row.get("buyPrice").value_or("0"));
            clock += 10;
            request(boxShownRequest, account, Json());
            const std::int64_t skulls = request(videoRequest, account, box).reply["skull"].int_value();
            // With too few skulls a refused purchase would say nothing about the price, so the
            // test stops here.
            ASSERT_GE(skulls, price) << "a box pays enough for the test";
            Json buy;
            buy["text"] = "GameSpeed3Hour";
            buy["skull"] = price;
            const Answer bought = request(skullRequest, account, buy);
            EXPECT_EQ(bought.reply["ret"].int_value(), 1);
            EXPECT_EQ(skulls - bought.reply["skull"].int_value(), price) << "the server charges the listed price";
        }
}

/// The server's own bounds on what the tables name: evolution prices, gangster ids on the boards and medal ids.
TEST_F(ServerTest, TheServersBoundsTakeEveryRowOfTheShippedTables)
{
    const Account account = login();
    {
        // The skulls are written straight into the server's own file, enough for many purchases by
        // one account. The inner scope closes this connection before the requests begin.
        server::Database database(folder.path() / "server" / "server.sqlite");
        database.execute("UPDATE players SET skull = 1000000, name = 'Tables' WHERE uid = ?", {account.uid});
    }
    constexpr int firstSkullRarity = 7;
    for (const auto& row : shippedRows("Gangster_Price")) {
        const std::int64_t rarity = std::stoll(row.get("rarity").value_or("0"));
        const std::int64_t price = std::stoll(row.get("evolutionGemPrice").value_or("0"));
        // Only rows with a skull price are bought: rarity 6 is passed over at any price, and
        // rarity 7 only when its price is 0 or missing.
        if (rarity < firstSkullRarity || price <= 0)
            continue;
        SCOPED_TRACE(rarity);
        Json body;
        body["text"] = "Evolution";
        body["skull"] = price;
        EXPECT_EQ(request(skullRequest, account, body).reply["ret"].int_value(), 1) << "the listed evolution price";
    }
    const auto ids = [](std::string_view table) {
        std::vector<std::int64_t> found;
        for (const auto& row : shippedRows(table))
            found.push_back(std::stoll(row.get("id").value_or("0")));
        return found;
    };
    const std::vector<std::int64_t> gangsters = ids("Gangster");
    // The two ends stand for the whole table, since a range that takes the smallest and the
    // largest id takes those between. The table needs at least one row, as min and max have no
    // answer for an empty one.
    for (const std::int64_t id : {std::ranges::min(gangsters), std::ranges::max(gangsters)}) {
        Json page;
        page["gsterid"] = id;
        page["skip"] = 0;
        page["langCode"] = "en";
        EXPECT_EQ(request(7506, account, page).status, 200) << "a board for gangster " << id;
    }
    // Medals are tried one by one, each as a drop of a single medal; only the status of the answer
    // is looked at.
    for (const std::int64_t id : ids("Medal")) {
        Json drop;
        drop["where"] = 1;
        drop["id"] = id;
        drop["r"] = 1;
        drop["value"] = 1;
        drop["whereStr"] = "#PvPElite";
        EXPECT_EQ(request(6202, account, drop).status, 200) << "a drop of medal " << id;
    }
}

} // namespace test

namespace test {

/// The guild's building costs and the shop's prices are the server's settings; the tables show the same figures.
TEST(ShippedTables, TheGuildsBuildingsAndShopAgreeWithTheServersSettings)
{
    const server::ServerConfig settings;
    // The row's position, not a column, picks the building, so the table's order must match that
    // of buildingCosts. A row too many makes at() throw rather than read past the end.
    int kind = 0;
    for (const auto& row : shippedRows("GuildBuilding")) {
        SCOPED_TRACE(kind);
        std::vector<std::int64_t> costs;
        for (const std::string& cost : split(row.get("costStock").value_or("")))
            costs.push_back(std::stoll(cost));
        EXPECT_EQ(costs, settings.guildActivities.buildingCosts.at(static_cast<std::size_t>(kind)));
        if (kind == 0) {
            std::vector<int> members;
            for (const std::string& value : split(row.get("value").value_or("")))
                members.push_back(std::stoi(value));
            EXPECT_EQ(members, settings.guilds.headquartersMembers);
        }
        ++kind;
    }
    // The loop checks only rows that exist, so missing buildings show up here.
    EXPECT_EQ(kind, 7);
    std::map<std::string, std::int64_t> prices;
    // Free tools are left out, so the settings must name exactly the tools with a price other than
    // 0. Comparing whole maps catches an extra entry on either side.
    for (const auto& row : shippedRows("Tool"))
        if (const std::int64_t skulls = std::stoll(row.get("skull").value_or("0")); skulls != 0)
            prices[row.get("id").value_or("")] = skulls;
    EXPECT_EQ(prices, settings.guildActivities.shopSkulls);

    // Every good the war shop shows is sold by the server for the same fame and amount, and nothing else is.
    std::map<std::string, std::pair<std::string, std::int64_t>> shown;
    for (const auto& row : shippedRows("WarShop")) {
        // A hidden row never reaches the shown map, so a server that sells such a good fails the
        // comparison at the end.
        if (row.get("hide") == "1")
            continue;
        const std::string kind = row.get("warShopType").value_or("");
        const std::int64_t value = std::stoll(row.get("value").value_or("0"));
        shown[row.get("key").value_or("")] = {kind, std::stoll(row.get("fame").value_or("0"))};
        const auto sold = settings.warShop.goods.find(row.get("key").value_or(""));
        if (sold == settings.warShop.goods.end()) {
            ADD_FAILURE() << "the server does not sell good " << row.get("key").value_or("");
        } else if (kind == "SkullAdd" || kind == "GemAdd") {
            // The amount is compared for these two kinds alone; for the others just the kind and
            // the fame have to match.
            EXPECT_EQ(sold->second.value, value) << kind;
        }
    }
    std::map<std::string, std::pair<std::string, std::int64_t>> sold;
    for (const auto& [key, good] : settings.warShop.goods)
        sold[key] = {good.kind, good.fame};
    EXPECT_EQ(shown, sold);
}

/// The war's regions: places, fame and homes as the region table shows them to the player.
TEST(ShippedTables, TheWarRegionsAgreeWithTheServersSettings)
{
    const server::ServerConfig settings;
    const auto number = [](const assets::SheetRow& row, const char* column) {
        // A missing cell reads as -1, so it cannot pass for a setting of 0.
        return std::stoll(row.get(column).value_or("-1"));
    };
    std::size_t rows = 0;
    for (const auto& row : shippedRows("WarRegion")) {
        ++rows;
        const auto key = static_cast<int>(number(row, "key"));
        SCOPED_TRACE(key);
        const auto rule = std::find_if(settings.guildWar.regions.begin(), settings.guildWar.regions.end(),
                                       [&](const server::WarRegionRule& region) { return region.key == key; });
        ASSERT_NE(rule, settings.guildWar.regions.end());
        EXPECT_EQ(rule->ownMax, number(row, "ownMax"));
        EXPECT_EQ(rule->ownMaxE, number(row, "ownMaxE"));
        EXPECT_EQ(rule->fameHour, number(row, "fameHour"));
        EXPECT_EQ(rule->fameMidnight, number(row, "fameMidnight"));
        EXPECT_EQ(rule->fameHourE, number(row, "fameHourE"));
        EXPECT_EQ(rule->fameMidnightE, number(row, "fameMidnightE"));
        EXPECT_EQ(rule->enableHome, number(row, "enableHome") == 1);
    }
    // Rows are matched by key, so their order is free. The count finds a region without a row, as
    // long as no key appears twice in the table.
    EXPECT_EQ(rows, settings.guildWar.regions.size());
}

} // namespace test
