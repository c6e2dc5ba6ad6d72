/*
 * Follows one account's saves and absences through the server. SaveTest wraps uploading, loading
 * by key and counting, and its tests check who may load a save, which saves are kept and which
 * make way. Another test records leaves, moves the clock and checks that an absence is paid once,
 * by whichever of login or return comes first. The last restarts the server with its own
 * configuration and checks that the figures reach the status and enter replies.
 */
#include "ServerFixture.h"

namespace test {
namespace {

constexpr int autoSaveRequest = 33;
constexpr int loadByKeyRequest = 35;
constexpr int exitSaveRequest = 38;
constexpr int leaveRequest = 39;
constexpr int returnRequest = 40;
constexpr int statusRequest = 6103;
constexpr int enterRequest = 7100;
constexpr int countsRequest = 71;

// The marks are a rate per 180 seconds away: 90 marks over an hour pay 90 * 3600 / 180 = 1800.
Json leaveBody(std::int64_t round, double businessMarks)
{
    Json body;
    body["r"] = round;
    body["bz_count"] = 4;
    body["bz_rate"] = 1.5;
    body["bz_mark"] = businessMarks;
    return body;
}

/// Uploads and loads of one account's saves.
class SaveTest : public ServerTest {
protected:
    // Returns the key under which the server filed the save, which load() needs. An exit save
    // takes the same body plus the round, since it also records a leave.
    std::string upload(const Account& account, std::int64_t counter, const std::string& marker,
                       int number = autoSaveRequest)
    {
        Json body = autoSaveBody(counter, marker);
        if (number == exitSaveRequest)
            body["r"] = 50;
        const Answer answer = request(number, account, body);
        EXPECT_EQ(answer.status, 200);
        EXPECT_EQ(answer.reply["ret"].int_value(), 1);
        return answer.reply["key"].string_value();
    }

    // Hands back the whole reply so that callers can check either the refusal in "ret" or the
    // stored text in "data".
    Json load(const Account& account, const std::string& key)
    {
        Json body;
        body["key"] = key;
        return request(loadByKeyRequest, account, body).reply;
    }

    std::int64_t held(const Account& account)
    {
        Json body;
        body["gster"] = 9;
        body["tool"] = 3;
        return request(countsRequest, account, body).reply["cnt"].int64_value();
    }
};

TEST_F(SaveTest, AnUploadComesBackVerbatimOnlyToItsOwner)
{
    const Account owner = login();
    const Account other = login();
    const std::string key = upload(owner, 10, "mine");
    const Json mine = load(owner, key);
    EXPECT_EQ(mine["ret"].int_value(), 1);
    EXPECT_EQ(mine["data"].string_value(), R"({"v2":33,"marker":"mine"})");
    EXPECT_NE(load(other, key)["ret"].int_value(), 1);
    EXPECT_NE(load(owner, "../../etc/passwd")["ret"].int_value(), 1);
}

TEST_F(SaveTest, LowerCountersNeverEvictTheBestSave)
{
    const Account account = login();
    const std::string best = upload(account, 500, "best");
    constexpr int saves = 7;
    std::vector<std::string> wiped;
    wiped.reserve(saves);
    // Counters 1 to 7 all lie below 500. Alternating auto and exit saves shows that both kinds
    // share one limit.
    for (int i = 0; i < saves; ++i)
        wiped.push_back(upload(account, 1 + i, "wiped" + std::to_string(i), i % 2 ? exitSaveRequest : autoSaveRequest));
    // Kept are wiped[2] to wiped[6] and the best; wiped[0] and wiped[1] have made way.
    EXPECT_EQ(held(account), 6) << "the latest five and the best";
    EXPECT_EQ(load(account, best)["data"].string_value(), R"({"v2":33,"marker":"best"})");
    EXPECT_NE(load(account, wiped[0])["ret"].int_value(), 1);
    EXPECT_NE(load(account, wiped[1])["ret"].int_value(), 1);
    EXPECT_EQ(load(account, wiped[6])["ret"].int_value(), 1);

    // Once a better save arrives, the old best ages out like any other.
    for (int i = 0; i < 5; ++i)
        upload(account, 1000 + i, "better");
    // Counters 1000 to 1004 fill the five latest places and include the new best, so no sixth save
    // is held and the one with 500 goes.
    EXPECT_EQ(held(account), 5);
    EXPECT_NE(load(account, best)["ret"].int_value(), 1);
}

TEST_F(SaveTest, AnAbsencePaysOnceWhetherTheLoginOrTheReturnAsksFirst)
{
    const Account account = login();
    EXPECT_EQ(request(leaveRequest, account, leaveBody(40, 90.0)).status, 200);
    clock += 3600;
    const Json back = request(returnRequest, account).reply;
    EXPECT_EQ(back["ret"].int_value(), 1);
    EXPECT_EQ(back["idle_min"].int_value(), 60);
    EXPECT_DOUBLE_EQ(back["idle_mark"].number_value(), 90.0 * 3600 / 180);
    EXPECT_EQ(back["idle_r"].int_value(), 0);
    // The first return used up the absence, and the clock has not moved since.
    EXPECT_EQ(request(returnRequest, account).reply["idle_min"].int_value(), 0);

    // The exit save records the leave as well; a long absence pays business marks for nine hours at most.
    upload(account, 5, "exit", exitSaveRequest);
    clock += std::int64_t{24} * 3600;
    Json body;
    body["uid"] = account.uid;
    body["uuid"] = account.uuid;
    const Json atLogin = request(wire::loginRequest, "", body, account.world).reply;
    // The minutes are not capped: a full day gives 1440, although business marks stop at nine
    // hours.
    EXPECT_EQ(atLogin["idle_min"].int_value(), 24 * 60);
    EXPECT_EQ(atLogin["idle_mark"].number_value(), 0) << "the exit save's body had no business report";
    // The login issues a new session, so the account is rebuilt around it. Having already paid the
    // absence, it leaves nothing for the return that follows.
    const Account again{account.uid, account.uuid, atLogin["sskey"].string_value(), account.world};
    EXPECT_EQ(request(returnRequest, again).reply["idle_min"].int_value(), 0);

    EXPECT_EQ(request(leaveRequest, again, leaveBody(41, 10.0)).status, 200);
    clock += std::int64_t{24} * 3600;
    // 24 hours are cut to 32400 seconds, giving 10 * 32400 / 180 = 1800; uncut it would be 4800.
    EXPECT_DOUBLE_EQ(request(returnRequest, again).reply["idle_mark"].number_value(), 10.0 * 32400 / 180);
}

TEST_F(SaveTest, StatusReportAndEnterReplyCarryTheSharedFigures)
{
    server::ServerConfig config;
    config.events.fameEvent = true;
    // The week and the list of ids that must come back as "sube_week" and "sube_list".
    config.wanted = {7, {100010001, 100020001}};
    start(config);
    const Account account = login();
    Json report;
    report["gem"] = 77;
    report["mark"] = 12.5;
    const Json status = request(statusRequest, account, report).reply;
    EXPECT_EQ(status["ret"].int_value(), 1);
    EXPECT_FALSE(status.has("monthPackage")) << "no package runs, and leaving it out ends one";
    // This configuration leaves the welcome posts at their default and none has been claimed, so
    // the count equals the default list's size.
    EXPECT_EQ(status["mail"].int_value(), static_cast<int>(server::ServerConfig().welcomePosts.size()));
    EXPECT_EQ(status["isEventFame"].int_value(), 100);
    EXPECT_EQ(status["bz_value"].int_value(), 10000);
    EXPECT_EQ(status["sube_week"].int_value(), 7);
    EXPECT_EQ(status["sube_list"], Json(Json::array{Json(100010001), Json(100020001)}));
    EXPECT_EQ(status["ban"].int_value(), 0);

    // Leaving out the gems makes the report malformed, which is a 400 and not a reply with "ret"
    // 0.
    Json missingGems;
    missingGems["mark"] = 1.0;
    EXPECT_EQ(request(statusRequest, account, missingGems).status, 400);

    const Json enter = request(enterRequest, account).reply;
    EXPECT_EQ(enter["ret"].int_value(), 1);
    EXPECT_EQ(enter["building"].size(), 7u);
    EXPECT_EQ(enter["sube_week"].int_value(), 7);
}

} // namespace
} // namespace test
