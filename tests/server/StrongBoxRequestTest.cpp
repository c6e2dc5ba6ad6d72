#include "ServerFixture.h"

namespace test {
namespace {

constexpr int boxSkullRequest = 59;
constexpr int boxFameRequest = 93;

Json touchedBox(std::int64_t skullBonus)
{
    Json body;
    body["get"] = "touch";
    body["boxSkull"] = skullBonus;
    return body;
}

} // namespace

TEST_F(ServerTest, ATouchedBoxGivesWhatABoxHoldsWhateverTheDeviceClaims)
{
    const Account account = login();
    // Each box stands in a round of its own.
    const auto skullsAfter = [&](const Json& body) {
        clock += 10;
        const Answer answer = request(boxSkullRequest, account, body);
        EXPECT_EQ(answer.reply["ret"].int_value(), 1);
        return answer.reply["skull"].int_value();
    };
    const std::int64_t start = skullsAfter(touchedBox(0)) - 50;
    struct Case {
        std::int64_t claimed;
        std::int64_t given;
    };
    std::int64_t total = start + 50;
    for (const Case c : {Case{20, 70}, Case{80, 100}, Case{-5, 50}}) {
        total += c.given;
        EXPECT_EQ(skullsAfter(touchedBox(c.claimed)), total) << "a bonus of " << c.claimed;
    }
    Json fame;
    fame["get"] = "touch";
    fame["fame"] = 999999;
    clock += 10;
    const Answer first = request(boxFameRequest, account, fame);
    clock += 10;
    const Answer second = request(boxFameRequest, account, fame);
    EXPECT_EQ(second.reply["fame"].int_value() - first.reply["fame"].int_value(), 50) << "a box's fame is fixed";

    Json video;
    video["get"] = "shop2x";
    EXPECT_EQ(skullsAfter(video), total + 5) << "a shop video pays the shop's amount, not a box's";
}

} // namespace test

namespace test {

TEST_F(ServerTest, ASecondBoxTouchedWithinTheSameRoundPaysNothing)
{
    const Account account = login();
    Json fame;
    fame["get"] = "touch";
    const struct {
        const char* what;
        int request;
        Json body;
        std::int64_t later;
        int ret;
    } cases[] = {
        {"the round's box pays", boxSkullRequest, touchedBox(0), 0, 1},
        {"a second box a second later is refused", boxSkullRequest, touchedBox(0), 1, 0},
        {"so is a fame box in the same round", boxFameRequest, fame, 1, 0},
        {"the next round's box pays", boxFameRequest, fame, 5, 1},
    };
    for (const auto& c : cases) {
        clock += c.later;
        const Answer answer = request(c.request, account, c.body);
        EXPECT_EQ(answer.reply["ret"].int_value() == 1 ? 1 : 0, c.ret) << c.what;
    }
}

} // namespace test
