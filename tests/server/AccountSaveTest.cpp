/*
 * Sends save, load, coupon and country requests to the game server and checks what it keeps and
 * for whom. Account saves belong to the account that made them, social saves are found by an id
 * from any account, and auto saves form a short list per account and folder. The body helpers
 * build the fields the save and load requests share, and each test adds its own. Time stands still
 * unless a test moves clock, which makes the reported ages exact. A refused but well-formed
 * request answers with ret 0, a malformed one with status 400.
 */
#include "ServerFixture.h"

namespace test {
namespace {

constexpr int couponRequest = 21;
constexpr int accountSaveRequest = 31;
constexpr int accountLoadRequest = 32;
constexpr int autoSaveRequest = 33;
constexpr int autoSaveListRequest = 34;
constexpr int socialSaveRequest = 36;
constexpr int socialLoadRequest = 37;
constexpr int loadLogRequest = 52;
constexpr int countryRequest = 70;

Json saveBody(const std::string& marker, const std::string& folder = "valuez")
{
    Json body;
    // The save is itself JSON held as text. The marker tells one save from another and goes in
    // unescaped, so it must hold no quotes or backslashes.
    body["data"] = R"({"v2":33,"marker":")" + marker + R"("})";
    body["value"] = folder;
    body["gster"] = 9;
    body["tool"] = 3;
    body["gem"] = 700;
    body["gsterSlot"] = 20;
    body["toolSlot"] = 6;
    return body;
}

Json folderBody(const std::string& folder = "valuez")
{
    Json body;
    body["value"] = folder;
    body["preLoad"] = 2;
    return body;
}

class AccountSaveTest : public ServerTest {};

TEST_F(AccountSaveTest, AnAccountSaveComesBackToItsOwnerOnlyAndAFolderIsNoPath)
{
    const Account owner = login();
    const Account other = login();
    // An account without a save gets a regular reply with empty set, not an error.
    EXPECT_EQ(request(accountLoadRequest, owner, folderBody()).reply["empty"].int_value(), 1);
    EXPECT_EQ(request(accountSaveRequest, owner, saveBody("first")).reply["ret"].int_value(), 1);
    // A second save to the same folder replaces the first, as the marker read back below shows.
    EXPECT_EQ(request(accountSaveRequest, owner, saveBody("second")).reply["ret"].int_value(), 1);
    // The age comes back in whole minutes: 600 seconds give min 10.
    clock += 600;
    const Json loaded = request(accountLoadRequest, owner, folderBody()).reply;
    EXPECT_EQ(loaded["ret"].int_value(), 1);
    EXPECT_EQ(loaded["data"].string_value(), R"({"v2":33,"marker":"second"})");
    EXPECT_EQ(loaded["min"].int_value(), 10);
    EXPECT_EQ(loaded["gster"].int_value(), 9);
    EXPECT_EQ(loaded["gem"].int_value(), 700);
    // Neither another account nor another folder of the owner sees the save. The two requests
    // after these use folder names shaped like paths and must be refused outright.
    EXPECT_EQ(request(accountLoadRequest, other, folderBody()).reply["empty"].int_value(), 1);
    EXPECT_EQ(request(accountLoadRequest, owner, folderBody("valueg")).reply["empty"].int_value(), 1);
    EXPECT_EQ(request(accountSaveRequest, owner, saveBody("x", "../valuez")).status, 400);
    EXPECT_EQ(request(accountLoadRequest, owner, folderBody("/etc")).status, 400);

    Json log;
    log["type"] = accountLoadRequest;
    log["gster"] = 9;
    log["tool"] = 3;
    log["gem"] = 700;
    EXPECT_EQ(request(loadLogRequest, owner, log).reply["ret"].int_value(), 1);
}

TEST_F(AccountSaveTest, ASocialSaveIsFoundByItsIdFromAnyAccount)
{
    const Account uploader = login();
    const Account newDevice = login();
    Json body = saveBody("social");
    body["fid"] = "3f9a1c";
    body["fname"] = "";
    body["femail"] = "";
    body["fpicurl"] = "";
    EXPECT_EQ(request(socialSaveRequest, uploader, body).reply["ret"].int_value(), 1);
    Json query = folderBody();
    query["fid"] = "3f9a1c";
    const Json found = request(socialLoadRequest, newDevice, query).reply;
    EXPECT_EQ(found["data"].string_value(), R"({"v2":33,"marker":"social"})");
    // The reply names the account that uploaded the save, which differs from the one asking.
    EXPECT_EQ(found["uid2"].int64_value(), uploader.uid);
    // The id differs in its last character only, so the lookup must match it whole.
    query["fid"] = "3f9a1d";
    EXPECT_EQ(request(socialLoadRequest, newDevice, query).reply["empty"].int_value(), 1);
}

TEST_F(AccountSaveTest, TheAutoSaveListHoldsTheNewestFiveOfTheFolder)
{
    const Account account = login();
    for (int i = 0; i < 7; ++i) {
        Json body = saveBody("auto" + std::to_string(i));
        body["power"] = 1.0;
        // These figures fall from 10 to 4 while the saves get newer, so a list ordered by them
        // would come out the other way round.
        body["saveUser"] = body["saveGang"] = body["saveTool"] = 10 - i;
        EXPECT_EQ(request(autoSaveRequest, account, body).status, 200);
        clock += 60;
    }
    Json query;
    query["value"] = "valuez";
    const Json listed = request(autoSaveListRequest, account, query).reply;
    // Seven saves a minute apart leave numbers 6 down to 2. The clock also moves after the last
    // one, which makes the newest a minute old.
    ASSERT_EQ(listed["list"].array_items().size(), 5u);
    EXPECT_EQ(listed["list"][0]["min"].int_value(), 1) << "newest first";
    EXPECT_FALSE(listed["list"][0]["key"].string_value().empty());
    query["value"] = "valueg";
    EXPECT_TRUE(request(autoSaveListRequest, account, query).reply["list"].array_items().empty());
    EXPECT_TRUE(request(autoSaveListRequest, login(), Json(Json::object{{"value", "valuez"}}))
                    .reply["list"]
                    .array_items()
                    .empty());
}

TEST_F(AccountSaveTest, ACouponPaysOncePerAccountAndACountryIsTwoLetters)
{
    server::ServerConfig config;
    config.coupons = {{"GIFT1", 1500, 0, 0}, {"SKULLS", 0, 50, 0}};
    // The server starts with these coupons before the accounts log in, so both sessions belong to
    // this run.
    start(config);
    const Account first = login();
    const Account second = login();
    Json body;
    // A code is entered with ## before its configured name; the bare name is refused further down.
    body["id"] = "##GIFT1";
    EXPECT_EQ(request(couponRequest, first, body).reply["gem"].int_value(), 1500);
    EXPECT_EQ(request(couponRequest, first, body).reply["ret"].int_value(), 0) << "redeemed twice";
    // The earlier redemption counts against the first account only.
    EXPECT_EQ(request(couponRequest, second, body).reply["ret"].int_value(), 1);
    body["id"] = "GIFT1";
    EXPECT_EQ(request(couponRequest, second, body).reply["ret"].int_value(), 0) << "a name is no code";
    body["id"] = "##SKULLS";
    const Json skulls = request(couponRequest, first, body).reply;
    EXPECT_EQ(skulls["skull"].int_value(), 50);
    // The account had no skulls before, so the total equals the gift.
    EXPECT_EQ(skulls["totalSkull"].int_value(), 50);

    Json country;
    country["country"] = "kr";
    EXPECT_EQ(request(countryRequest, first, country).reply["ret"].int_value(), 1);
    country["country"] = "../kr";
    EXPECT_EQ(request(countryRequest, first, country).status, 400);
}

} // namespace
} // namespace test
