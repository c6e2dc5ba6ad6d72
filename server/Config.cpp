#include "server/Config.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <stdexcept>

namespace server {

namespace {

using nlohmann::json;

/// Reads the members of one object, refusing any key that no reader asked for.
class Section {
public:
    Section(const json& value, std::string name) : value(value), name(std::move(name))
    {
        if (!value.is_object())
            throw std::runtime_error(this->name + " must be an object");
    }

    /// Refuses the keys that no reader asked for; called once the section is read.
    void finish() const
    {
        for (const auto& [key, member] : value.items())
            if (!read.contains(key))
                throw std::runtime_error("unknown setting " + name + "." + key);
    }

    template <class T>
    void get(const char* key, T& target)
    {
        read.insert(key);
        if (!value.contains(key))
            return;
        try {
            target = value.at(key).get<T>();
        } catch (const json::exception&) {
            throw std::runtime_error("wrong type for " + name + "." + key);
        }
    }

    const json* child(const char* key)
    {
        read.insert(key);
        return value.contains(key) ? &value.at(key) : nullptr;
    }

private:
    const json& value;
    std::string name;
    std::set<std::string> read;
};

} // namespace

ServerConfig parseConfig(const std::string& text)
{
    json root;
    try {
        root = json::parse(text, nullptr, true, true);
    } catch (const json::exception& error) {
        throw std::runtime_error(std::string("not valid JSON: ") + error.what());
    }
    ServerConfig config;
    Section top(root, "config");
    top.get("suggestedServer", config.suggestedServer);
    top.get("unitedFights", config.unitedFights);
    top.get("autoSave", config.autoSave);
    top.get("offlineExit", config.offlineExit);
    top.get("businessValue", config.businessValue);
    top.get("idleMarkCapSeconds", config.idleMarkCapSeconds);
    top.get("idleMarkPeriodSeconds", config.idleMarkPeriodSeconds);
    top.get("maxRequestBytes", config.maxRequestBytes);
    top.get("maxSocketMessageBytes", config.maxSocketMessageBytes);
    top.get("connectionTimeoutSeconds", config.connectionTimeoutSeconds);
    top.get("chatCapacity", config.chatCapacity);
    if (const json* events = top.child("events")) {
        Section section(*events, "events");
        section.get("doubleRewards", config.events.doubleRewards);
        section.get("fameEvent", config.events.fameEvent);
        section.get("event", config.events.event);
        section.get("chusukGift", config.events.chusukGift);
        section.get("chusukEvent", config.events.chusukEvent);
        section.get("onestGift", config.events.onestGift);
        section.get("warshopGift", config.events.warshopGift);
        section.get("index", config.events.index);
        section.finish();
    }
    if (const json* notice = top.child("notice")) {
        Section section(*notice, "notice");
        section.get("version", config.notice.version);
        section.get("title", config.notice.title);
        section.get("text", config.notice.text);
        section.get("height", config.notice.height);
        section.finish();
    }
    if (const json* wanted = top.child("wanted")) {
        Section section(*wanted, "wanted");
        section.get("week", config.wanted.week);
        section.get("gangsters", config.wanted.gangsters);
        section.finish();
    }
    if (const json* posts = top.child("welcomePosts")) {
        config.welcomePosts.clear();
        if (!posts->is_array())
            throw std::runtime_error("welcomePosts must be a list");
        for (const json& post : *posts) {
            Section section(post, "welcomePosts[]");
            WelcomePost& added = config.welcomePosts.emplace_back();
            section.get("title", added.title);
            section.get("text", added.text);
            std::int64_t gems = 0;
            section.get("gems", gems);
            if (gems > 0)
                added.value = gems;
            section.get("kind", added.kind);
            section.get("value", added.value);
            section.get("icon", added.icon);
            section.get("days", added.days);
            section.finish();
        }
    }
    if (const json* coupons = top.child("coupons")) {
        config.coupons.clear();
        if (!coupons->is_array())
            throw std::runtime_error("coupons must be a list");
        for (const json& coupon : *coupons) {
            Section section(coupon, "coupons[]");
            Coupon& added = config.coupons.emplace_back();
            section.get("code", added.code);
            section.get("gems", added.gems);
            section.get("skulls", added.skulls);
            section.get("fame", added.fame);
            section.finish();
        }
    }
    if (const json* guilds = top.child("guilds")) {
        Section section(*guilds, "guilds");
        ServerConfig::Guilds& target = config.guilds;
        section.get("baseMaxCount", target.baseMaxCount);
        section.get("headquartersMembers", target.headquartersMembers);
        section.get("pageSize", target.pageSize);
        section.get("searchResults", target.searchResults);
        section.get("rejoinBarSeconds", target.rejoinBarSeconds);
        section.get("guildRequestCap", target.guildRequestCap);
        section.get("playerRequestCap", target.playerRequestCap);
        section.get("builtInAcceptSeconds", target.builtInAcceptSeconds);
        section.get("builtInMemberPower", target.builtInMemberPower);
        section.get("longestName", target.longestName);
        section.get("longestDescription", target.longestDescription);
        section.get("longestNotice", target.longestNotice);
        section.get("longestIntro", target.longestIntro);
        if (const json* builtIn = section.child("builtIn")) {
            if (!builtIn->is_array())
                throw std::runtime_error("guilds.builtIn must be a list");
            target.builtIn.clear();
            for (const json& guild : *builtIn) {
                Section entry(guild, "guilds.builtIn[]");
                BuiltInGuild& added = target.builtIn.emplace_back();
                entry.get("name", added.name);
                entry.get("desc", added.desc);
                entry.get("notice", added.notice);
                entry.get("country", added.country);
                entry.get("members", added.members);
                entry.get("strength", added.strength);
                entry.get("joinType", added.joinType);
                entry.get("markBack", added.markBack);
                entry.get("markIcon", added.markIcon);
                entry.get("buildingLevel", added.buildingLevel);
                entry.get("stock", added.stock);
                entry.finish();
                if (added.name.empty() || added.members < 1 || added.members > target.baseMaxCount ||
                    added.joinType < 0 || added.joinType > 1 || added.markBack < 0 || added.markBack > 3 ||
                    added.markIcon < 0 || added.markIcon > 44 || added.strength <= 0)
                    throw std::runtime_error("guilds.builtIn: " + added.name +
                                             " needs a name, 1 to baseMaxCount members, a join type of 0 or 1, an "
                                             "emblem of 0..3 and 0..44 and a positive strength");
            }
        }
        section.finish();
        if (target.baseMaxCount < 1 || target.pageSize < 1 || target.searchResults < 1 || target.rejoinBarSeconds < 0 ||
            target.guildRequestCap < 1 || target.playerRequestCap < 1 || target.builtInAcceptSeconds < 0)
            throw std::runtime_error("guilds: sizes and caps must be positive, times not negative");
    }
    if (const json* activities = top.child("guildActivities")) {
        Section section(*activities, "guildActivities");
        ServerConfig::GuildActivities& target = config.guildActivities;
        section.get("longestPost", target.longestPost);
        section.get("boardPageMost", target.boardPageMost);
        section.get("logEntries", target.logEntries);
        section.get("stockUnit", target.stockUnit);
        section.get("buildingCosts", target.buildingCosts);
        section.get("shopSkulls", target.shopSkulls);
        section.get("giftSeconds", target.giftSeconds);
        section.get("attendGems", target.attendGems);
        section.get("attendSkulls", target.attendSkulls);
        section.get("secondGems", target.secondGems);
        section.get("secondSkulls", target.secondSkulls);
        section.get("thirdGems", target.thirdGems);
        section.get("thirdSkulls", target.thirdSkulls);
        section.get("toolAttendances", target.toolAttendances);
        section.get("missionFame", target.missionFame);
        section.get("jumpBase", target.jumpBase);
        section.get("jumpX", target.jumpX);
        section.get("jumpMost", target.jumpMost);
        section.get("jumpFallback", target.jumpFallback);
        section.get("donationStock", target.donationStock);
        section.get("donationGiftKind", target.donationGiftKind);
        section.get("donationGiftValue", target.donationGiftValue);
        section.get("buildingGiftKind", target.buildingGiftKind);
        section.get("buildingGiftValue", target.buildingGiftValue);
        section.finish();
        if (target.buildingCosts.size() != 7 || target.boardPageMost < 1 || target.logEntries < 1 ||
            target.stockUnit < 1 || target.giftSeconds < 1 || target.donationStock < 0 || target.toolAttendances < 1 ||
            target.jumpFallback < 1 || target.jumpMost < target.jumpBase)
            throw std::runtime_error("guildActivities: seven buildings' costs, and positive sizes");
        for (const auto& [tool, skulls] : target.shopSkulls)
            if (skulls < 1)
                throw std::runtime_error("guildActivities.shopSkulls: tool " + tool + " needs a positive price");
    }
    if (config.suggestedServer < 0 || config.suggestedServer > 2)
        throw std::runtime_error("suggestedServer must be 0, 1 or 2");
    if (config.offlineExit < 0 || config.offlineExit > 2)
        throw std::runtime_error("offlineExit must be 0, 1 or 2");
    if (config.idleMarkPeriodSeconds <= 0 || config.idleMarkCapSeconds < 0)
        throw std::runtime_error("idle mark periods must be positive");
    if (config.connectionTimeoutSeconds <= 0)
        throw std::runtime_error("connectionTimeoutSeconds must be positive");
    top.finish();
    return config;
}

ServerConfig loadConfig(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read " + file.string());
    std::ostringstream text;
    text << in.rdbuf();
    try {
        return parseConfig(text.str());
    } catch (const std::runtime_error& error) {
        throw std::runtime_error(file.string() + ": " + error.what());
    }
}

} // namespace server
