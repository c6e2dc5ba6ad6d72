#include "ServerFixture.h"

#include <fstream>
#include <sstream>

namespace test {
namespace {

constexpr int levelRequest = 6204;
constexpr int videoRequest = 59;
constexpr int skullRequest = 72;

/// The rows of a shipped table source, each a map from column to cell.
std::vector<std::map<std::string, std::string>> shippedRows(std::string_view table)
{
    std::ifstream in(sourceFolder() / "assets" / "tables" / (std::string(table) + ".tsv"));
    auto cells = [](const std::string& line) {
        std::vector<std::string> out;
        std::istringstream fields(line);
        for (std::string cell; std::getline(fields, cell, '\t');)
            out.push_back(cell);
        return out;
    };
    std::vector<std::string> header;
    std::vector<std::map<std::string, std::string>> rows;
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == '#')
            continue;
        std::vector<std::string> row = cells(line);
        if (header.empty()) {
            header = row;
            continue;
        }
        auto& named = rows.emplace_back();
        for (std::size_t i = 0; i < row.size() && i < header.size(); ++i)
            named[header[i]] = row[i];
    }
    return rows;
}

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
        for (const std::string& key : split(campaign.at("levelKey"))) {
            SCOPED_TRACE(key);
            Json body;
            body["key"] = key;
            body["ver"] = 0;
            const Answer level = request(levelRequest, account, body);
            EXPECT_EQ(level.reply["update"].int_value(), 1) << "the server knows the level";
            EXPECT_GE(level.reply["level"]["wave"].size(), 1U);
        }

    std::int64_t videoPay = 0;
    for (const auto& row : shippedRows("Shop_Skull"))
        if (row.at("buyType") == "ADL" && row.at("rewardType") == "Skull")
            videoPay = std::stoll(row.at("rewardAmount"));
    ASSERT_GT(videoPay, 0);
    Json video;
    video["get"] = "shop2x";
    Json box;
    box["get"] = "touch";
    box["boxSkull"] = 0;
    clock += 10;
    const std::int64_t before = request(videoRequest, account, box).reply["skull"].int_value();
    EXPECT_EQ(request(videoRequest, account, video).reply["skull"].int_value() - before, videoPay);

    for (const auto& row : shippedRows("Shop_Item"))
        if (row.at("rewardType") == "GameSpeed3Hour" && row.at("buyType") == "Skull") {
            const std::int64_t price = std::stoll(row.at("buyPrice"));
            clock += 10;
            const std::int64_t skulls = request(videoRequest, account, box).reply["skull"].int_value();
            ASSERT_GE(skulls, price) << "a box pays enough for the test";
            Json buy;
            buy["text"] = "GameSpeed3Hour";
            buy["skull"] = price;
            const Answer bought = request(skullRequest, account, buy);
            EXPECT_EQ(bought.reply["ret"].int_value(), 1);
            EXPECT_EQ(skulls - bought.reply["skull"].int_value(), price) << "the server charges the listed price";
        }
}

} // namespace test
