/*
 * Plays strong boxes through the server's requests and checks what they pay. A box is first shown,
 * then touched for skulls or fame, and a watched video may then add to the box just opened. The
 * server keeps this state between requests, so their order matters, and the tests move the shared
 * clock to reach a new round. Replies carry the account's running total, so gains are checked as
 * differences.
 */
#include "ServerFixture.h"

namespace test {
namespace {

constexpr int boxSkullRequest = 59;
constexpr int boxFameRequest = 93;
constexpr int boxShownRequest = 94;

Json boxBody(const char* get, std::int64_t skullBonus = 0)
{
    Json body;
    body["get"] = get;
    body["boxSkull"] = skullBonus;
    return body;
}

Json touchedBox(std::int64_t skullBonus = 0)
{
    return boxBody("touch", skullBonus);
}

/// What the video offered for an opened box says, as the game sends it.
Json watchedVideo()
{
    Json body = boxBody("movie");
    body["isEvent1st"] = 1;
    return body;
}

} // namespace

TEST_F(ServerTest, AShownBoxGivesWhatABoxHoldsWhateverTheDeviceClaims)
{
    const Account account = login();
    // Each box stands in a round of its own.
    const auto skullsAfter = [&](const Json& body) {
        // Ten seconds are enough for a new round, while the next test has a box refused one second
        // after the last. Without the step the show request would fail.
        clock += 10;
        EXPECT_EQ(request(boxShownRequest, account, Json()).reply["ret"].int_value(), 1);
        const Answer answer = request(boxSkullRequest, account, body);
        EXPECT_EQ(answer.reply["ret"].int_value(), 1);
        return answer.reply["skull"].int_value();
    };
    // The first total is the baseline; the cases below add their own gains to it.
    std::int64_t total = skullsAfter(touchedBox(0));
    struct Case {
        std::int64_t claimed;
        std::int64_t given;
    };
    // The base is 50 and the bonus is held between 0 and 50: a claim of 20 gives 70, 80 gives 100
    // and -5 gives 50.
    for (const Case c : {Case{20, 70}, Case{80, 100}, Case{-5, 50}}) {
        total += c.given;
        EXPECT_EQ(skullsAfter(touchedBox(c.claimed)), total) << "a bonus of " << c.claimed;
    }
    Json fame;
    fame["get"] = "touch";
    // The claimed amount must have no effect: two boxes in a row differ by 50.
    fame["fame"] = 999999;
    const auto fameAfter = [&] {
        clock += 10;
        request(boxShownRequest, account, Json());
        return request(boxFameRequest, account, fame).reply["fame"].int_value();
    };
    const std::int64_t first = fameAfter();
    EXPECT_EQ(fameAfter() - first, 50) << "a box's fame is fixed";

    Json video;
    video["get"] = "shop2x";
    clock += 10;
    EXPECT_EQ(request(boxSkullRequest, account, video).reply["skull"].int_value(), total + 5)
        << "a shop video pays the shop's amount, not a box's";
}

TEST_F(ServerTest, ABoxPaysOnceAfterTheGameShowedItAndARoundShowsOneBox)
{
    const Account account = login();
    Json fame;
    fame["get"] = "touch";
    const struct {
        const char* what;
        int request;
        Json body;
        // Seconds the clock moves on before the row's request. The rows share one account and
        // build on each other, so their order is part of the test.
        std::int64_t later;
        int ret;
    } cases[] = {
        {"a box the game never showed pays nothing", boxSkullRequest, touchedBox(), 0, 0},
        {"the round shows its box", boxShownRequest, Json(), 0, 1},
        {"a second box in the same round is refused", boxShownRequest, Json(), 1, 0},
        {"the shown box pays", boxSkullRequest, touchedBox(), 0, 1},
        {"the same touch again pays nothing", boxSkullRequest, touchedBox(), 0, 0},
        {"nor much later", boxSkullRequest, touchedBox(), 60, 0},
        {"nor does a fame box in its place", boxFameRequest, fame, 0, 0},
        {"the next round shows a box", boxShownRequest, Json(), 5, 1},
        {"which pays its fame", boxFameRequest, fame, 0, 1},
        {"a request that names no box touch is refused", boxFameRequest, Json(), 0, 0},
    };
    for (const auto& c : cases) {
        clock += c.later;
        const Answer answer = request(c.request, account, c.body);
        // Whatever is not 1 counts as a refusal, so the table needs no exact refusal code.
        EXPECT_EQ(answer.reply["ret"].int_value() == 1 ? 1 : 0, c.ret) << c.what;
    }
}

TEST_F(ServerTest, AWatchedVideoPaysTwiceTheBoxJustOpenedOnceAndInItsOwnKind)
{
    const Account account = login();
    const auto skulls = [&](const Json& body) { return request(boxSkullRequest, account, body); };
    Json forged;
    forged["skull"] = 999999;
    EXPECT_NE(skulls(forged).reply["ret"].int_value(), 1) << "a gain the device names is never paid";
    EXPECT_NE(skulls(watchedVideo()).reply["ret"].int_value(), 1) << "no box was opened";

    request(boxShownRequest, account, Json());
    // A claim of 30 makes this box worth 50 + 30 = 80, the amount the video doubles below.
    const std::int64_t opened = skulls(touchedBox(30)).reply["skull"].int_value();
    Json fameVideo;
    fameVideo["get"] = "movie";
    // A refused video of the wrong kind does not use up the right one, which still pays next.
    EXPECT_NE(request(boxFameRequest, account, fameVideo).reply["ret"].int_value(), 1) << "the box gave skulls";
    const Answer video = skulls(watchedVideo());
    ASSERT_EQ(video.reply["ret"].int_value(), 1);
    EXPECT_EQ(video.reply["skull"].int_value(), opened + 2 * 80) << "three times the box in all";
    EXPECT_NE(skulls(watchedVideo()).reply["ret"].int_value(), 1) << "a replayed video pays nothing";

    clock += 10;
    request(boxShownRequest, account, Json());
    Json fameTouch;
    fameTouch["get"] = "touch";
    const std::int64_t fameOpened = request(boxFameRequest, account, fameTouch).reply["fame"].int_value();
    EXPECT_NE(skulls(watchedVideo()).reply["ret"].int_value(), 1) << "the box just opened gave fame";
    // The fame box gave 50, so its video adds 100 to the total.
    EXPECT_EQ(request(boxFameRequest, account, fameVideo).reply["fame"].int_value(), fameOpened + 2 * 50);
}

} // namespace test
