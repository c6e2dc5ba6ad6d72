/*
 * Exercises the post box over HTTP: what a new player finds in it, how a post is claimed, and how
 * expiry and notices behave. Posts are written straight into the server's database by seed(), then
 * listed and claimed through requests, so the id seed() returns is the link between the two sides.
 * The last test follows skulls from claimed posts into a purchase and a video reward. Time moves
 * only through the fixture's clock, which both seeding and the server read.
 */
#include "ServerFixture.h"
#include "server/Database.h"
#include "server/features/Posts.h"

namespace test {
namespace {

constexpr int listRequest = 1001;
constexpr int claimRequest = 1002;
constexpr int gameSpeedRequest = 72;
constexpr int videoRewardRequest = 59;

class PostBoxTest : public ServerTest {
protected:
    // Opens a second connection to the file the running server uses, so the path has to match the
    // data folder that start() sets. Passing the test clock makes a post's lifetime count from the
    // server's present, not from real time. Returns the id that claim() takes as text.
    std::int64_t seed(const Account& account, server::PostSeed post)
    {
        server::Database db(folder.path() / "server" / "server.sqlite");
        return db.transaction([&] { return server::seedPost(db, account.uid, post, clock.load()); });
    }

    Json claim(const Account& account, const std::string& pid)
    {
        Json body;
        body["pid"] = pid;
        return request(claimRequest, account, body).reply;
    }

    Json list(const Account& account) { return request(listRequest, account).reply["list"]; }
};

TEST_F(PostBoxTest, ANewPlayerFindsGemsSkullsAndTicketsToTryTheShop)
{
    const Account player = login();
    const Json posts = list(player);
    // A missing kind reads as 0 through operator[] and so fails its minimum below. Two posts of
    // one kind would leave just the later value.
    std::map<std::int64_t, std::int64_t> byKind;
    for (const Json& post : posts.array_items())
        byKind[post["type"].int64_value()] = post["value"].int64_value();
    EXPECT_GE(byKind[1], 300) << "gems";
    EXPECT_GE(byKind[7], 30) << "skulls for fast forward";
    EXPECT_GE(byKind[9], 3) << "scratch tickets";
    EXPECT_GE(byKind[16], 1) << "a face-off";
    EXPECT_GE(byKind[17], 1) << "a boss marker";
}

TEST_F(PostBoxTest, APostIsGivenUpOnceAndBringsBackTheTotalsTheServerKeeps)
{
    const Account player = login();
    const std::int64_t skulls = seed(player, {.kind = 7, .value = 50, .title = "Skulls"});
    const std::int64_t fame = seed(player, {.kind = 14, .value = 12, .title = "Fame"});
    const std::int64_t month = seed(player, {.kind = 20, .value = 3600, .title = "Month"});
    const std::int64_t stock = seed(player, {.kind = 19, .value = 2, .title = "Exchange"});

    // Claims the first skull post that is not the seeded one and keeps the balance that comes
    // back, or 0 if there is none. The seeded post must then raise it by exactly 50, whatever the
    // configured welcome gift is.
    const std::int64_t welcomeSkulls = [&] {
        const Json posts = list(player);
        for (const Json& post : posts.array_items())
            if (post["type"].int64_value() == 7 && post["pid"].string_value() != std::to_string(skulls))
                return claim(player, post["pid"].string_value())["skull"].int64_value();
        return std::int64_t{0};
    }();
    Json reply = claim(player, std::to_string(skulls));
    EXPECT_EQ(reply["ret"].int64_value(), 1);
    EXPECT_EQ(reply["skull"].int64_value(), welcomeSkulls + 50);
    EXPECT_EQ(claim(player, std::to_string(skulls))["ret"].int64_value(), 0) << "a post pays once";
    EXPECT_EQ(claim(player, std::to_string(fame))["fame"].int64_value(), 12);
    EXPECT_EQ(claim(player, std::to_string(month))["monthPackage"].int64_value(), 3600);
    EXPECT_EQ(claim(player, std::to_string(stock))["changeGemTool"].int64_value(), 2);

    const Account other = login();
    const std::int64_t theirs = seed(other, {.kind = 1, .value = 100, .title = "Gems"});
    EXPECT_EQ(claim(player, std::to_string(theirs))["ret"].int64_value(), 0) << "nobody claims another's post";
    // The id arrives as text, and one that is not wholly a number must match no post.
    EXPECT_EQ(claim(player, "1 OR 1=1")["ret"].int64_value(), 0);
}

TEST_F(PostBoxTest, ExpiredPostsAndTheUpdateNoticeAreNeverPaid)
{
    const Account player = login();
    const std::int64_t brief = seed(player, {.kind = 1, .value = 5, .title = "Soon gone", .lifetime = 60});
    const std::int64_t notice = seed(player, {.kind = 0, .title = "Update", .updateNotice = true});
    // Stays false both when the notice is missing from the list and when its update member is not
    // 100, so one check covers both.
    bool noticeListed = false;
    const Json posts = list(player);
    for (const Json& post : posts.array_items())
        if (post["pid"].string_value() == std::to_string(notice))
            noticeListed = post["update"].int64_value() == 100;
    EXPECT_TRUE(noticeListed);
    EXPECT_EQ(claim(player, std::to_string(notice))["ret"].int64_value(), 0);
    // One second past the 60 the brief post was given; the claim and the list must both treat it
    // as gone.
    clock += 61;
    EXPECT_EQ(claim(player, std::to_string(brief))["ret"].int64_value(), 0);
    const Json later = list(player);
    for (const Json& post : later.array_items())
        EXPECT_NE(post["pid"].string_value(), std::to_string(brief));
}

TEST_F(PostBoxTest, FastForwardCostsSkullsAndAShopVideoPaysOncePerCooldown)
{
    const Account player = login();
    Json speed;
    speed["text"] = "GameSpeed3Hour";
    speed["skull"] = 30;
    // The welcome skulls are still unclaimed in the post box, so the balance is 0 and a price of
    // 30 cannot be paid.
    Json refused = request(gameSpeedRequest, player, speed).reply;
    EXPECT_EQ(refused["ret"].int64_value(), 0);
    EXPECT_EQ(refused["skull"].int64_value(), 0) << "the balance comes back with a refusal";
    EXPECT_EQ(refused["text"].string_value(), "GameSpeed3Hour");

    // These 40 guarantee more than the price once claimed, independent of the size of the welcome
    // gift.
    seed(player, {.kind = 7, .value = 40, .title = "Skulls"});
    const Json posts = list(player);
    for (const Json& post : posts.array_items())
        if (post["type"].int64_value() == 7)
            claim(player, post["pid"].string_value());
    // The purchase replies with the balance after paying, so adding the price gives the balance
    // before it. From 70 skulls the reply is 40, `before` is 70, and the video below must bring 70
    // - 30 + 5 = 45.
    const std::int64_t before = request(gameSpeedRequest, player, speed).reply["skull"].int64_value() + 30;
    Json video;
    video["get"] = "shop2x";
    Json paid = request(videoRewardRequest, player, video).reply;
    EXPECT_EQ(paid["ret"].int64_value(), 1);
    EXPECT_EQ(paid["skull"].int64_value(), before - 30 + 5);
    EXPECT_EQ(request(videoRewardRequest, player, video).reply["ret"].int64_value(), 0) << "one video a cooldown";
    // The clock has not moved since the first video, which is why the second was refused; 900
    // seconds later the reward is paid again.
    clock += 900;
    EXPECT_EQ(request(videoRewardRequest, player, video).reply["ret"].int64_value(), 1);
}

} // namespace
} // namespace test
