/*
 * Touches skull boxes and then fame boxes on one account and checks the totals in the replies.
 * These totals run on from box to box, so the rows must be sent in order.
 */
#include "ServerFixture.h"

namespace test {
namespace {

constexpr int boxSkullRequest = 59;
constexpr int boxFameRequest = 93;

using ServerStrongBox = ServerTest;

TEST_F(ServerStrongBox, SkullsAddTheBaseAndABonusHeldToItsLimitAndFameAddsFifty)
{
    const Account account = login();
    // The gains are 50, 70, 100 and 50: a bonus of 80 counts as 50, and -5 as nothing.
    const struct {
        std::int64_t bonus;
        std::int64_t total;
    } boxes[] = {{0, 50}, {20, 120}, {80, 220}, {-5, 270}};
    for (const auto& box : boxes) {
        Json body;
        body["get"] = "touch";
        body["boxSkull"] = box.bonus;
        const Answer answer = request(boxSkullRequest, account, body);
        ASSERT_EQ(answer.status, 200);
        EXPECT_EQ(answer.reply["ret"].int_value(), 1);
        EXPECT_EQ(answer.reply["skull"].int64_value(), box.total) << "bonus " << box.bonus;
    }
    Json touch;
    touch["get"] = "touch";
    EXPECT_DOUBLE_EQ(request(boxFameRequest, account, touch).reply["fame"].number_value(), 50);
    EXPECT_DOUBLE_EQ(request(boxFameRequest, account, touch).reply["fame"].number_value(), 100);
}

} // namespace
} // namespace test
