/*
 * Turns a country code into a picture name and puts that picture into an image view.
 * showPlayerFlag() picks the code, showFlag() checks that the frame is loaded, and flagPicture()
 * accepts just the codes of one fixed list.
 */
#include "app/kit/Flag.h"

#include "engine/render/SpriteFrame.h"
#include "engine/ui/ImageView.h"
#include "state/UserDataManager.h"

#include <algorithm>
#include <sstream>

namespace {

constexpr std::string_view noCountry = "xx";
/// The picture of the "no country" code; the code itself stays as it is stored and sent.
constexpr std::string_view noCountryFlag = "flag_none.png";

// The pieces join into one string, so each line but the last must end in a space; without it two
// codes would fuse into one word.
constexpr char countryList[] =
    "xx ad ae af ag ai al am an ao aq ar as at au aw az ba bb bd be bf bg bh bi bj bm bn bo br bs bt bw by bz ca cd cf "
    "cg ch ci ck cl cm cn co cr cu cv cy cz de dj dk dm do dz ec ee eg eh er es et fi fj fm fo fr ga gb gd ge gg gh gi "
    "gl gm gn gp gq gr gt gu gw gy hk hn hr ht hu id ie il im in iq ir is it je jm jo jp ke kg kh ki km kn kp kr kw ky "
    "kz la lb lc li lk lr ls lt lu lv ly ma mc md me mg mh mk ml mm mn mo mq mr ms mt mu mv mw mx my mz na nc ne ng ni "
    "nl no np nr nz om pa pe pf pg ph pk pl pr ps pt pw py qa re ro rs ru rw sa sb sc sd se sg si sk sl sm sn so sr st "
    "sv sy sz tc td tg th tj tl tm tn to tr tt tv tw tz ua ug us uy uz va vc ve vg vi vn vu ws ye za zm zw";

} // namespace

const std::vector<std::string>& countryCodes()
{
    // Built on the first call and kept for the program's life, so callers may hold on to the
    // returned reference.
    static const std::vector<std::string> codes = [] {
        std::vector<std::string> list;
        std::istringstream words(countryList);
        for (std::string code; words >> code;)
            list.push_back(code);
        return list;
    }();
    return codes;
}

std::string flagPicture(std::string_view code)
{
    if (code == noCountry)
        return std::string(noCountryFlag);
    const std::vector<std::string>& codes = countryCodes();
    // The match is exact and minds case: "de" gives "de.png", while "DE" or a path gives an empty
    // name.
    if (std::find(codes.begin(), codes.end(), code) == codes.end())
        return {};
    return std::string(code) + ".png";
}

bool showFlag(engine::ImageView* flag, std::string_view code)
{
    const std::string picture = flagPicture(code);
    if (!flag || picture.empty() || !engine::SpriteFrameCache::getInstance()->findFrame(picture))
        return false;
    // The box is taken before the new texture goes in and put back after it, so a picture of
    // another size can't change the layout.
    const engine::Size box = flag->getContentSize();
    flag->loadTexture(picture);
    flag->setContentSize(box);
    return true;
}

bool showPlayerFlag(engine::ImageView* flag, std::string_view code, bool own)
{
    // This string must outlive `shown`, which may be a view into it. An empty code becomes "xx",
    // but an unknown one stays and makes showFlag() return false.
    const std::string ownCode = own ? UserDataManager::getInstance()->getCountry() : std::string();
    const std::string_view shown = own ? std::string_view(ownCode) : code;
    return showFlag(flag, shown.empty() ? noCountry : shown);
}
