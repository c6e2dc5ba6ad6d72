#include "server/Database.h"

#include <array>
#include <sqlite3.h>
#include <stdexcept>

namespace server {

namespace {

/// Each entry brings the schema from its index to the next version. Entries are never changed once released.
constexpr std::array migrations{
    R"sql(
    CREATE TABLE players (
        uid INTEGER PRIMARY KEY AUTOINCREMENT,
        world INTEGER NOT NULL,
        uuid_hash BLOB NOT NULL,
        created INTEGER NOT NULL,
        last_seen INTEGER NOT NULL,
        name TEXT NOT NULL DEFAULT '',
        country TEXT NOT NULL DEFAULT '',
        gem INTEGER NOT NULL DEFAULT 0,
        gster INTEGER NOT NULL DEFAULT 0,
        tool INTEGER NOT NULL DEFAULT 0,
        round INTEGER NOT NULL DEFAULT 0,
        mark_total REAL NOT NULL DEFAULT 0,
        ban INTEGER NOT NULL DEFAULT 0,
        leave_time INTEGER,
        bz_mark REAL NOT NULL DEFAULT 0,
        month_package_until INTEGER NOT NULL DEFAULT 0,
        note_tm_idx INTEGER NOT NULL DEFAULT 0,
        load_key TEXT NOT NULL DEFAULT '',
        load_key_type INTEGER NOT NULL DEFAULT 0,
        gibu_index INTEGER NOT NULL DEFAULT 0,
        skull INTEGER NOT NULL DEFAULT 0,
        fame REAL NOT NULL DEFAULT 0,
        guid INTEGER NOT NULL DEFAULT 0,
        league INTEGER NOT NULL DEFAULT 0
    );
    INSERT INTO sqlite_sequence (name, seq) VALUES ('players', 1000);
    CREATE TABLE sessions (
        key_hash BLOB PRIMARY KEY,
        uid INTEGER NOT NULL REFERENCES players (uid),
        created INTEGER NOT NULL
    ) WITHOUT ROWID;
    CREATE INDEX sessions_by_player ON sessions (uid);
    CREATE TABLE saves (
        id INTEGER PRIMARY KEY AUTOINCREMENT,
        uid INTEGER NOT NULL REFERENCES players (uid),
        kind INTEGER NOT NULL,
        save_key TEXT NOT NULL UNIQUE,
        created INTEGER NOT NULL,
        folder TEXT NOT NULL,
        data TEXT NOT NULL,
        social_id TEXT NOT NULL DEFAULT '',
        gster INTEGER NOT NULL,
        tool INTEGER NOT NULL,
        gem INTEGER NOT NULL,
        gster_slot INTEGER NOT NULL,
        tool_slot INTEGER NOT NULL,
        power REAL NOT NULL,
        round INTEGER NOT NULL,
        save_user INTEGER NOT NULL,
        save_gang INTEGER NOT NULL,
        save_tool INTEGER NOT NULL
    );
    CREATE INDEX saves_by_player ON saves (uid, kind);
    CREATE TABLE posts (
        id INTEGER PRIMARY KEY AUTOINCREMENT,
        uid INTEGER NOT NULL REFERENCES players (uid),
        created INTEGER NOT NULL,
        title TEXT NOT NULL,
        body TEXT NOT NULL,
        gems INTEGER NOT NULL DEFAULT 0,
        claimed INTEGER NOT NULL DEFAULT 0
    );
    CREATE INDEX posts_by_player ON posts (uid, claimed);
    CREATE TABLE profiles (
        uid INTEGER NOT NULL REFERENCES players (uid),
        kind TEXT NOT NULL,
        body TEXT NOT NULL,
        PRIMARY KEY (uid, kind)
    ) WITHOUT ROWID;
    )sql",
    // Posts carry any reward, an expiry and their look; players keep the stocks that posts hand out.
    R"sql(
    ALTER TABLE posts ADD COLUMN kind INTEGER NOT NULL DEFAULT 1;
    ALTER TABLE posts ADD COLUMN value INTEGER NOT NULL DEFAULT 0;
    ALTER TABLE posts ADD COLUMN sender TEXT NOT NULL DEFAULT '';
    ALTER TABLE posts ADD COLUMN expires INTEGER NOT NULL DEFAULT 0;
    ALTER TABLE posts ADD COLUMN league_rank INTEGER NOT NULL DEFAULT 0;
    ALTER TABLE posts ADD COLUMN update_notice INTEGER NOT NULL DEFAULT 0;
    ALTER TABLE posts ADD COLUMN icon INTEGER NOT NULL DEFAULT 1;
    UPDATE posts SET value = gems;
    ALTER TABLE players ADD COLUMN face_off INTEGER NOT NULL DEFAULT 0;
    ALTER TABLE players ADD COLUMN be_boss INTEGER NOT NULL DEFAULT 0;
    ALTER TABLE players ADD COLUMN change_all_tool INTEGER NOT NULL DEFAULT 0;
    ALTER TABLE players ADD COLUMN change_gem_tool INTEGER NOT NULL DEFAULT 0;
    )sql",
    // Gangster growth: the comment boards of the gangsters (the face-off and boss tickets came with the posts).
    R"sql(
    CREATE TABLE comments (
        id INTEGER PRIMARY KEY AUTOINCREMENT,
        gangster INTEGER NOT NULL,
        uid INTEGER NOT NULL REFERENCES players (uid),
        created INTEGER NOT NULL,
        name TEXT NOT NULL,
        main_gangster INTEGER NOT NULL,
        main_rarity INTEGER NOT NULL,
        grade INTEGER NOT NULL,
        lang TEXT NOT NULL,
        body TEXT NOT NULL,
        likes INTEGER NOT NULL DEFAULT 0
    );
    CREATE INDEX comments_by_gangster ON comments (gangster, id);
    CREATE TABLE comment_likes (
        comment INTEGER NOT NULL REFERENCES comments (id),
        uid INTEGER NOT NULL REFERENCES players (uid),
        PRIMARY KEY (comment, uid)
    ) WITHOUT ROWID;
    )sql",
    // The medals that players report winning, shared by every player of a world.
    R"sql(
    CREATE TABLE medal_drops (
        id INTEGER PRIMARY KEY AUTOINCREMENT,
        uid INTEGER NOT NULL REFERENCES players (uid),
        world INTEGER NOT NULL,
        created INTEGER NOT NULL,
        place INTEGER NOT NULL,
        medal INTEGER NOT NULL,
        grade INTEGER NOT NULL,
        value INTEGER NOT NULL,
        level INTEGER NOT NULL
    );
    CREATE INDEX medal_drops_by_world ON medal_drops (world, id);
    )sql",
    // When each player last touched a strong box, so that a round's box pays once.
    R"sql(
    ALTER TABLE players ADD COLUMN box_touched INTEGER NOT NULL DEFAULT 0;
    )sql",
    // A strong box pays only once the game has shown it, and its doubling only for the box last opened: when the last
    // box was shown, whether it still stands untouched, and what the opened one gave (0: nothing left to double).
    R"sql(
    ALTER TABLE players RENAME COLUMN box_touched TO box_shown;
    ALTER TABLE players ADD COLUMN box_standing INTEGER NOT NULL DEFAULT 0;
    ALTER TABLE players ADD COLUMN box_skull INTEGER NOT NULL DEFAULT 0;
    ALTER TABLE players ADD COLUMN box_fame INTEGER NOT NULL DEFAULT 0;
    )sql",
    // What each account or address did and when, for the limits on what one client makes the server keep; and the
    // form of each name that uniqueness compares (empty until the server fills it in).
    R"sql(
    CREATE TABLE allowances (
        subject TEXT NOT NULL,
        kind TEXT NOT NULL,
        at INTEGER NOT NULL
    );
    CREATE INDEX allowances_by_subject ON allowances (subject, kind, at);
    ALTER TABLE players ADD COLUMN name_key TEXT NOT NULL DEFAULT '';
    CREATE INDEX players_by_name_key ON players (world, name_key);
    )sql",
    // Notes between players, each kept until both sides have deleted it, and each player's favourites and blocks.
    R"sql(
    CREATE TABLE notes (
        id INTEGER PRIMARY KEY AUTOINCREMENT,
        sender INTEGER NOT NULL REFERENCES players (uid),
        recipient INTEGER NOT NULL REFERENCES players (uid),
        created INTEGER NOT NULL,
        body TEXT NOT NULL,
        sender_gangster INTEGER NOT NULL,
        recipient_gangster INTEGER NOT NULL,
        in_inbox INTEGER NOT NULL DEFAULT 1,
        in_sent INTEGER NOT NULL DEFAULT 1
    );
    CREATE INDEX notes_by_recipient ON notes (recipient, in_inbox, id);
    CREATE INDEX notes_by_sender ON notes (sender, in_sent, id);
    CREATE TABLE favourites (
        uid INTEGER NOT NULL REFERENCES players (uid),
        favourite INTEGER NOT NULL REFERENCES players (uid),
        created INTEGER NOT NULL,
        PRIMARY KEY (uid, favourite)
    ) WITHOUT ROWID;
    CREATE TABLE blocks (
        uid INTEGER NOT NULL REFERENCES players (uid),
        blocked INTEGER NOT NULL REFERENCES players (uid),
        created INTEGER NOT NULL,
        PRIMARY KEY (uid, blocked)
    ) WITHOUT ROWID;
    )sql",
    // The timed events: each player's standing by day, the worlds whose rewards went out, and the gifts taken.
    R"sql(
    CREATE TABLE event_standings (
        event TEXT NOT NULL,
        uid INTEGER NOT NULL REFERENCES players (uid),
        day INTEGER NOT NULL,
        value INTEGER NOT NULL DEFAULT 0,
        PRIMARY KEY (event, uid, day)
    ) WITHOUT ROWID;
    CREATE TABLE event_payouts (
        event TEXT NOT NULL,
        world INTEGER NOT NULL,
        paid INTEGER NOT NULL,
        PRIMARY KEY (event, world)
    ) WITHOUT ROWID;
    ALTER TABLE players ADD COLUMN holiday_gift_taken INTEGER NOT NULL DEFAULT 0;
    ALTER TABLE players ADD COLUMN first_stage_gift_taken INTEGER NOT NULL DEFAULT 0;
    )sql",
    // The leagues: each world's seasons, each player's standing, the fights fought and the one waiting for its
    // result, the finished seasons' results, and the league powers by which opponents are matched.
    R"sql(
    ALTER TABLE profiles ADD COLUMN power REAL NOT NULL DEFAULT 0;
    ALTER TABLE profiles ADD COLUMN elite_power REAL NOT NULL DEFAULT 0;
    CREATE INDEX profiles_by_power ON profiles (kind, power);
    CREATE INDEX profiles_by_elite_power ON profiles (kind, elite_power);
    CREATE TABLE league_seasons (
        world INTEGER NOT NULL,
        league INTEGER NOT NULL,
        number INTEGER NOT NULL,
        ends INTEGER NOT NULL,
        PRIMARY KEY (world, league)
    ) WITHOUT ROWID;
    CREATE TABLE league_standings (
        uid INTEGER NOT NULL REFERENCES players (uid),
        league INTEGER NOT NULL,
        world INTEGER NOT NULL,
        rank INTEGER NOT NULL DEFAULT 0,
        win INTEGER NOT NULL DEFAULT 0,
        lose INTEGER NOT NULL DEFAULT 0,
        counting INTEGER NOT NULL DEFAULT 0,
        PRIMARY KEY (uid, league)
    ) WITHOUT ROWID;
    CREATE INDEX league_standings_by_rank ON league_standings (world, league, rank);
    CREATE TABLE league_fights (
        id INTEGER PRIMARY KEY AUTOINCREMENT,
        world INTEGER NOT NULL,
        league INTEGER NOT NULL,
        created INTEGER NOT NULL,
        attacker INTEGER NOT NULL,
        defender INTEGER NOT NULL,
        attacker_won INTEGER NOT NULL,
        revenged INTEGER NOT NULL DEFAULT 0
    );
    CREATE INDEX league_fights_by_attacker ON league_fights (attacker, league, id);
    CREATE INDEX league_fights_by_defender ON league_fights (defender, league, id);
    CREATE TABLE league_pending (
        uid INTEGER NOT NULL REFERENCES players (uid),
        league INTEGER NOT NULL,
        opponent INTEGER NOT NULL,
        revenge_of INTEGER NOT NULL DEFAULT 0,
        season INTEGER NOT NULL,
        PRIMARY KEY (uid, league)
    ) WITHOUT ROWID;
    CREATE TABLE league_results (
        id INTEGER PRIMARY KEY AUTOINCREMENT,
        world INTEGER NOT NULL,
        league INTEGER NOT NULL,
        season INTEGER NOT NULL,
        uid INTEGER NOT NULL,
        name TEXT NOT NULL,
        country TEXT NOT NULL,
        rank INTEGER NOT NULL,
        win INTEGER NOT NULL,
        lose INTEGER NOT NULL
    );
    CREATE INDEX league_results_by_rank ON league_results (world, league, rank, season);
    CREATE INDEX league_results_by_player ON league_results (uid, league, season);
    )sql",
    // Guilds with their members, the requests to join them and the players they bar; "power" and "members" are the
    // sums of the members' rows, kept for the lists' order; "name_key" is the form of the name that uniqueness and the
    // search compare. Built-in guilds' own members have uids below 0. A player
    // who leaves a guild is stamped, for the bar on joining the next.
    R"sql(
    CREATE TABLE guilds (
        guid INTEGER PRIMARY KEY AUTOINCREMENT,
        world INTEGER NOT NULL,
        gname TEXT NOT NULL,
        name_key TEXT NOT NULL,
        gdesc TEXT NOT NULL DEFAULT '',
        join_type INTEGER NOT NULL DEFAULT 0,
        mark_back INTEGER NOT NULL DEFAULT 0,
        mark_icon INTEGER NOT NULL DEFAULT 0,
        master_uid INTEGER NOT NULL,
        notics TEXT NOT NULL DEFAULT '',
        stock REAL NOT NULL DEFAULT 0,
        building_level INTEGER NOT NULL DEFAULT 0,
        buildings TEXT NOT NULL DEFAULT '[0,0,0,0,0,0,0]',
        country TEXT NOT NULL DEFAULT '',
        created INTEGER NOT NULL,
        built_in INTEGER NOT NULL DEFAULT 0,
        tm_idx_max INTEGER NOT NULL DEFAULT 0,
        power REAL NOT NULL DEFAULT 0,
        members INTEGER NOT NULL DEFAULT 0
    );
    CREATE UNIQUE INDEX guilds_by_name ON guilds (world, name_key);
    CREATE INDEX guilds_by_power ON guilds (world, power DESC, guid);
    CREATE INDEX guilds_by_age ON guilds (world, guid DESC);
    CREATE INDEX guilds_built_in ON guilds (world, built_in);
    CREATE TABLE guild_members (
        uid INTEGER PRIMARY KEY,
        guid INTEGER NOT NULL REFERENCES guilds (guid),
        name TEXT NOT NULL,
        grade INTEGER NOT NULL,
        power REAL NOT NULL DEFAULT 0,
        intro TEXT NOT NULL DEFAULT '',
        joined INTEGER NOT NULL,
        last_seen INTEGER NOT NULL,
        workpoint INTEGER NOT NULL DEFAULT 0,
        gift INTEGER NOT NULL DEFAULT 0,
        donate REAL NOT NULL DEFAULT 0,
        country TEXT NOT NULL DEFAULT '',
        main_gangster INTEGER NOT NULL DEFAULT 0,
        main_rarity INTEGER NOT NULL DEFAULT 0
    );
    CREATE INDEX guild_members_by_guild ON guild_members (guid, grade);
    CREATE TABLE guild_requests (
        guid INTEGER NOT NULL REFERENCES guilds (guid),
        uid INTEGER NOT NULL REFERENCES players (uid),
        created INTEGER NOT NULL,
        power REAL NOT NULL DEFAULT 0,
        main_gangster INTEGER NOT NULL DEFAULT 0,
        main_rarity INTEGER NOT NULL DEFAULT 0,
        PRIMARY KEY (guid, uid)
    ) WITHOUT ROWID;
    CREATE INDEX guild_requests_by_player ON guild_requests (uid);
    CREATE TABLE guild_bans (
        guid INTEGER NOT NULL REFERENCES guilds (guid),
        uid INTEGER NOT NULL,
        name TEXT NOT NULL,
        created INTEGER NOT NULL,
        PRIMARY KEY (guid, uid)
    ) WITHOUT ROWID;
    ALTER TABLE players ADD COLUMN guild_left INTEGER NOT NULL DEFAULT 0;
    )sql",
    // What a guild does together: the board's posts and who liked each, the log of its events, the gifts that its
    // events leave in its members' gift boxes, and each member's daily missions (the day, a bit for each mission
    // claimed on it, and the attendances towards the tool mission).
    R"sql(
    CREATE TABLE guild_posts (
        fuid INTEGER PRIMARY KEY AUTOINCREMENT,
        guid INTEGER NOT NULL,
        uid INTEGER NOT NULL,
        name TEXT NOT NULL,
        grade INTEGER NOT NULL,
        text TEXT NOT NULL,
        lang TEXT NOT NULL DEFAULT '',
        created INTEGER NOT NULL,
        tm_idx INTEGER NOT NULL,
        country TEXT NOT NULL DEFAULT '',
        main_gangster INTEGER NOT NULL DEFAULT 0,
        main_rarity INTEGER NOT NULL DEFAULT 0,
        likes INTEGER NOT NULL DEFAULT 0
    );
    CREATE INDEX guild_posts_by_guild ON guild_posts (guid, tm_idx DESC);
    CREATE TABLE guild_post_likes (
        fuid INTEGER NOT NULL,
        uid INTEGER NOT NULL,
        PRIMARY KEY (fuid, uid)
    ) WITHOUT ROWID;
    CREATE TABLE guild_log (
        id INTEGER PRIMARY KEY AUTOINCREMENT,
        guid INTEGER NOT NULL,
        type INTEGER NOT NULL,
        uid INTEGER NOT NULL,
        name TEXT NOT NULL,
        uid2 INTEGER NOT NULL DEFAULT 0,
        name2 TEXT NOT NULL DEFAULT '',
        created INTEGER NOT NULL
    );
    CREATE INDEX guild_log_by_guild ON guild_log (guid, id DESC);
    CREATE TABLE guild_gifts (
        pid INTEGER PRIMARY KEY AUTOINCREMENT,
        uid INTEGER NOT NULL,
        guid INTEGER NOT NULL,
        sender TEXT NOT NULL DEFAULT '',
        sender_uid INTEGER NOT NULL DEFAULT 0,
        title TEXT NOT NULL,
        desc TEXT NOT NULL DEFAULT '',
        type INTEGER NOT NULL,
        value INTEGER NOT NULL,
        icon INTEGER NOT NULL,
        league_rank INTEGER NOT NULL DEFAULT 0,
        level INTEGER NOT NULL DEFAULT 0,
        created INTEGER NOT NULL,
        expires INTEGER NOT NULL,
        taken INTEGER NOT NULL DEFAULT 0
    );
    CREATE INDEX guild_gifts_by_player ON guild_gifts (uid, taken, expires);
    CREATE TABLE guild_missions (
        uid INTEGER PRIMARY KEY,
        day INTEGER NOT NULL,
        claimed INTEGER NOT NULL DEFAULT 0,
        attend_sum INTEGER NOT NULL DEFAULT 0
    );
    )sql",
    // The guild war: each guild's league, home and fame; each fighter's vital and war power; who holds which region
    // of a league; the gangsters held captive there; each region's log; the season's scores and the legends of the
    // seasons past; and per world the running season, the payouts made and the built-in guilds' last attack.
    R"sql(
    CREATE TABLE war_guilds (
        guid INTEGER PRIMARY KEY,
        league INTEGER NOT NULL DEFAULT 0,
        home INTEGER NOT NULL DEFAULT 0,
        homes_set INTEGER NOT NULL DEFAULT 0,
        fame REAL NOT NULL DEFAULT 0,
        league_moved INTEGER NOT NULL DEFAULT 0
    );
    CREATE TABLE war_fighters (
        uid INTEGER PRIMARY KEY,
        world INTEGER NOT NULL,
        vital REAL NOT NULL DEFAULT 100,
        vital_at INTEGER NOT NULL DEFAULT 0,
        recover_day INTEGER NOT NULL DEFAULT 0,
        recovers INTEGER NOT NULL DEFAULT 0,
        power REAL NOT NULL DEFAULT 0,
        power_e REAL NOT NULL DEFAULT 0
    );
    CREATE INDEX war_fighters_by_world ON war_fighters (world);
    CREATE TABLE war_holders (
        world INTEGER NOT NULL,
        league INTEGER NOT NULL,
        region INTEGER NOT NULL,
        uid INTEGER NOT NULL,
        guid INTEGER NOT NULL,
        since INTEGER NOT NULL,
        PRIMARY KEY (world, league, region, uid)
    ) WITHOUT ROWID;
    CREATE INDEX war_holders_by_player ON war_holders (uid);
    CREATE INDEX war_holders_by_guild ON war_holders (guid);
    CREATE TABLE war_captives (
        uid INTEGER NOT NULL,
        key TEXT NOT NULL,
        world INTEGER NOT NULL,
        league INTEGER NOT NULL,
        region INTEGER NOT NULL,
        guid INTEGER NOT NULL,
        id INTEGER NOT NULL,
        e INTEGER NOT NULL,
        created INTEGER NOT NULL,
        PRIMARY KEY (uid, key)
    ) WITHOUT ROWID;
    CREATE INDEX war_captives_by_region ON war_captives (world, league, region);
    CREATE TABLE war_log (
        id INTEGER PRIMARY KEY AUTOINCREMENT,
        world INTEGER NOT NULL,
        league INTEGER NOT NULL,
        region INTEGER NOT NULL,
        season INTEGER NOT NULL,
        packet TEXT NOT NULL,
        name TEXT NOT NULL,
        gname TEXT NOT NULL,
        created INTEGER NOT NULL
    );
    CREATE INDEX war_log_by_region ON war_log (world, league, region, id DESC);
    CREATE TABLE war_scores (
        world INTEGER NOT NULL,
        season INTEGER NOT NULL,
        league INTEGER NOT NULL,
        uid INTEGER NOT NULL,
        guid INTEGER NOT NULL,
        value REAL NOT NULL DEFAULT 0,
        PRIMARY KEY (world, season, league, uid)
    ) WITHOUT ROWID;
    CREATE TABLE war_legends (
        world INTEGER NOT NULL,
        season INTEGER NOT NULL,
        league INTEGER NOT NULL,
        kind INTEGER NOT NULL,
        uid INTEGER NOT NULL,
        guid INTEGER NOT NULL,
        name TEXT NOT NULL,
        gname TEXT NOT NULL,
        value REAL NOT NULL,
        country TEXT NOT NULL,
        PRIMARY KEY (world, season, league, kind)
    ) WITHOUT ROWID;
    CREATE TABLE war_worlds (
        world INTEGER PRIMARY KEY,
        season INTEGER NOT NULL,
        settled INTEGER NOT NULL,
        attacked INTEGER NOT NULL
    );
    )sql",
    // How often a guild was re-founded; a built-in member's share of the strength that its guild follows (the
    // members seeded before kept their power at a strength unit of 4000).
    R"sql(
    ALTER TABLE guilds ADD COLUMN reorganized INTEGER NOT NULL DEFAULT 0;
    ALTER TABLE guild_members ADD COLUMN strength REAL NOT NULL DEFAULT 0;
    UPDATE guild_members SET strength = power / 4000.0 WHERE uid < 0;
    )sql",
    // Guild training: each world's season, the league each guild fights in for the season, each player's standing
    // of the season (under the guild and league of the last fight), the fights, the one waiting for its result, and
    // the finished seasons' results of players (kind 0) and guilds (kind 1).
    R"sql(
    CREATE TABLE train_seasons (
        world INTEGER PRIMARY KEY,
        number INTEGER NOT NULL,
        ends INTEGER NOT NULL
    );
    CREATE TABLE train_leagues (
        guid INTEGER PRIMARY KEY,
        world INTEGER NOT NULL,
        league INTEGER NOT NULL
    );
    CREATE TABLE train_standings (
        uid INTEGER PRIMARY KEY,
        world INTEGER NOT NULL,
        guid INTEGER NOT NULL,
        league INTEGER NOT NULL,
        score INTEGER NOT NULL DEFAULT 0,
        win INTEGER NOT NULL DEFAULT 0,
        lose INTEGER NOT NULL DEFAULT 0,
        reached INTEGER NOT NULL DEFAULT 0
    );
    CREATE INDEX train_standings_by_score ON train_standings (world, league, score DESC, reached, uid);
    CREATE TABLE train_fights (
        id INTEGER PRIMARY KEY AUTOINCREMENT,
        world INTEGER NOT NULL,
        created INTEGER NOT NULL,
        attacker INTEGER NOT NULL,
        attacker_guid INTEGER NOT NULL,
        defender INTEGER NOT NULL,
        defender_guid INTEGER NOT NULL,
        attacker_won INTEGER NOT NULL,
        revenged INTEGER NOT NULL DEFAULT 0
    );
    CREATE INDEX train_fights_by_attacker ON train_fights (attacker, id);
    CREATE INDEX train_fights_by_defender ON train_fights (defender, attacker, id);
    CREATE TABLE train_pending (
        uid INTEGER PRIMARY KEY,
        opponent INTEGER NOT NULL,
        guid2 INTEGER NOT NULL,
        season INTEGER NOT NULL
    );
    CREATE TABLE train_results (
        id INTEGER PRIMARY KEY AUTOINCREMENT,
        world INTEGER NOT NULL,
        season INTEGER NOT NULL,
        league INTEGER NOT NULL,
        kind INTEGER NOT NULL,
        uid INTEGER NOT NULL,
        guid INTEGER NOT NULL,
        gname TEXT NOT NULL,
        name TEXT NOT NULL,
        country TEXT NOT NULL,
        rank INTEGER NOT NULL,
        value INTEGER NOT NULL,
        win INTEGER NOT NULL,
        lose INTEGER NOT NULL
    );
    CREATE INDEX train_results_by_rank ON train_results (world, league, kind, rank, season);
    CREATE INDEX train_results_by_player ON train_results (uid, kind, season);
    )sql",
    R"sql(
    ALTER TABLE players ADD COLUMN warshop_gift_taken INTEGER NOT NULL DEFAULT 0;
    CREATE TABLE warshop_buys (
        uid INTEGER NOT NULL,
        good TEXT NOT NULL,
        month INTEGER NOT NULL,
        count INTEGER NOT NULL DEFAULT 0,
        PRIMARY KEY (uid, good, month)
    );
    )sql",
    // The built-in rivals' places in each world's league ladders, which they share with the players' standings.
    R"sql(
    CREATE TABLE league_rivals (
        world INTEGER NOT NULL,
        league INTEGER NOT NULL,
        rival INTEGER NOT NULL,
        rank INTEGER NOT NULL,
        win INTEGER NOT NULL DEFAULT 0,
        lose INTEGER NOT NULL DEFAULT 0,
        PRIMARY KEY (world, league, rival)
    ) WITHOUT ROWID;
    )sql",
    // What each player's built-in rivals of a timed event took each day as the base of their shares, kept from the
    // first time asked so that they hold still through the day.
    R"sql(
    CREATE TABLE event_rival_days (
        event TEXT NOT NULL,
        uid INTEGER NOT NULL,
        day INTEGER NOT NULL,
        base INTEGER NOT NULL,
        PRIMARY KEY (event, uid, day)
    ) WITHOUT ROWID;
    )sql",
};

[[noreturn]] void fail(sqlite3* connection, std::string_view what)
{
    throw std::runtime_error(std::string(what) + ": " + sqlite3_errmsg(connection));
}

} // namespace

Query::Query(sqlite3* connection, sqlite3_stmt* statement) : connection(connection), statement(statement) {}

Query::~Query()
{
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
}

bool Query::next()
{
    const int result = sqlite3_step(statement);
    if (result == SQLITE_ROW)
        return true;
    if (result != SQLITE_DONE)
        fail(connection, "query");
    return false;
}

bool Query::isNull(int column) const
{
    return sqlite3_column_type(statement, column) == SQLITE_NULL;
}

std::int64_t Query::integer(int column) const
{
    return sqlite3_column_int64(statement, column);
}

double Query::real(int column) const
{
    return sqlite3_column_double(statement, column);
}

std::string Query::text(int column) const
{
    const auto* bytes = static_cast<const char*>(sqlite3_column_blob(statement, column));
    return bytes ? std::string(bytes, static_cast<std::size_t>(sqlite3_column_bytes(statement, column))) : "";
}

Database::Database(const std::filesystem::path& file)
{
    if (sqlite3_open_v2(file.c_str(), &connection, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                        nullptr) != SQLITE_OK) {
        const std::string message = connection ? sqlite3_errmsg(connection) : "out of memory";
        sqlite3_close(connection);
        throw std::runtime_error("cannot open " + file.string() + ": " + message);
    }
    try {
        sqlite3_busy_timeout(connection, 5000);
        // A commit reaches the log file before the reply leaves, so a killed process loses nothing it acknowledged.
        const char* setup = "PRAGMA journal_mode = WAL; PRAGMA synchronous = NORMAL; PRAGMA foreign_keys = ON;";
        if (sqlite3_exec(connection, setup, nullptr, nullptr, nullptr) != SQLITE_OK)
            fail(connection, "setup");
        migrate();
    } catch (...) {
        close();
        throw;
    }
}

Database::~Database()
{
    close();
}

void Database::close()
{
    for (auto& [sql, statement] : statements)
        sqlite3_finalize(statement);
    statements.clear();
    sqlite3_close(connection);
    connection = nullptr;
}

int Database::schemaVersion()
{
    return static_cast<int>(migrations.size());
}

void Database::migrate()
{
    std::lock_guard lock(mutex);
    const int current = static_cast<int>(integer("PRAGMA user_version").value_or(0));
    if (current > schemaVersion())
        throw std::runtime_error("the data was written by a newer server");
    for (int version = current; version < schemaVersion(); ++version) {
        begin();
        const std::string step = std::string(migrations[static_cast<std::size_t>(version)]) +
                                 "PRAGMA user_version = " + std::to_string(version + 1) + ";";
        if (sqlite3_exec(connection, step.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) {
            const std::string message = sqlite3_errmsg(connection);
            rollback();
            throw std::runtime_error("schema update failed: " + message);
        }
        commit();
    }
}

sqlite3_stmt* Database::prepared(std::string_view sql, const std::vector<SqlValue>& values)
{
    auto found = statements.find(sql);
    if (found == statements.end()) {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v3(connection, sql.data(), static_cast<int>(sql.size()), SQLITE_PREPARE_PERSISTENT,
                               &statement, nullptr) != SQLITE_OK)
            fail(connection, "prepare");
        found = statements.emplace(std::string(sql), statement).first;
    }
    sqlite3_stmt* statement = found->second;
    for (std::size_t i = 0; i < values.size(); ++i) {
        const int index = static_cast<int>(i + 1);
        int result = SQLITE_OK;
        if (const auto* number = std::get_if<std::int64_t>(&values[i]))
            result = sqlite3_bind_int64(statement, index, *number);
        else if (const auto* real = std::get_if<double>(&values[i]))
            result = sqlite3_bind_double(statement, index, *real);
        else if (const auto* text = std::get_if<std::string>(&values[i]))
            result = sqlite3_bind_text64(statement, index, text->data(), text->size(), SQLITE_TRANSIENT, SQLITE_UTF8);
        else
            result = sqlite3_bind_null(statement, index);
        if (result != SQLITE_OK) {
            sqlite3_reset(statement);
            sqlite3_clear_bindings(statement);
            fail(connection, "bind");
        }
    }
    return statement;
}

void Database::execute(std::string_view sql, const std::vector<SqlValue>& values)
{
    Query query(connection, prepared(sql, values));
    while (query.next()) {
    }
}

std::unique_ptr<Query> Database::query(std::string_view sql, const std::vector<SqlValue>& values)
{
    return std::make_unique<Query>(connection, prepared(sql, values));
}

std::optional<std::int64_t> Database::integer(std::string_view sql, const std::vector<SqlValue>& values)
{
    Query query(connection, prepared(sql, values));
    if (!query.next() || query.isNull(0))
        return std::nullopt;
    return query.integer(0);
}

std::int64_t Database::lastInsertId() const
{
    return sqlite3_last_insert_rowid(connection);
}

int Database::changes() const
{
    return sqlite3_changes(connection);
}

void Database::begin()
{
    if (sqlite3_exec(connection, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK)
        fail(connection, "begin");
}

void Database::commit()
{
    if (sqlite3_exec(connection, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK)
        fail(connection, "commit");
}

void Database::rollback()
{
    sqlite3_exec(connection, "ROLLBACK", nullptr, nullptr, nullptr);
}

} // namespace server
