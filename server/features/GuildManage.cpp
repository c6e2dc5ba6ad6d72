/*
 * Runs a guild's people and settings: listing, grading, admitting and removing members, bars, the
 * hand-over and leaving. A handler first looks up the player's own membership, which supplies both
 * the guild id and the grade its checks use, so a body never chooses the guild. Grades count
 * downwards, 1 being the master, so a smaller number carries more rights. Refused changes come
 * back as "ret" 0, while the list requests answer with an empty list instead. Removal and leaving
 * share dropMember, which also ends a guild that has lost its last member.
 */
#include "server/features/GuildLog.h"
#include "server/features/Guilds.h"

#include <limits>

namespace server {

namespace {

constexpr int wireOffset = 35007;
constexpr int membersRequest = 7004 + wireOffset;
constexpr int requestsRequest = 7005 + wireOffset;
constexpr int changeRequest = 7007 + wireOffset;
constexpr int gradeRequest = 7008 + wireOffset;
constexpr int leaveRequest = 7009 + wireOffset;
constexpr int removeRequest = 7016 + wireOffset;
constexpr int answerRequest = 7017 + wireOffset;
constexpr int introRequest = 7022 + wireOffset;
constexpr int stepDownRequest = 7203 + wireOffset;
constexpr int barsRequest = 7204 + wireOffset;
constexpr int liftRequest = 7205 + wireOffset;

/// The lowest grade that runs the guild's people: answers requests and removes members.
constexpr int officerGrade = 3;
/// The lowest grade that edits the notice and lifts bars.
constexpr int noticeGrade = guildGrade::second;
// These two bound the texts in the request table at the end; the configured lengths are checked
// separately inside the handlers, which can therefore refuse a text that passed here.
constexpr std::int64_t wireTextLimit = 512;
constexpr std::int64_t noticeLimit = 4096;
/// Built-in members come and go over three days.
constexpr std::int64_t builtInAbsenceMinutes = 3 * 24 * 60;

Json answer(bool done)
{
    Json reply;
    reply["ret"] = done ? 1 : 0;
    return reply;
}

std::int64_t minutesSince(std::int64_t now, std::int64_t then)
{
    // Rounds down to whole minutes, so 179 seconds give 2, and a time later than now gives 0
    // instead of a negative age.
    return std::max<std::int64_t>(0, (now - then) / 60);
}

/// Another member of the player's own guild, with its grade and name.
struct Fellow {
    std::int64_t uid = 0;
    int grade = 0;
    std::string name;
};

// The uid comes from the request body, so the guild is part of the condition: a member of another
// guild is treated like an unknown uid and gives nothing. The player's own uid does match, so
// callers have to rule him out themselves.
std::optional<Fellow> fellowOf(RequestContext& context, const Membership& member, std::int64_t uid)
{
    auto row = context.db.query("SELECT grade, name FROM guild_members WHERE uid = ? AND guid = ?", {uid, member.guid});
    if (!row->next())
        return std::nullopt;
    return Fellow{uid, static_cast<int>(row->integer(0)), row->text(1)};
}

/// A member's place: the player's row goes, and so does the guild with its last member.
void dropMember(RequestContext& context, std::int64_t guid, std::int64_t uid)
{
    context.db.execute("DELETE FROM guild_members WHERE uid = ?", {uid});
    context.db.execute("UPDATE players SET guid = 0 WHERE uid = ?", {uid});
    // Counted after the delete, so 0 means that the member who just went was the last one.
    const std::int64_t left =
        context.db.integer("SELECT COUNT(*) FROM guild_members WHERE guid = ?", {guid}).value_or(0);
    if (left > 0) {
        refreshGuildFigures(context.db, guid);
        return;
    }
    context.db.execute("DELETE FROM guild_requests WHERE guid = ?", {guid});
    context.db.execute("DELETE FROM guild_bans WHERE guid = ?", {guid});
    context.db.execute("DELETE FROM guilds WHERE guid = ?", {guid});
    // This clears the log too, so a caller must not log to the guild once its last member is
    // dropped; the entry would stay behind without a guild.
    forgetGuildActivities(context, guid);
}

/// Request 7004: the members of the player's guild, and how many requests wait for those who may answer them.
Json members(RequestContext& context)
{
    // Reading the list also writes: the update below invents a last visit for the built-in
    // members, whose uids are negative. For uid -1 in hour 480000 it gives (7919 + 480000) % 4320
    // = 4079 minutes of absence. The figure grows by one minute each hour, stays between 0 and
    // 4319, and differs between members because the uid is multiplied in.
    const std::optional<Membership> member = membershipOf(context);
    Json reply = accepted();
    Json::array list;
    if (!member) {
        reply["reqCount"] = -1;
        reply["list"] = Json(std::move(list));
        return reply;
    }
    // Built-in members drop by now and then, each at its own time.
    context.db.execute("UPDATE guild_members SET last_seen = ?1 - ((-uid * 7919 + ?1 / 3600) % ?2) * 60 "
                       "WHERE guid = ?3 AND uid < 0",
                       {context.now, builtInAbsenceMinutes, member->guid});
    // The asking player is here now, so his own row has to be fresh before the list is read, or he
    // would see himself as absent.
    context.db.execute("UPDATE guild_members SET last_seen = ? WHERE uid = ?", {context.now, context.player.uid});
    // -1 means that the player may not answer requests, which the game can tell from 0, an
    // officer's empty queue.
    reply["reqCount"] =
        member->grade <= officerGrade
            ? context.db.integer("SELECT COUNT(*) FROM guild_requests WHERE guid = ?", {member->guid}).value_or(0)
            : -1;
    // Ascending grade puts the master first, and within a grade the strongest member leads.
    auto rows =
        context.db.query("SELECT uid, name, power, grade, intro, joined, last_seen, main_gangster, main_rarity, "
                         "country FROM guild_members WHERE guid = ? ORDER BY grade, power DESC",
                         {member->guid});
    while (rows->next()) {
        Json one;
        one["uid"] = rows->integer(0);
        one["name"] = rows->text(1);
        one["power"] = rows->real(2);
        one["grade"] = rows->integer(3);
        one["intro"] = rows->text(4);
        one["min"] = minutesSince(context.now, rows->integer(5));
        one["minConn"] = minutesSince(context.now, rows->integer(6));
        one["maingster"] = rows->integer(7);
        one["maingster_r"] = rows->integer(8);
        one["country"] = rows->text(9);
        list.push_back(std::move(one));
    }
    reply["list"] = Json(std::move(list));
    return reply;
}

/// Request 7008: an officer gives a lower member another grade from 2 to 5; one member at most holds grade 2.
Json setGrade(RequestContext& context)
{
    const std::int64_t uid = context.body.integer("set_uid");
    const int grade = static_cast<int>(context.body.integer("set_grade"));
    const std::optional<Membership> member = membershipOf(context);
    // The request table lets grade 1 through, so it is turned down here: a guild gets a new master
    // through stepDown, which also updates the guild's own row.
    if (!member || grade < guildGrade::second)
        return answer(false);
    const std::optional<Fellow> fellow = fellowOf(context, *member, uid);
    if (!fellow || fellow->grade <= member->grade || fellow->grade == grade)
        return answer(false);
    // Grade 2 is a single seat, and stepDown relies on that to find the successor. It has to be
    // empty before another member can take it; nobody is moved out of it automatically.
    if (grade == guildGrade::second &&
        context.db.integer("SELECT 1 FROM guild_members WHERE guid = ? AND grade = ? AND uid <> ?",
                           {member->guid, std::int64_t{guildGrade::second}, uid}))
        return answer(false);
    context.db.execute("UPDATE guild_members SET grade = ? WHERE uid = ?", {std::int64_t{grade}, uid});
    // A smaller number is the higher grade, so going from 5 to 3 is logged as gradeUp and from 3
    // to 5 as gradeDown.
    logGuildEvent(context, member->guid,
                  {grade < fellow->grade ? GuildEvent::gradeUp : GuildEvent::gradeDown, uid, fellow->name,
                   context.player.uid, guildMemberName(context, context.player.uid)});
    return answer(true);
}

/// Request 7016: an officer removes a member other than the master, and with "banEver" bars the way back.
Json removeMember(RequestContext& context)
{
    const std::int64_t uid = context.body.integer("set_uid");
    const bool bar = context.body.integer("banEver") == 1;
    const std::optional<Membership> member = membershipOf(context);
    // An officer cannot remove himself this way; his own exit goes through leave, which starts the
    // wait before the next guild.
    if (!member || member->grade > officerGrade || uid == context.player.uid)
        return answer(false);
    // Read before dropMember deletes the row, since the log entries and the bar below still need
    // the name.
    const std::optional<Fellow> fellow = fellowOf(context, *member, uid);
    if (!fellow || fellow->grade == guildGrade::master)
        return answer(false);
    const std::string actor = guildMemberName(context, context.player.uid);
    dropMember(context, member->guid, uid);
    // The officer is still a member, so dropMember cannot have ended the guild and its log is
    // still there to write to.
    logGuildEvent(context, member->guid, {GuildEvent::removal, uid, fellow->name, context.player.uid, actor});
    if (bar)
        logGuildEvent(context, member->guid, {GuildEvent::bar, uid, fellow->name, context.player.uid, actor});
    // When the player is already on the list, only the time is renewed; the name stored with the
    // first bar stays.
    if (bar)
        context.db.execute("INSERT INTO guild_bans (guid, uid, name, created) VALUES (?, ?, ?, ?) "
                           "ON CONFLICT DO UPDATE SET created = excluded.created",
                           {member->guid, uid, fellow->name, context.now});
    return answer(true);
}

/// Request 7203: the master hands the guild to the member of grade 2 and takes that grade.
Json stepDown(RequestContext& context)
{
    const std::optional<Membership> member = membershipOf(context);
    if (!member || member->grade != guildGrade::master)
        return answer(false);
    auto seconds = context.db.query("SELECT uid FROM guild_members WHERE guid = ? AND grade = ?",
                                    {member->guid, std::int64_t{guildGrade::second}});
    // The uids are collected first so that the query can be released before the updates change the
    // very rows it selects by grade.
    std::vector<std::int64_t> found;
    while (seconds->next())
        found.push_back(seconds->integer(0));
    seconds.reset();
    // Anything but exactly one successor is refused: with none there is nobody to hand over to,
    // and with several the choice would be arbitrary.
    if (found.size() != 1)
        return answer(false);
    context.db.execute("UPDATE guild_members SET grade = ? WHERE uid = ?",
                       {std::int64_t{guildGrade::master}, found.front()});
    context.db.execute("UPDATE guild_members SET grade = ? WHERE uid = ?",
                       {std::int64_t{guildGrade::second}, context.player.uid});
    // The guild's row holds the master's uid as well as the member's grade, so both must change
    // together or the two would disagree about who leads.
    context.db.execute("UPDATE guilds SET master_uid = ? WHERE guid = ?", {found.front(), member->guid});
    logGuildEvent(context, member->guid,
                  {GuildEvent::newMaster, found.front(), guildMemberName(context, found.front()), context.player.uid,
                   guildMemberName(context, context.player.uid)});
    return answer(true);
}

/// Request 7005: the players who asked to join, for those who may answer them.
Json joinRequests(RequestContext& context)
{
    const std::optional<Membership> member = membershipOf(context);
    Json reply = accepted();
    Json::array list;
    // Other members get the same accepted reply with an empty list, so they cannot tell whether
    // anyone is waiting.
    if (member && member->grade <= officerGrade) {
        // Name and country come from the player's current row, whereas power and main gangster are
        // those stored with the request. A request whose player no longer exists drops out of the
        // join. The oldest request comes first.
        auto rows = context.db.query(
            "SELECT r.uid, p.name, r.power, r.created, r.main_gangster, r.main_rarity, p.country "
            "FROM guild_requests r JOIN players p ON p.uid = r.uid WHERE r.guid = ? ORDER BY r.created",
            {member->guid});
        while (rows->next()) {
            Json one;
            one["uid"] = rows->integer(0);
            one["name"] = rows->text(1);
            one["power"] = rows->real(2);
            one["min"] = minutesSince(context.now, rows->integer(3));
            one["maingster"] = rows->integer(4);
            one["maingster_r"] = rows->integer(5);
            one["country"] = rows->text(6);
            list.push_back(std::move(one));
        }
    }
    reply["list"] = Json(std::move(list));
    return reply;
}

/// Request 7017: an officer takes in ("set_type" 1) or turns away (0) a player who asked to join.
Json answerJoinRequest(RequestContext& context)
{
    const std::int64_t uid = context.body.integer("set_uid");
    const bool accept = context.body.integer("set_type") == 1;
    const std::optional<Membership> member = membershipOf(context);
    if (!member || member->grade > officerGrade)
        return answer(false);
    // The request must be waiting at this very guild, so an officer cannot pull in a player who
    // never asked.
    auto asked =
        context.db.query("SELECT r.power, r.main_gangster, r.main_rarity, p.name, p.country FROM guild_requests r "
                         "JOIN players p ON p.uid = r.uid WHERE r.guid = ? AND r.uid = ?",
                         {member->guid, uid});
    if (!asked->next())
        return answer(false);
    // Copied out while the row is still open, because the reset below ends the query before the
    // writes begin.
    const GuildProfile profile{asked->text(3), asked->text(4), asked->real(0), asked->integer(1), asked->integer(2)};
    asked.reset();
    if (!accept) {
        context.db.execute("DELETE FROM guild_requests WHERE guid = ? AND uid = ?", {member->guid, uid});
        return answer(true);
    }
    // Time may have passed since the player asked, so he can have entered a guild in the meantime.
    const bool elsewhere = context.db.integer("SELECT 1 FROM guild_members WHERE uid = ?", {uid}).has_value();
    const std::int64_t count =
        context.db.integer("SELECT members FROM guilds WHERE guid = ?", {member->guid}).value_or(0);
    // A request that cannot be met is deleted, not kept for later: a player turned away because
    // the guild was full has to ask again once there is room.
    if (elsewhere || count >= guildMaxCount(context, member->guid)) {
        context.db.execute("DELETE FROM guild_requests WHERE guid = ? AND uid = ?", {member->guid, uid});
        return answer(false);
    }
    admitToGuild(context, member->guid, uid, profile);
    return answer(true);
}

/// Request 7007: changes the members that the body carries; the master changes the guild, grades 1 and 2 the
/// notice. Nothing changes unless everything may.
Json change(RequestContext& context)
{
    const Body& body = context.body;
    const std::optional<Membership> member = membershipOf(context);
    if (!member)
        return answer(false);
    const bool settings =
        body.has("gname") || body.has("gdesc") || body.has("joinType") || body.has("markBack") || body.has("markIcon");
    // Both rights are weighed before the first write, so a grade 2 member who sends a notice
    // together with a new name gets neither.
    if ((settings && member->grade != guildGrade::master) || (body.has("notics") && member->grade > noticeGrade))
        return answer(false);
    const ServerConfig::Guilds& limits = context.config.guilds;
    if (body.has("gname")) {
        const std::optional<PlayerName> name = acceptableGuildName(context, body.text("gname"));
        if (!name || guildNameTaken(context, *name, member->guid))
            return answer(false);
        context.db.execute("UPDATE guilds SET gname = ?, name_key = ? WHERE guid = ?",
                           {name->kept, name->key, member->guid});
    }
    if (body.has("gdesc")) {
        // The size counts bytes, so a letter outside ASCII uses up more than one in UTF-8.
        if (body.text("gdesc").size() > limits.longestDescription)
            return answer(false);
        context.db.execute("UPDATE guilds SET gdesc = ? WHERE guid = ?", {body.text("gdesc"), member->guid});
    }
    if (body.has("notics")) {
        if (body.text("notics").size() > limits.longestNotice)
            return answer(false);
        context.db.execute("UPDATE guilds SET notics = ? WHERE guid = ?", {body.text("notics"), member->guid});
    }
    // A column name cannot be a bound parameter, so it is joined into the statement from this
    // fixed list; the value from the body is still bound. A new setting needs its pair here and
    // its entry in the request table.
    for (const auto& [key, column] :
         {std::pair{"joinType", "join_type"}, std::pair{"markBack", "mark_back"}, std::pair{"markIcon", "mark_icon"}})
        if (body.has(key))
            context.db.execute(std::string("UPDATE guilds SET ") + column + " = ? WHERE guid = ?",
                               {body.integer(key), member->guid});
    if (body.has("gname")) {
        // Reads the name back so that the log shows the form that was stored, which may differ
        // from what the body carried. It goes in as the second name, with 0 as the second uid
        // because no other member is involved.
        auto renamed = context.db.query("SELECT gname FROM guilds WHERE guid = ?", {member->guid});
        const std::string name = renamed->next() ? renamed->text(0) : std::string();
        renamed.reset();
        logGuildEvent(context, member->guid,
                      {GuildEvent::rename, context.player.uid, guildMemberName(context, context.player.uid), 0, name});
    }
    return answer(true);
}

/// Request 7022: the player's own introduction line in the guild.
Json intro(RequestContext& context)
{
    const std::string& text = context.body.text("intro");
    if (!membershipOf(context) || text.size() > context.config.guilds.longestIntro)
        return answer(false);
    // The line is part of the member's row and disappears with it when he leaves the guild.
    context.db.execute("UPDATE guild_members SET intro = ? WHERE uid = ?", {text, context.player.uid});
    return answer(true);
}

/// Request 7009: the player leaves; a master only as the last member, which ends the guild. Leaving starts the
/// wait before joining another.
Json leave(RequestContext& context)
{
    const std::optional<Membership> member = membershipOf(context);
    if (!member)
        return answer(false);
    // Taken before the player is dropped; both the master's check and the choice whether to log
    // depend on the number including him.
    const std::int64_t count =
        context.db.integer("SELECT COUNT(*) FROM guild_members WHERE guid = ?", {member->guid}).value_or(0);
    // A master with company has to hand over through stepDown first. Alone, with a count of 1, he
    // passes and the guild ends with him.
    if (member->grade == guildGrade::master && count > 1)
        return answer(false);
    // Has to come before dropMember, after which the lookup would find no row and return an empty
    // name.
    const std::string name = guildMemberName(context, context.player.uid);
    dropMember(context, member->guid, context.player.uid);
    // With a count of 1 dropMember has already ended the guild and cleared its log, so there is
    // nothing left to write to.
    if (count > 1)
        logGuildEvent(context, member->guid, {GuildEvent::leave, context.player.uid, name});
    // Written only for those who leave by themselves; removeMember does not set it, so being
    // removed starts no wait here.
    context.db.execute("UPDATE players SET guild_left = ? WHERE uid = ?", {context.now, context.player.uid});
    return answer(true);
}

/// Request 7204: the players the guild bars, for grades 1 and 2.
Json bars(RequestContext& context)
{
    const std::optional<Membership> member = membershipOf(context);
    Json reply = accepted();
    Json::array list;
    if (member && member->grade <= noticeGrade) {
        // The latest bar comes first, and since barring again renews the time, a repeated bar
        // moves back to the top.
        auto rows = context.db.query("SELECT uid, name, created FROM guild_bans WHERE guid = ? ORDER BY created DESC",
                                     {member->guid});
        while (rows->next()) {
            Json one;
            one["uid"] = rows->integer(0);
            one["name"] = rows->text(1);
            one["tm"] = utcText(rows->integer(2));
            one["min"] = minutesSince(context.now, rows->integer(2));
            list.push_back(std::move(one));
        }
    }
    reply["list"] = Json(std::move(list));
    return reply;
}

/// Request 7205: lifts a bar.
Json lift(RequestContext& context)
{
    const std::optional<Membership> member = membershipOf(context);
    if (!member || member->grade > noticeGrade)
        return answer(false);
    const std::int64_t uid = context.body.integer("set_uid");
    // The name comes from the bar itself, because a barred player has no row among this guild's
    // members to look it up in.
    auto barred = context.db.query("SELECT name FROM guild_bans WHERE guid = ? AND uid = ?", {member->guid, uid});
    if (!barred->next())
        return answer(false);
    const std::string name = barred->text(0);
    barred.reset();
    context.db.execute("DELETE FROM guild_bans WHERE guid = ? AND uid = ?", {member->guid, uid});
    logGuildEvent(context, member->guid,
                  {GuildEvent::barLifted, uid, name, context.player.uid, guildMemberName(context, context.player.uid)});
    return answer(true);
}

} // namespace

void addGuildManageRequests(HandlerTable& table)
{
    // The range runs below zero because built-in members have negative uids and can be graded or
    // removed like the others.
    constexpr std::int64_t anyUid = std::numeric_limits<std::int32_t>::max();
    const Member target = integer("set_uid", -anyUid, anyUid);
    table.add(membersRequest, members, Members{});
    table.add(requestsRequest, joinRequests, Members{});
    table.add(
        gradeRequest, setGrade,
        {target, integer("set_grade", guildGrade::master, guildGrade::lowest), optional(integer("banEver", 0, 1))});
    table.add(
        removeRequest, removeMember,
        {target, optional(integer("set_grade", guildGrade::master, guildGrade::lowest)), integer("banEver", 0, 1)});
    table.add(stepDownRequest, stepDown, Members{});
    table.add(answerRequest, answerJoinRequest, {target, integer("set_type", 0, 1)});
    table.add(changeRequest, change,
              {optional(text("gname", wireTextLimit)), optional(text("gdesc", noticeLimit, Letters::lines)),
               optional(text("notics", noticeLimit, Letters::lines)), optional(integer("joinType", 0, 1)),
               optional(integer("markBack", 0, guildMarkBacks - 1)),
               optional(integer("markIcon", 0, guildMarkIcons - 1))});
    table.add(introRequest, intro, {text("intro", wireTextLimit)});
    table.add(leaveRequest, leave, {optional(integer("permanent", 0, 1))});
    table.add(barsRequest, bars, Members{});
    table.add(liftRequest, lift, {target});
}

} // namespace server
