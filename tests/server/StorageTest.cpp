/*
 * Checks what the server's database files hold and which files the server will open. The first two
 * tests drive a running server by requests, then look at the raw bytes on disk or at the reply to
 * a second login. The last opens a database file directly, with no server.
 */
#include "ServerFixture.h"
#include "server/Database.h"

#include <fstream>
#include <sstream>

namespace test {
namespace {

std::string fileBytes(const std::filesystem::path& file)
{
    // Binary mode keeps the bytes as they are on disk; a file that cannot be opened gives an empty
    // string.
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
    // Without this, the searches below would pass on an empty string.
    ASSERT_FALSE(stored.empty());
    for (const std::string& secret : {account.uuid, account.session, again.session})
        EXPECT_EQ(stored.find(secret), std::string::npos);
}

TEST_F(ServerTest, TextFromPlayersIsStoredAsItCame)
{
    constexpr int setNameRequest = 4002;
    const std::string hostile = "x'); DROP TABLE players; --";
    const Account account = login();
    Json body;
    body["name"] = hostile;
    EXPECT_EQ(request(setNameRequest, account, body).reply["ret"].int_value(), 1);
    Json again;
    again["uid"] = account.uid;
    again["uuid"] = account.uuid;
    const Answer relogged = request(wire::loginRequest, "", again, 5);
    EXPECT_EQ(relogged.reply["uid"].int64_value(), account.uid);
    EXPECT_EQ(relogged.reply["name"].string_value(), hostile);
}

TEST(ServerDatabase, RefusesDataOfANewerServer)
{
    TemporaryFolder folder;
    const auto file = folder.path() / "server.sqlite";
    {
        // The inner scope closes this database before the file is opened again.
        server::Database db(file);
        db.execute("PRAGMA user_version = " + std::to_string(server::Database::schemaVersion() + 1));
    }
    EXPECT_THROW(server::Database{file}, std::runtime_error);
}

} // namespace
} // namespace test
