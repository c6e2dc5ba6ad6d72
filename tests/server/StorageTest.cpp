#include "ServerFixture.h"
#include "server/Database.h"

#include <fstream>
#include <sstream>

namespace test {
namespace {

std::string fileBytes(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

TEST_F(ServerTest, SecretsNeverReachTheDatabaseInClear)
{
    const Account account = login();
    const Account again = relogin(account);
    std::string stored;
    for (const auto& entry : std::filesystem::directory_iterator(folder.path() / "server"))
        stored += fileBytes(entry.path());
    ASSERT_FALSE(stored.empty());
    for (const std::string& secret : {account.uuid, account.session, again.session})
        EXPECT_EQ(stored.find(secret), std::string::npos);
}

TEST_F(ServerTest, TextFromPlayersIsStoredAsItCame)
{
    const std::string hostile = "x'); DROP TABLE players; --";
    Json body;
    body["uid"] = 0;
    body["uuid"] = "";
    body["country"] = hostile;
    const Answer first = request(wire::loginRequest, "", body, 5);
    EXPECT_EQ(first.reply["country"].string_value(), hostile);
    const Account account{first.reply["uid"].int64_value(), first.reply["uuid"].string_value(),
                          first.reply["sskey"].string_value(), 5};
    EXPECT_EQ(relogin(account).uid, account.uid);
}

TEST(ServerDatabase, RefusesDataOfANewerServer)
{
    TemporaryFolder folder;
    const auto file = folder.path() / "server.sqlite";
    {
        server::Database db(file);
        db.execute("PRAGMA user_version = " + std::to_string(server::Database::schemaVersion() + 1));
    }
    EXPECT_THROW(server::Database{file}, std::runtime_error);
}

} // namespace
} // namespace test
