/*
 * Pins down the text form of requests, replies and fight packets on the wire. Some request numbers
 * travel enciphered, with a shifted number and the payload inside eData, while others carry their
 * members in the open next to p and s. The tests build an envelope, compare its exact text or open
 * it again, and expect the payload unchanged.
 */
#include "net/wire/Envelope.h"
#include "core/plain/Crypto.h"
#include "engine/base/Base64.h"

#include <gtest/gtest.h>

namespace {

Json object(const char* key, Json value)
{
    Json made;
    made[key] = std::move(value);
    return made;
}

TEST(Envelope, EncipheredRequestsCarryThePayloadInData)
{
    const Json envelope = wire::requestEnvelope(2007, "X", object("a", 1));
    const std::string text = envelope.dump();
    EXPECT_EQ(text.find(R"({"eData":")"), 0u);
    // An enciphered request shifts its number by 35007: 2007 becomes 37014, and 30 becomes 35037
    // below. Request 33 is sent in the open and keeps its number.
    EXPECT_NE(text.find(R"(","p":37014,"s":"X"})"), std::string::npos);
    EXPECT_EQ(Crypto::RC4(*engine::base64Decode(envelope["eData"].string_value()), "c3f17a0b92e6d5a8b1"), R"({"a":1})");

    // A null payload gives an empty eData, not the enciphered text of a null.
    EXPECT_EQ(wire::requestEnvelope(30, "X", Json()).dump(), R"({"eData":"","p":35037,"s":"X"})");
    EXPECT_EQ(wire::requestEnvelope(33, "X", object("gem", 5)).dump(), R"({"gem":5,"p":33,"s":"X"})");
    EXPECT_NE(wire::requestEnvelope(1900, "", object("power", 12.5)).dump(), "");
    EXPECT_EQ(*wire::decipher(wire::requestEnvelope(1900, "", object("power", 12.5))["eData"].string_value()),
              R"({"power":12.50})");
}

TEST(Envelope, OpeningGivesBackWhatWasSent)
{
    struct Case {
        int number;
        Json payload;
        bool enciphered;
    };
    // Whether a request is enciphered depends on its number alone. For the open ones p and s must
    // be taken out again, or the payload would not equal the one sent.
    const Case cases[] = {
        {2007, object("a", 1), true},  {30, Json(), true},          {1, object("uid", 1001), true},
        {33, object("gem", 5), false}, {38, object("r", 9), false},
    };
    for (const Case& c : cases) {
        const std::optional<wire::Request> opened =
            wire::openRequest(wire::requestEnvelope(c.number, "S", c.payload).dump());
        ASSERT_TRUE(opened) << c.number;
        EXPECT_EQ(opened->number, c.number);
        EXPECT_EQ(opened->enciphered, c.enciphered);
        EXPECT_EQ(opened->session, "S");
        EXPECT_EQ(opened->payload, c.payload) << c.number;
    }
    // Number 1 was enciphered above, but here it arrives unshifted and without eData. The incoming
    // text decides how it is opened.
    const std::optional<wire::Request> selection = wire::openRequest(R"({"p":1,"select":1})");
    ASSERT_TRUE(selection);
    EXPECT_FALSE(selection->enciphered);
    EXPECT_EQ(selection->payload["select"].int_value(), 1);
}

TEST(Envelope, RepliesCountOnlyWhenTheyEndAsAnObject)
{
    const Json ok = object("ret", 1);
    EXPECT_EQ(wire::openReply(wire::replyText(ok, false)), ok);
    EXPECT_EQ(wire::openReply(wire::replyText(ok, true)), ok);
    // "[1]" and the quoted text are valid JSON and still refused, because a reply has to be an
    // object. The check after the loop deciphers well and fails only on the inner text.
    const char* bad[] = {"<html>busy</html>", "[1]", "", R"({"eData":"@@@"})", R"("text")"};
    for (const char* text : bad)
        EXPECT_FALSE(wire::openReply(text)) << text;
    EXPECT_FALSE(wire::openReply(R"({"eData":")" + wire::encipher("not json") + R"("})"));
}

TEST(Envelope, FightPacketsCarryASessionOnlyWhenGiven)
{
    const Json entry = wire::fightPacket(9005, "S", object("gem", 1));
    EXPECT_EQ(entry["p"].int_value(), 9005 + wire::requestOffset);
    EXPECT_EQ(entry["s"].string_value(), "S");
    const Json later = wire::fightPacket(9010, "", object("ret", 1));
    EXPECT_FALSE(later.has("s"));
    EXPECT_EQ(wire::fightPacket(9205, "S", Json())["eData"].string_value(), "");

    Json incoming;
    // An incoming packet carries its plain number, without the offset added to outgoing ones.
    // Opening lifts the deciphered members up beside p and drops eData.
    incoming["p"] = 9010;
    incoming["eData"] = wire::encipher(object("ret", 1).dump());
    const std::optional<Json> opened = wire::openPacket(incoming.dump());
    ASSERT_TRUE(opened);
    EXPECT_EQ(opened->dump(), R"({"p":9010,"ret":1})");
}

} // namespace
