/*
 * Turns a level's JSON into plain structs: a level becomes its weights and waves, a wave its
 * enemies, figures, support volleys and talk lines, and an enemy a gangster with its medals. The
 * readers call one another from the outside in and keep no state between calls. Apart from them
 * stand the static figures and HP rate of the versus fight, which no reader here touches.
 */
#include "battle/FightWaves.h"

#include <charconv>

stFightFigures FightFigures::current;
// As a multiplier, 1.0 leaves HP as it is until another rate is set.
AValue<double> FightFigures::vitalRate{1.0};

namespace {

float real(const Json& entry, const char* key)
{
    return entry[key].float_value();
}

int whole(const Json& entry, const char* key)
{
    return entry[key].int_value();
}

} // namespace

int idOf(const Json& value)
{
    if (value.is_number())
        return value.int_value();
    if (!value.is_string())
        return 0;
    const std::string& text = value.string_value();
    int id = 0;
    // from_chars stops at the first character it cannot use without calling that an error, so the
    // end is checked as well: "42" gives 42, while "42a", " 42", an empty text and a number too
    // large for an int all give 0.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), id);
    return error == std::errc() && end == text.data() + text.size() ? id : 0;
}

stMatchPlayer readMatchPlayer(const Json& entry)
{
    stMatchPlayer player;
    player.id = idOf(entry["id"]);
    player.e = whole(entry, "e");
    player.r = whole(entry, "r");
    player.p = whole(entry, "p");
    // A position outside the three ranks would pick no rank at all: it stands in the first.
    if (player.p < 0 || player.p > stMatchPlayer::lastPosition)
        player.p = 0;
    player.pi = whole(entry, "pi");
    player.pv = whole(entry, "pv");
    for (const Json& slot : entry["slot"].array_items())
        player.slot.push_back({idOf(slot["id"]), whole(slot, "va")});
    player.bb = whole(entry, "bb");
    return player;
}

stOutgoingWave readOutgoingWave(const Json& entry, int index, bool isLast)
{
    stOutgoingWave wave;
    for (const Json& gangster : entry["gster"].array_items())
        wave.gster.push_back(readMatchPlayer(gangster));
    // Each figure is overwritten below, so the struct's own defaults, such as 2 for tcd, are no
    // fallback for absent keys.
    stFightFigures& f = wave.figures;
    f.ta = real(entry, "ta");
    f.th = real(entry, "th");
    f.ts = real(entry, "ts");
    f.tct = real(entry, "tct");
    f.tcp = whole(entry, "tcp");
    f.tcd = real(entry, "tcd");
    f.spd = real(entry, "spd");
    f.sad = real(entry, "sad");
    f.lad = real(entry, "lad");
    f.shd = real(entry, "shd");
    f.lhd = real(entry, "lhd");
    f.ssd = real(entry, "ssd");
    f.lsd = real(entry, "lsd");
    f.tcpd = whole(entry, "tcpd");
    f.tctd = real(entry, "tctd");
    f.spdd = real(entry, "spdd");
    f.cdd = real(entry, "cdd");
    f.ad = real(entry, "ad");
    f.add = real(entry, "add");
    f.rd = real(entry, "rd");
    f.bup = real(entry, "bup");
    f.fd = real(entry, "fd");
    f.lr = real(entry, "lr");
    f.knock = real(entry, "knock");
    f.fr = real(entry, "fr");
    f.knockR = real(entry, "knockR");
    f.br = real(entry, "br");
    const Json& extra = entry["ext1"];
    f.acp = whole(extra, "acp");
    f.acd = real(extra, "acd");
    wave.index = index;
    wave.isLast = isLast;
    for (const Json& support : entry["support"].array_items())
        wave.support.push_back({real(support, "dt"), whole(support, "street"), support["rate"].number_value(), false});
    for (const Json& talk : entry["talk"].array_items()) {
        // A msg that is not a string becomes an empty line, which TalkBubbles::show turns down.
        const Json& msg = talk["msg"];
        wave.talk.push_back({real(talk, "dt"), real(talk, "delay"), whole(talk, "country"),
                             msg.is_string() ? msg.string_value() : std::string(), idOf(talk["gsterId"]), false});
    }
    return wave;
}

stOutgoingLevel readOutgoingLevel(const Json& level)
{
    constexpr std::size_t mostWeights = 6;
    stOutgoingLevel read;
    // Weights past the sixth are dropped and a shorter list stays short, so code that walks prob
    // must go by its size.
    for (const Json& weight : level["prob"].array_items()) {
        if (read.prob.size() == mostWeights)
            break;
        read.prob.push_back(weight.int_value());
    }
    const auto& waves = level["wave"].array_items();
    // With three waves the indexes are 0, 1 and 2, and only the wave at 2 is marked last; an empty
    // list gives a level without waves.
    for (std::size_t i = 0; i < waves.size(); ++i)
        read.waves.push_back(readOutgoingWave(waves[i], static_cast<int>(i), i + 1 == waves.size()));
    return read;
}
