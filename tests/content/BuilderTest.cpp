/*
 * Checks the game's shipped tables and texts, then proves that the checks refuse broken ones. The
 * shipped content is read once and shared read-only; a test that needs a fault copies it, changes
 * a cell, a row or a catalog, runs the checks and looks for the expected words among the problems.
 * Small PO strings cover the text rules, and the last tests follow a table through the cipher and
 * run the whole Builder into a temporary folder. Many expectations quote figures from the shipped
 * tables, so editing those tables can require changes here.
 */
#include "tools/assets/Builder.h"
#include "core/plain/DataTable.h"
#include "tests/support/TestPaths.h"
#include "tools/assets/Cipher.h"
#include "tools/assets/Tables.h"
#include "tools/assets/Texts.h"

#include <gtest/gtest.h>
#include <tinyxml2.h>

namespace {

namespace fs = std::filesystem;
using namespace assets;

fs::path sources()
{
    return test::sourceFolder() / "assets";
}

/// The game's own tables and texts, read once.
struct Shipped {
    // Must stay the first member: members are initialised in the order of their declaration, and
    // the two reads below already add to it.
    Problems problems;
    TextSources texts = TextSources::read(sources() / "text", problems);
    TableSet tables = TableSet::read(sources() / "tables", problems);
};

// The static is built on the first call and then lives as long as the program. It is const because
// all tests share it; whoever wants to change something takes a copy first.
const Shipped& shipped()
{
    static const Shipped content;
    return content;
}

/// A table source with one cell changed: the row whose key is `key`, or a new row when `key` is empty.
std::string withCell(std::string_view table, std::string_view key, std::string_view column, std::string_view value,
                     std::optional<std::string> source = std::nullopt)
{
    // Passing the result of an earlier call as the source lets several changes pile up in one
    // text; otherwise the table is read afresh from the assets.
    std::string text = source ? *source : *readFile(sources() / "tables" / (std::string(table) + ".tsv"));
    std::vector<std::string> lines;
    for (std::size_t start = 0; start < text.size();) {
        std::size_t end = text.find('\n', start);
        // On a last line without a newline, end is npos, and substr then takes everything that is
        // left.
        lines.push_back(text.substr(start, end - start));
        start = end == std::string::npos ? text.size() : end + 1;
    }
    // Splits a line at its tabs. The part after the last tab is always added, even when empty, so
    // "a\t" gives two cells and a row keeps its trailing empty cell.
    auto cells = [](const std::string& line) {
        std::vector<std::string> out;
        std::size_t start = 0;
        for (std::size_t tab; (tab = line.find('\t', start)) != std::string::npos; start = tab + 1)
            out.push_back(line.substr(start, tab - start));
        out.push_back(line.substr(start));
        return out;
    };
    std::vector<std::string> header;
    for (std::string& line : lines) {
        // Comments and blank lines are skipped here but stay in the list, so the rows below them
        // keep their line numbers. The first line that is neither is the header.
        if (line.empty() || line[0] == '#')
            continue;
        std::vector<std::string> row = cells(line);
        if (header.empty()) {
            header = row;
            continue;
        }
        // The key is always looked up in the first column, whatever that column is called. The
        // loop does not stop at a match, so each row with that key is changed.
        if (row[0] != key)
            continue;
        // A row may leave out its trailing empty cells; widening it to the header makes room for
        // the cell to be set.
        row.resize(header.size());
        auto at = std::find(header.begin(), header.end(), column);
        EXPECT_NE(at, header.end()) << column;
        row[at - header.begin()] = value;
        // The loop holds the line by reference, so rebuilding it here changes the list that is
        // joined below.
        line.clear();
        for (std::size_t i = 0; i < row.size(); ++i)
            line += (i ? "\t" : "") + row[i];
    }
    std::string out;
    for (const std::string& line : lines)
        out += line + "\n";
    return out;
}

// Reads one table from the given text into a copy of the shipped tables, then checks the whole
// set, so that faults across tables show up too. Problems found while reading come before those of
// the checks. The table name must have a schema, since the result of findSchema is dereferenced.
std::vector<Problem> checkWith(std::string_view table, std::string_view text)
{
    TableSet tables = shipped().tables;
    Problems problems;
    tables.add(*findSchema(table), text, std::string(table) + ".tsv", problems);
    checkTables(tables, shipped().texts.korean(), problems);
    return problems.all();
}

TEST(Builder, TheShippedSourcesHaveNoProblems)
{
    // Starts from a copy of the problems met while reading, so a fault in parsing fails this test
    // as well as one found by the checks.
    Problems problems = shipped().problems;
    checkTexts(shipped().texts, problems);
    checkCoreKeys(shipped().texts, problems);
    checkTables(shipped().tables, shipped().texts.korean(), problems);
    checkDialogs(shipped().tables, shipped().texts, problems);
    EXPECT_TRUE(problems.empty()) << problems.describe();
    // 27 tables are read from sources; Textkey is the one added to reach 28.
    EXPECT_EQ(shipped().tables.all().size() + 1, 28u) << "every enciphered table but Textkey has a source";
}

/// A broken cell, and the words its message must hold.
struct BrokenCell {
    // The reason is a part of the message, not all of it, so the wording around it may change
    // freely.
    std::string_view table, key, column, value, reason;
};

TEST(Builder, RefusesABrokenRowWithItsLineAndReason)
{
    // Each case changes one cell of a shipped row, and the rest of that row has to be valid for
    // the expected reason to appear. Several reasons depend on other rows: setting prob of Passive
    // 1 to 13 gives "adds up to 99" just because of what the remaining rows hold. Where the
    // changed column is the key itself, as with WarRegion 9999, the case tests that a required row
    // has gone missing.
    const BrokenCell cases[] = {
        {"Gangster", "100010003", "skillType", "RangeD_Stunn", "\"Stunn\" is not a skill name"},
        {"Gangster", "100010003", "skillType", "RangeD__Stun", "an empty name ends the list early"},
        {"Gangster", "100010003", "skillType", "HeadShot_RangeD", "\"HeadShot\" belongs after \"ExpandSkill\""},
        {"Gangster", "100010003", "skillType", "Stun", "needs Melee, RangeD, RangeH or Buff"},
        {"Gangster", "100010003", "atkBulletBone", "hand", "must be \"bullet\" or \"throw\""},
        {"Gangster", "100010003", "atkBulletSpeed", "1500", "atkBulletSpeed 1500 is outside 1..1200"},
        {"Gangster", "100010003", "category", "Gangster_Boss", "\"Gangster_Boss\" is not a category name"},
        {"Gangster", "100010003", "atk", "0", "atk must be 1 or more"},
        {"Gangster", "100010003", "atk", "12x", "\"12x\" is not a 32-bit integer"},
        {"Gangster", "100010003", "atksound", "sfx_nothing", "\"sfx_nothing\" is not a key of Sound"},
        {"Gangster", "100010003", "passive7", "77", "passive7 77 is not a Passive id"},
        {"Gangster", "100010003", "name", "Nobody Knows", "no Korean text for \"Nobody Knows\""},
        {"Gangster", "100010003", "atlas", "spine/Atlas_BennyKnuckles.atlas", "an atlas belongs to one skeleton"},
        {"Gangster", "100010001", "skillType", "Melee_RecallGang", "would summon without end"},
        {"Gangster", "100010040", "startRarity", "4", "must have startRarity 5"},
        {"Gangster", "100010049", "skillType", "RangeD_Stun", "gangster 100010049 needs the skill Penetration"},
        {"Gangster", "100010100", "id", "100010199", "gangster 100010100 must exist"},
        {"Gangster", "100010105", "skillType", "Buff_Support", "gangster 100010105 needs the skill SupportReturn"},
        {"Passive", "1", "prob", "13", "prob adds up to 99"},
        {"Passive", "7", "maxValue", "120", "at most 100"},
        {"Passive", "12", "maxValue", "120", "at most 100"},
        {"Passive", "2", "desc", "Skill power +%d%%", "must take %d %d %d"},
        {"GangsterSet", "1", "listStr", "100010005,100019999", "100019999 is not a gangster"},
        {"GangsterSet", "1", "maxLevel", "5", "maxLevel 5 is outside 1..4"},
        {"GangsterSet", "4", "gangsterSet", "AtkCriDmg",
         "a second AtkCriDmg set: only the last one of its kind counts"},
        {"Tool", "100020001", "criProb", "31", "criProb 31 is outside 0..30"},
        {"Tool", "100020001", "icon", "sword.png", "not one of the tool pictures"},
        {"Medal", "1", "r2_offset", "0", "r2_offset must be 1 or more"},
        {"Medal", "4", "r5_s", "214740", "must stay at or below 214748"},
        {"Medal", "3", "desc", "Attack +%d%%", "desc must take %s"},
        {"Outgoing", "2", "outType", "OutClub", "outType OutClub twice"},
        {"Outgoing", "1", "levelKey", "club_easy,club_normal", "names 2 levels"},
        {"Outgoing", "1", "dropMedal", "StunIgnore", "no medal of grade 1"},
        {"Stage", "1", "balanceRate", "0", "balanceRate must be above 0"},
        {"Stage", "2", "stageMin", "12", "stageMin 12 where 11 belongs"},
        {"Stage", "11", "stageMax", "9000", "the last stage row needs stageMax 0"},
        {"Stage", "1", "r6", "", "r6 is missing"},
        {"Stage", "11", "rebornBonus", "5", "rebornBonus 5 reaches past round 5000"},
        {"Area", "3", "seq", "4", "seq 4 where seq 3 belongs"},
        {"Quest", "2", "quantityStep", "0", "or the mission pays for ever"},
        {"Quest", "2", "desc", "Reach round %d", "desc must take nothing as its figures"},
        {"Ticket", "5", "rewardRate", "60", "rewardRate adds up to 110"},
        {"Ticket", "5", "rewardName", "#NoSuchKey", "no text has the key \"#NoSuchKey\""},
        {"Etc", "PvPSucc", "buyGem", "0", "buyGem must be 1 or more"},
        {"Shop_Item", "2", "buyType", "Fame", "buyType Fame is not charged here"},
        {"Shop_Item", "1", "rewardType", "Gem", "rewardType Gem grants nothing"},
        {"Shop_Item", "12", "buyType", "ADL", "Levelup3Hour is shown with its price"},
        {"Shop_Item", "13", "buyType", "Gem", "Levelup5Min is shown as free"},
        {"Shop_Gem", "gem_free_1", "buyType", "ADI", "only rows of buyType ADL"},
        {"Shop_Package", "package100", "tools", "100020018,100020099", "tools: 100020099 is not a tool"},
        {"WarRegion", "9999", "key", "9998", "WarRegion needs the key 9999"},
        {"WarRegion", "1", "ownMax", "4", "ownMax 4 is outside 1..3"},
        {"GuildBuilding", "2", "guildBuilding", "Headquarters", "a second Headquarters building"},
        {"Sound", "bgm_ingame_pvp", "volume", "0.6", "clips once the music fades in"},
        {"Sound", "bgm_ingame_pvp", "key", "bgm_ingame_pvp2", "Sound needs bgm_ingame_pvp"},
    };
    for (const BrokenCell& broken : cases) {
        SCOPED_TRACE(fmt::format("{} {} {} = \"{}\"", broken.table, broken.key, broken.column, broken.value));
        std::vector<Problem> problems =
            checkWith(broken.table, withCell(broken.table, broken.key, broken.column, broken.value));
        // One changed cell can break several rules, so the expected reason may stand anywhere in
        // the list.
        auto found = std::find_if(problems.begin(), problems.end(), [&](const Problem& problem) {
            return problem.reason.find(broken.reason) != std::string::npos;
        });
        // Fatal, because found is dereferenced on the next line; the remaining cases are then not
        // run.
        ASSERT_NE(found, problems.end()) << (problems.empty() ? "no problem at all" : problems.front().describe());
        EXPECT_EQ(found->file, std::string(broken.table) + ".tsv");
    }
}

TEST(Builder, RefusesAPictureThatNoSheetHolds)
{
    Problems problems;
    FrameSet frames = {"portrait_BennyKnuckles.png"};
    TableSet tables = shipped().tables;
    tables.add(
        *findSchema("Tool"),
        "id\tname\trarity\ttoolText\ticon\n100020001\tCanvas Bag\t1\tCarries a little more loot home.\tbag_tool.png\n",
        "Tool.tsv", problems);
    // The extra argument brings in the check that pictures exist. The calls without it, as in
    // checkWith, report no missing picture for the shipped tables.
    checkTables(tables, shipped().texts.korean(), problems, frames);
    EXPECT_NE(problems.describe().find("Tool.tsv:2: icon: no picture \"bag_tool.png\""), std::string::npos)
        << problems.describe();
    EXPECT_NE(problems.describe().find("portraitSuper: no picture \"portrait_BennyKnuckles_super.png\""),
              std::string::npos);

    // A hit effect needs all five frames of its sheet, a trap's seven.
    frames = {"hit_blast_01.png",    "hit_blast_02.png",    "hit_blast_03.png",    "hit_blast_04.png",
              "hit_blast_05.png",    "trap_marbles_01.png", "trap_marbles_02.png", "trap_marbles_03.png",
              "trap_marbles_04.png", "trap_marbles_05.png"};
    // The frames now cover three situations: hit_blast is complete, trap_marbles has 5 of its 7
    // frames so that 06 is the first gap, and hit_fire has none and is reported from 01.
    problems = Problems();
    checkTables(shipped().tables, shipped().texts.korean(), problems, frames);
    std::string described = problems.describe();
    EXPECT_EQ(described.find("the sheet hit_blast.plist has no frame"), std::string::npos);
    EXPECT_NE(described.find("the sheet trap_marbles.plist has no frame trap_marbles_06.png"), std::string::npos);
    EXPECT_NE(described.find("the sheet hit_fire.plist has no frame hit_fire_01.png"), std::string::npos);
}

TEST(Builder, RefusesAnEmptyEventGiftPicker)
{
    // Lifting every early gift past the picker's last id leaves it nothing to offer.
    const struct {
        // Ids up to lastEarly count as early; lifted is the first new id given out. It lies above
        // lastEarly in both cases, 100010190 against 100010128 and 100020090 against 100020074, so
        // a moved row drops out of the picker.
        std::string_view table, rarity;
        std::int64_t lastEarly, lifted;
        std::string_view reason;
    } cases[] = {
        {"Gangster", "startRarity", 100010128, 100010190,
         "no gangster of startRarity 5 or more has an id up to 100010128"},
        {"Tool", "rarity", 100020074, 100020090, "no tool of rarity 5 or more has an id up to 100020074"},
    };
    for (const auto& broken : cases) {
        SCOPED_TRACE(broken.table);
        const TableSource* source = shipped().tables.find(broken.table);
        ASSERT_NE(source, nullptr);
        std::string text = *readFile(sources() / "tables" / (std::string(broken.table) + ".tsv"));
        std::int64_t lifted = broken.lifted;
        // The loop walks the untouched shipped rows while the edits gather in text. Each row that
        // matches gets the next number, so no two moved rows share an id.
        for (const SheetRow& row : source->sheet.rows) {
            std::string id = row.get("id").value_or("");
            if (std::stoll(id) <= broken.lastEarly && std::stoll(row.get(broken.rarity).value_or("0")) >= 5)
                text = withCell(broken.table, id, "id", std::to_string(lifted++), text);
        }
        std::vector<Problem> problems = checkWith(broken.table, text);
        // Moving ids also breaks other rules that name particular rows, so the expected reason is
        // searched for among all the problems.
        EXPECT_TRUE(std::any_of(problems.begin(), problems.end(), [&](const Problem& problem) {
            return problem.reason.find(broken.reason) != std::string::npos;
        })) << (problems.empty() ? "no problem at all" : problems.front().describe());
    }
}

TEST(Builder, RefusesADialogLineTooLongForItsLanguage)
{
    // The game shows a Vietnamese line of up to 130 bytes and a Thai one of up to 200.
    const struct {
        std::string_view folder;
        std::size_t bytes;
        bool refused;
    } cases[] = {{"vi", 130, false}, {"vi", 131, true}, {"th", 200, false}, {"th", 201, true}};
    for (const auto& line : cases) {
        SCOPED_TRACE(fmt::format("{} {}", line.folder, line.bytes));
        // A fresh copy for each case, so the catalog swapped in below cannot leak into the next
        // case or the shared content.
        TextSources texts = shipped().texts;
        Problems problems;
        // Puts an empty catalog in place of the shipped one for this language and keeps a
        // reference to it inside the map. The line added next is then the language's single
        // translation.
        Catalog& catalog = texts.byFolder[std::string(line.folder)] = Catalog();
        // The letter a takes one byte, so the length of the string is the length in bytes that the
        // check measures. The msgid has to be a dialog line that the shipped tables use.
        const std::string po =
            fmt::format("msgid \"Who ordered the knuckle sandwich?\"\nmsgstr \"{}\"\n", std::string(line.bytes, 'a'));
        catalog.add(parsePo(po, "gangsters.po", problems), problems);
        checkDialogs(shipped().tables, texts, problems);
        // Compares "was it reported" with "should it be", which lets one statement cover both
        // sides of each limit: 130 passes and 131 is refused for vi.
        EXPECT_EQ(
            problems.describe().find(fmt::format("gangsters.po:1: the dialog \"Who ordered the knuckle sandwich?\" is "
                                                 "{} bytes in {}",
                                                 line.bytes, line.folder)) != std::string::npos,
            line.refused)
            << problems.describe();
    }
}

TEST(Builder, RefusesASecondVideoRowInAShopTab)
{
    for (std::string_view tab : {"Shop_Gem", "Shop_Skull"}) {
        SCOPED_TRACE(tab);
        std::string text = *readFile(sources() / "tables" / (std::string(tab) + ".tsv"));
        // Copies the last row with its newline. The search starts at size - 2 to step over the
        // newline that closes the file: in "a\nb\n" it finds position 1, and the copy is "b\n".
        // The last row of both tables has to be the video row.
        std::string second = text.substr(text.rfind('\n', text.size() - 2) + 1);
        // A new key keeps the copy from also being reported as a repeated key, as the test wants
        // exactly one problem.
        second.replace(0, second.find('\t'), "second_video");
        std::vector<Problem> problems = checkWith(tab, text + second);
        ASSERT_EQ(problems.size(), 1u) << (problems.empty() ? "" : problems.front().describe());
        EXPECT_NE(problems[0].reason.find("a second video row"), std::string::npos) << problems[0].reason;
    }
}

TEST(Builder, NamesTheLineOfTheBrokenRow)
{
    // withCell keeps the comment lines, so the line number in the message matches the real file.
    std::string text = withCell("Medal", "5", "gradeProb", "0");
    std::vector<Problem> problems = checkWith("Medal", text);
    ASSERT_EQ(problems.size(), 1u);
    // Two comment lines and the header stand before the first medal.
    EXPECT_EQ(problems[0].describe(), "Medal.tsv:8: gradeProb must be 1 or more");
}

TEST(Builder, RefusesRepeatedAndMissingKeysAndUnknownColumns)
{
    std::string text = *readFile(sources() / "tables" / "Area.tsv");
    // Area's key is seq. The added row repeats seq 1, and the next case adds a row whose key cell
    // is empty.
    std::vector<Problem> problems = checkWith("Area", text + "1\tFish Market\tarea_01.png\t1\t1\t0\t60\n");
    ASSERT_FALSE(problems.empty());
    EXPECT_NE(problems[0].reason.find("seq 1 appears twice"), std::string::npos) << problems[0].reason;

    problems = checkWith("Area", text + "\tFish Market\n");
    ASSERT_FALSE(problems.empty());
    EXPECT_NE(problems[0].reason.find("no seq"), std::string::npos);

    // Replaces the whole Tip table, as the fault is in the header this time.
    problems = checkWith("Tip", "seq\ttipTxt\n1\tGangsters at a business keep earning while you are away.\n");
    ASSERT_FALSE(problems.empty());
    EXPECT_NE(problems[0].reason.find("\"tipTxt\" is not a field of Tip"), std::string::npos);
}

// Checks a Korean catalog, and if wanted a French one, for nothing but text faults. The msgid is
// the English text, so one PO string already covers two languages. An empty French catalog adds no
// problem, and an empty result means that nothing was found.
std::string checkPo(std::string_view korean, std::string_view french = "")
{
    Problems problems;
    TextSources texts;
    texts.byFolder["ko"].add(parsePo(korean, "ko.po", problems), problems);
    texts.byFolder["fr"].add(parsePo(french, "fr.po", problems), problems);
    checkTexts(texts, problems);
    return problems.describe();
}

TEST(Builder, RefusesTextsThatTheGameWouldMisread)
{
    EXPECT_EQ(checkPo("msgctxt \"#Gold\"\nmsgid \"%d gold\"\nmsgstr \"골드 %d\"\n"), "");
    // The conversions of a translation must match those of its msgid. A text with a msgctxt is
    // named by its key in the message, one without by its msgid.
    EXPECT_EQ(checkPo("msgctxt \"#Gold\"\nmsgid \"%d gold\"\nmsgstr \"골드 %s\"\n"),
              "ko.po:1: the text of \"#Gold\" has other conversions\n");
    EXPECT_EQ(checkPo("msgid \"Won %d of %d\"\nmsgstr \"%d승\"\n"),
              "ko.po:1: the translation of \"Won %d of %d\" has other conversions\n");
    // The key is 31 bytes long with its "#", one more than the limit.
    EXPECT_EQ(checkPo("msgctxt \"#AKeyThatIsMuchTooLongToBeFound\"\nmsgid \"x\"\nmsgstr \"y\"\n"),
              "ko.po:1: key \"#AKeyThatIsMuchTooLongToBeFound\" is longer than 30 bytes\n");
    EXPECT_EQ(checkPo("msgid \"Gun\"\nmsgstr \"총\"\n\nmsgid \"Rifle\"\nmsgstr \"총\"\n"),
              "ko.po:4: \"Rifle\" and \"Gun\" (ko.po:1) are both \"총\" in Korean, but en tells them apart\n");
    EXPECT_EQ(checkPo("msgid \"Gun\"\nmsgstr \"총\"\n", "msgid \"Gun\"\nmsgstr \"Pistolet %d\"\n"),
              "fr.po:1: the translation of \"Gun\" has other conversions\n");
    // Here the English repeats with two different Korean texts, the reverse of the case with Gun
    // and Rifle.
    EXPECT_EQ(checkPo("msgid \"Gun\"\nmsgstr \"총\"\n\nmsgid \"Gun\"\nmsgstr \"권총\"\n"),
              "ko.po:4: \"Gun\" is translated otherwise at ko.po:1\n");
}

TEST(Builder, RefusesAnOrdinalPlaceholderWhereTheGameLeavesItStanding)
{
    // Korean, Chinese, Japanese and Russian show the placeholder as it stands; French fills it in.
    const std::string ordinal = "msgctxt \"#Place\"\nmsgid \"Rank %dst/nd/rd/th\"\nmsgstr \"{}\"\n";
    // The first case has no Chinese text at all, so the English one with its placeholder would
    // show; the second has the fault in the Korean text; the third has it in the Russian one
    // alone.
    const struct {
        std::string_view korean, other;
        std::string_view reason;
    } cases[] = {
        {"%d위", "", "needs a text in zh: the game would show its \"st/nd/rd/th\" there"},
        {"%dst/nd/rd/th위", "", "the ko text of \"Rank %dst/nd/rd/th\" must not hold \"st/nd/rd/th\""},
        {"%d위", "%dst/nd/rd/th место", "ru.po:1: the ru text of \"Rank %dst/nd/rd/th\" must not hold"},
    };
    for (const auto& texts : cases) {
        SCOPED_TRACE(texts.reason);
        Problems problems;
        TextSources sources;
        sources.byFolder["ko"].add(parsePo(fmt::format(fmt::runtime(ordinal), texts.korean), "ko.po", problems),
                                   problems);
        // With an empty "other" no further language is added. Otherwise Russian gets the text
        // under test and the other three a harmless one, so that the missing text of the first
        // case cannot hide the expected reason.
        for (std::string_view folder : {"zh", "ru", "ja", "zh_TW"})
            if (!texts.other.empty())
                sources.byFolder[std::string(folder)].add(
                    parsePo(fmt::format(fmt::runtime(ordinal), folder == "ru" ? texts.other : "第%d名"),
                            std::string(folder) + ".po", problems),
                    problems);
        checkTexts(sources, problems);
        EXPECT_NE(problems.describe().find(texts.reason), std::string::npos) << problems.describe();
    }
}

TEST(Builder, RefusesTextsWithoutTheKeysThatTheGameLooksUpItself)
{
    TextSources texts = shipped().texts;
    Problems problems;
    // Replacing the whole Korean catalog makes the looked-up keys disappear, #OnClose among them.
    // The one key put back has %d in both msgid and msgstr, so the two agree with each other and
    // the fault lies in the figures that the game passes.
    Catalog& korean = texts.byFolder["ko"] = Catalog();
    korean.add(parsePo("msgctxt \"#GoldTextShort2\"\nmsgid \"%dM\"\nmsgstr \"%d억\"\n", "ko.po", problems), problems);
    checkCoreKeys(texts, problems);
    EXPECT_NE(problems.describe().find("ko.po:1: \"#GoldTextShort2\" must take %.1f as its figures"), std::string::npos)
        << problems.describe();
    EXPECT_NE(problems.describe().find("no text has the key \"#OnClose\", which the game looks up itself"),
              std::string::npos);
}

TEST(Builder, LongTextsMeetUnderTheGamesLookupKey)
{
    std::string forty(40, 'a');
    // A text of more than 30 characters is cut to its first 30, and "@" with its full length in
    // bytes is added. Exactly 30 characters stay as they are.
    EXPECT_EQ(lookupKey(forty), std::string(30, 'a') + "@40");
    EXPECT_EQ(lookupKey(std::string(30, 'b')), std::string(30, 'b'));
    // 29 letters and the 10 characters after them make 39. The cut at 30 falls behind the first
    // space, and that space is dropped before "@39" is added.
    EXPECT_EQ(lookupKey(std::string(29, 'c') + "  and more"), std::string(29, 'c') + "@39");
    std::string korean;
    for (int i = 0; i < 20; ++i)
        korean += "가";
    EXPECT_EQ(lookupKey(korean), korean) << "60 bytes, but only 20 units";
    // 40 syllables of 3 bytes each: the cut counts characters and keeps 30, while the number after
    // "@" counts bytes, 40 * 3 = 120.
    std::string longKorean = korean + korean;
    EXPECT_EQ(lookupKey(longKorean), korean + "가가가가가가가가가가@120");
}

TEST(Builder, TablesRoundTripThroughTheCipherWithTheirKoreanTexts)
{
    const std::string key = "a data key";
    const TableSource& gangsters = *shipped().tables.find("Gangster");
    std::string file = encipherDataFile(key, tableDocument(gangsters, shipped().texts.korean()));
    // Fatal, because the lines below cut the marker off by its length.
    ASSERT_TRUE(file.starts_with(DataTable::marker));
    // The extra byte is a closing zero, enciphered together with the document. RC4 runs the same
    // way in both directions, so calling rc4 on the part behind the marker gives the plain bytes
    // back.
    EXPECT_EQ(file.size(), DataTable::marker.size() + tableDocument(gangsters, shipped().texts.korean()).size() + 1);
    EXPECT_EQ(rc4(key, file.substr(DataTable::marker.size())).back(), '\0');

    std::string text = decipherDataFile(key, file);
    tinyxml2::XMLDocument document(true, tinyxml2::PRESERVE_WHITESPACE);
    ASSERT_EQ(document.Parse(text.c_str()), tinyxml2::XML_SUCCESS);
    // The rows are the children of the root element, and each field is an element named after its
    // column.
    const tinyxml2::XMLElement* row = document.FirstChildElement()->FirstChildElement();
    ASSERT_NE(row, nullptr);
    EXPECT_STREQ(row->FirstChildElement("id")->GetText(), "100010001");
    // The table source names the gangster in English; the document carries the Korean text, which
    // is also the key into the other languages' files.
    EXPECT_STREQ(row->FirstChildElement("name")->GetText(), "베니 너클스");
    EXPECT_STREQ(row->FirstChildElement("skillType")->GetText(), "Melee_Rapid2");
    EXPECT_EQ(row->FirstChildElement("atkBullet"), nullptr) << "an empty cell leaves the field out";
    int rows = 0;
    for (const auto* r = document.FirstChildElement()->FirstChildElement(); r; r = r->NextSiblingElement())
        ++rows;
    EXPECT_EQ(rows, static_cast<int>(gangsters.sheet.rows.size()));
    EXPECT_EQ(decipherDataFile(key, "<a/>"), "") << "a file without the marker gives nothing";
}

TEST(Builder, WritesEveryTableAndTextFileAndNothingWhenBroken)
{
    test::TemporaryFolder folder;
    Builder builder(sources(), folder.path(), "key");
    ASSERT_TRUE(builder.build()) << builder.problems().describe();
    int files = 0;
    // Counts the files directly in data, without going into folders.
    for (const auto& entry : fs::directory_iterator(folder.path() / "data"))
        files += entry.is_regular_file();
    EXPECT_EQ(files, 28 + 12);
    // A second build finds nothing changed and rewrites nothing.
    fs::path table = folder.path() / "data" / findSchema("Gangster")->storedName();
    // A table, a picture sheet and a sound stand for the different kinds of output whose times
    // must not change.
    fs::path sheet = folder.path() / "images" / "portraits.png";
    fs::path tune = folder.path() / "sound" / "bgm_title.ogg";
    auto times = [&] {
        return std::vector{fs::last_write_time(table), fs::last_write_time(sheet), fs::last_write_time(tune)};
    };
    auto before = times();
    // A new Builder carries no memory of the first run, so it has to find out from the files on
    // disk that nothing changed.
    Builder again(sources(), folder.path(), "key");
    ASSERT_TRUE(again.build()) << again.problems().describe();
    EXPECT_EQ(times(), before);

    std::string english = *readFile(folder.path() / "data" / "localText_ENGLISH.xml");
    EXPECT_NE(english.find("<key>베니 너클스</key><text>Benny Knuckles</text>"), std::string::npos);
    EXPECT_NE(english.find("<key>#GoldTextFull1</key><text>%dK</text>"), std::string::npos);

    test::TemporaryFolder broken;
    // Without options fs::copy takes just the files directly in a folder; the texts lie in
    // subfolders and need the recursive option.
    fs::copy(sources() / "tables", broken.path() / "tables");
    fs::copy(sources() / "text", broken.path() / "text", fs::copy_options::recursive);
    std::string area = *readFile(broken.path() / "tables" / "Area.tsv");
    writeIfChanged(broken.path() / "tables" / "Area.tsv", area + "13\tMoon Base\tarea_13.png\t0\t1\t0\t60\n");
    Builder refusing(broken.path(), broken.path() / "out", "key");
    EXPECT_FALSE(refusing.build());
    EXPECT_NE(refusing.problems().describe().find("Area.tsv:15: name: no Korean text for \"Moon Base\""),
              std::string::npos)
        << refusing.problems().describe();
    // The problems must stop the build before it writes its first data file, so that a broken
    // source never leaves half an output behind.
    EXPECT_FALSE(fs::exists(broken.path() / "out" / "data"));
}

} // namespace
