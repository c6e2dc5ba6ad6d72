#include "tools/assets/Rigs.h"

#include <gtest/gtest.h>

namespace {

using namespace assets;

/// A small fighter skeleton that the battle accepts; each case breaks one thing of it.
std::string fighter(std::string_view bullet = R"("y": 200)", std::string_view attack = "1.2",
                    std::string_view slot = R"("attachment": "head")", std::string_view rootKeys = "",
                    std::string_view head = R"("y": 500)")
{
    return fmt::format(R"({{
"bones": [ {{ "name": "root" }}, {{ "name": "hip", "parent": "root", "y": 100 }},
           {{ "name": "bullet", "parent": "root", {} }}, {{ "name": "throw", "parent": "root", "y": 150 }},
           {{ "name": "slash_long", "parent": "root" }}, {{ "name": "slash_short", "parent": "root" }},
           {{ "name": "bone_head", "parent": "hip", {} }} ],
"slots": [ {{ "name": "head", "bone": "bone_head", {} }} ],
"skins": {{ "default": {{ "head": {{ "head": {{ "width": 100, "height": 100 }} }} }} }},
"animations": {{
  "Idle": {{ "bones": {{ "hip": {{ "rotate": [ {{ "time": 0 }}, {{ "time": 1 }} ] }} }} }},
  "Move": {{ "bones": {{ "hip": {{ "rotate": [ {{ "time": 0.6 }} ] }} }} }},
  "Walk": {{ "bones": {{ "hip": {{ "rotate": [ {{ "time": 0.9 }} ] }} }} }},
  "Stun": {{ "bones": {{ "hip": {{ "rotate": [ {{ "time": 0.6 }} ] }} }} }},
  "Attack": {{ "bones": {{ "hip": {{ "rotate": [ {{ "time": {} }} ] }} {} }} }},
  "SKill": {{ "bones": {{ "hip": {{ "rotate": [ {{ "time": 1.0 }} ] }} }} }},
  "Buff": {{ "bones": {{ "hip": {{ "rotate": [ {{ "time": 1.0 }} ] }} }} }},
  "Damaged": {{ "bones": {{ "hip": {{ "rotate": [ {{ "time": 0.3 }} ] }} }} }},
  "Death": {{ "slots": {{ "head": {{ "color": [ {{ "time": 2.0, "color": "ffffff00" }} ] }} }} }},
  "Business": {{ "bones": {{ "hip": {{ "rotate": [ {{ "time": 1.2 }} ] }} }} }},
  "Nawabari": {{ "bones": {{ "hip": {{ "rotate": [ {{ "time": 1.0 }} ] }} }} }}
}}
}})",
                       bullet, head, slot, attack, rootKeys);
}

/// The text with its first `from` replaced by `to`.
std::string replaced(std::string text, std::string_view from, std::string_view to)
{
    return text.replace(text.find(from), from.size(), to);
}

TEST(Rigs, RefuseASkeletonTheBattleWouldMisplay)
{
    struct Case {
        std::string json;
        std::string_view reason;
    };
    const Case cases[] = {
        {fighter(), ""},
        {fighter(R"("y": 400)"), "bone \"bullet\" is 60 points above the feet once scaled; shots need it under 50"},
        {fighter(R"("y": 200)", "0.3"), "\"Attack\" lasts 0.30 s; it must last 0.32 s or more"},
        {fighter(R"("y": 200)", "1.2", R"("attachment": "hat")"), "slot \"head\" shows \"hat\", which its skin lacks"},
        {fighter(R"("y": 200)", "1.2", R"("attachment": "head")",
                 R"(, "root": { "scale": [ { "time": 0, "x": -1 } ] })"),
         "keys the root's scale"},
        {replaced(fighter(), R"({ "name": "slash_long", "parent": "root" },)", ""), "no bone \"slash_long\""},
        {replaced(fighter(), R"("Nawabari")", R"("Guard")"), "no animation \"Nawabari\""},
        {fighter(R"("y": 200)", "1.2", R"("attachment": "head")", "", R"("y": 150)"),
         "the setup pose stands 45 points tall once scaled; bars and bubbles sit on it, so it must stand 80 to 160"},
        {"{ not json", "not a skeleton file"},
    };
    for (const Case& rig : cases) {
        Problems problems;
        checkSkeleton(rig.json, "rig.json", problems);
        if (rig.reason.empty()) {
            EXPECT_TRUE(problems.empty()) << problems.describe();
            continue;
        }
        EXPECT_NE(problems.describe().find(rig.reason), std::string::npos)
            << "wanted: " << rig.reason << "\ngot: " << problems.describe();
    }
}

} // namespace
