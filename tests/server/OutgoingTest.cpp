/*
 * Drives two kinds of request through the fixture's HTTP server: fetching a level, where the level
 * travels only if the sent version differs, and paying skulls, where a purchase the balance cannot
 * meet is refused. Both tests log in a new account, build the payload with a helper and compare
 * members of the opened reply.
 */
#include "ServerFixture.h"

namespace test {
namespace {

constexpr int levelRequest = 6204;
constexpr int skullRequest = 72;

Json levelBody(const char* key, int version)
{
    Json body;
    body["key"] = key;
    body["ver"] = version;
    return body;
}

Json refillBody(const char* text, std::int64_t price)
{
    Json body;
    body["text"] = text;
    body["skull"] = price;
    return body;
}

} // namespace

TEST_F(ServerTest, ALevelComesOnlyWhenTheGamesVersionDiffers)
{
    const Account account = login();
    const Answer fresh = request(levelRequest, account, levelBody("club_hard", 0));
    ASSERT_EQ(fresh.status, 200);
    EXPECT_EQ(fresh.reply["update"].int_value(), 1);
    // Taken from the reply so that the next request repeats exactly what the server holds; a fixed
    // number would break once the level data changes.
    const int version = fresh.reply["ver"].int_value();
    EXPECT_GE(version, 1);
    EXPECT_EQ(fresh.reply["level"]["wave"].size(), 5U);
    EXPECT_EQ(fresh.reply["level"]["prob"].size(), 6U);

    const Answer same = request(levelRequest, account, levelBody("club_hard", version));
    EXPECT_EQ(same.reply["ret"].int_value(), 1);
    EXPECT_EQ(same.reply["update"].int_value(), 0);
    EXPECT_FALSE(same.reply.has("level"));

    EXPECT_EQ(request(levelRequest, account, levelBody("no_such_level", 0)).reply["ret"].int_value(), 0);
}

TEST_F(ServerTest, ARefillTheBalanceCannotPayIsRefusedWithTheBalance)
{
    const Account account = login();
    struct Case {
        const char* text;
        std::int64_t price;
        int status;
    };
    // A price of 0 or -5 is refused like one that is too high, so a negative price cannot add
    // skulls. An unknown text is a 400 instead.
    for (const Case& c : {Case{"OutgoingHeartV", 300, 200}, Case{"SimulHeartV", 0, 200}, Case{"SimulHeartV", -5, 200},
                          Case{"SomethingElse", 300, 400}}) {
        SCOPED_TRACE(std::string(c.text) + " " + std::to_string(c.price));
        const Answer answer = request(skullRequest, account, refillBody(c.text, c.price));
        ASSERT_EQ(answer.status, c.status);
        // request() opens a reply only for a 200, so there are no members to compare here.
        if (c.status != 200)
            continue;
        EXPECT_EQ(answer.reply["ret"].int_value(), 0);
        EXPECT_EQ(answer.reply["text"].string_value(), c.text);
        EXPECT_EQ(answer.reply["skull"].int_value(), 0);
    }
}

} // namespace test
