/*
 * Loads the game's table sources, checks them against their schemas, each other and the built
 * assets, and writes a table as XML. TableSet::read parses one .tsv per schema into a TableSet,
 * checkTables runs a Checker over that set, and tableDocument turns one table into a document with
 * Korean text. The Checker's methods share two pointers, the current table and row: a check must
 * open its table, and set the row, before it uses the short cell readers. Numbers that do not
 * parse are read as 0 after checkFields has looked at them, so the rule checks can go on. Findings
 * are collected in Problems rather than thrown, so a run does not stop at the first one.
 */
#include "tools/assets/Tables.h"
#include "tools/assets/Texts.h"

#include "core/plain/GameTypes.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <set>
#include <tuple>

namespace assets {

namespace {

/// The bones a fighter's skeleton has; effects and shots start at one of them.
const std::set<std::string, std::less<>> fighterBones = {"root",       "bullet",      "throw",
                                                         "slash_long", "slash_short", "bone_head"};

/// The fastest a projectile may fly, in points per second.
constexpr double maxProjectileSpeed = 1200;
/// Gangsters fall back to this row, and this one is the default holder.
constexpr std::int64_t fallbackGangster = 100010001;
// checkGangsters asks for both ids to exist, and for startRarity 5 on this one.
constexpr std::int64_t defaultHolder = 100010040;
// Both ends belong to the range, which leaves room for 200 gangsters.
constexpr std::int64_t firstGangsterId = 100010000, lastGangsterId = 100010199;
// Inclusive as well: 100 tool ids, 100020000 to 100020099.
constexpr std::int64_t firstToolId = 100020000, lastToolId = 100020099;
/// Gangsters that the fight knows by id, and the skill each must have for that to mean anything.
struct SpecialGangster {
    // The row with this id must exist in Gangster, whether or not its skill is right.
    std::int64_t id;
    std::string_view skill;
    // Ends the message after a colon, both when the row lacks the skill and when the row is
    // missing, so it has to read well after either.
    std::string_view why;
};
// An id listed here is tied to behaviour of the game, so its gangster cannot be renumbered or lose
// the skill without a report from checkGangsters.
constexpr SpecialGangster specialGangsters[] = {
    {100010049, "Penetration", "its piercing shot flies level and is always ready"},
    {100010100, "Support", "a returned support charge passes it by"},
    {100010105, "SupportReturn", "a support charge that hits it turns back"},
};
/// The last gangster and tool ids that the gift picker of one event offers.
constexpr std::int64_t lastEarlyGangster = 100010128, lastEarlyTool = 100020074;
/// The least rarity that the gift pickers list.
constexpr std::int64_t giftRarity = 5;
/// The guild-war region that stands for a player's home.
constexpr std::int64_t homeRegion = 9999;
/// Medal kinds stored as x 10000, and the largest value that still fits a 32-bit integer then.
constexpr std::int64_t medalFlatScale = 10000, maxMedalFlatValue = 214748;
/// Past this round the rebirth factor is the stage's bonus plus a growth that stops at the cap.
constexpr std::int64_t cappedBonusRound = 5000;
// checkStages applies this to rows that reach past cappedBonusRound; a row that ends at or before
// that round may have a larger bonus.
constexpr double maxRebornBonus = 5;
/// Rows of a hire or tool list that must differ: rarity 1 to 5.
constexpr int distinctHireRows[] = {2, 2, 2, 5, 4};

/// Tool stats and the most that counts of each; the rest turns into health.
const std::map<std::string, std::int64_t, std::less<>> toolCaps = {
    {"cooltime", 30},         {"criProb", 30},         {"criDmg", 3000},      {"speed", 40},
    {"shortAtkDebuff", 70},   {"longAtkDebuff", 70},   {"shortHpDebuff", 70}, {"longHpDebuff", 70},
    {"shortSkillDebuff", 70}, {"longSkillDebuff", 70}, {"criProbDebuff", 20}, {"cooltimeDebuff", 30},
    {"speedDebuff", 40},      {"criDmgDebuff", 60},    {"atkDelay", 40},      {"atkDelayDebuff", 50},
    {"faint", 200},           {"boxSkull", 100},       {"longRange", 30},     {"knock", 100},
    {"roundAdd", 90}};

// Each of these must have a row in Sound, and that row must be of type 0, which is what
// checkSounds takes for music.
const std::set<std::string, std::less<>> musicKeys = {"bgm_ingame_normal",    "bgm_ingame_def",   "bgm_ingame_pvp",
                                                      "bgm_ingame_pvp_group", "bgm_ingame_train", "bgm_ingame_war",
                                                      "bgm_ingame_out",       "bgm_ingame_club"};

// For these checkSounds asks that a row exists; unlike the music keys, their type is not
// prescribed.
const std::set<std::string, std::less<>> effectKeys = {
    "sfx_ingame_business", "sfx_ingame_crowdfoot",   "sfx_ingame_crowdvoice", "sfx_ingame_death",
    "sfx_ingame_def_end",  "sfx_ingame_explosion",   "sfx_ingame_goldget",    "sfx_ingame_hit",
    "sfx_spike_ground",    "sfx_ui_button_levelup",  "sfx_ui_button_normal",  "sfx_ui_button_special",
    "sfx_ui_button_tab",   "sfx_ui_congratulation",  "sfx_ui_failed",         "sfx_ui_itemget",
    "sfx_ui_lottery_lose", "sfx_ui_lottery_scratch", "sfx_ui_lottery_win",    "sfx_ui_popclose",
    "sfx_ui_popopen",      "sfx_ui_slide",           "sfx_ui_victory"};

/// Skills that act without a carrier: the fighter guards itself or strikes with its hand.
constexpr std::string_view selfSkills[] = {"HandWind",  "MeleeDef", "RangeDef", "AllDef",
                                           "SkillDmgX", "AtkDmgX",  "NotDeath", "Immune"};

/// The title's music, which the game plays by file rather than by key.
constexpr std::string_view titleMusic = "sound/bgm_title";

/// The loudest music that does not clip once the game fades it in.
constexpr double maxMusicVolume = 0.47;

// Strips spaces and tabs from both ends; line breaks stay. The result is a view into the
// argument's characters, so it must not outlive them.
std::string_view trim(std::string_view text)
{
    std::size_t first = text.find_first_not_of(" \t");
    // A text of blanks alone has no first character to start at, and substr would throw for npos.
    if (first == std::string_view::npos)
        return {};
    // The second search cannot fail, since a character that is not blank was just found. For "  ab
    // " the first is 2 and the last is 3, so the length is 3 - 2 + 1 = 2.
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// Cuts at each separator and trims the pieces. Empty pieces are kept, because callers report them:
// "a,,b" gives three pieces and "a," gives two. An empty text gives one empty piece, never an
// empty vector, so a caller that counts pieces has to test for an empty text itself.
std::vector<std::string> split(std::string_view text, char separator)
{
    std::vector<std::string> pieces;
    std::size_t start = 0;
    while (true) {
        std::size_t at = text.find(separator, start);
        // With no further separator the count is npos, which substr takes as "up to the end", so
        // the last piece needs no code of its own.
        pieces.emplace_back(trim(text.substr(start, at == std::string_view::npos ? at : at - start)));
        if (at == std::string_view::npos)
            return pieces;
        // After a trailing separator, start equals the size. That is still a valid position for
        // find and substr, and yields the last, empty piece.
        start = at + 1;
    }
}

// Gives the number only if the whole text is one decimal integer within low..high, both included.
// Nothing is clamped: a value outside the range gives nullopt, just like a malformed one.
std::optional<std::int64_t> parseInteger(std::string_view text, std::int64_t low, std::int64_t high)
{
    std::int64_t value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars stops at the first character that does not fit, so "12a" ends before the 'a' and
    // is caught by the end test. It takes no leading blanks or plus sign, and reports a value too
    // large for 64 bits as an error.
    if (error != std::errc() || end != text.data() + text.size() || value < low || value > high)
        return std::nullopt;
    return value;
}

// Same strictness as parseInteger: the number must fill the text. from_chars ignores the locale,
// so the decimal mark is a point on each machine.
std::optional<double> parseReal(std::string_view text)
{
    double value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars also accepts "inf" and "nan", which no rule on ranges could judge sensibly;
    // isfinite turns them away.
    if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

// The bounds of FieldKind::Int cells; Int64 cells are checked against the 64-bit limits instead.
constexpr std::int64_t int32Min = std::numeric_limits<std::int32_t>::min();
constexpr std::int64_t int32Max = std::numeric_limits<std::int32_t>::max();

/// The masks of a skill list, as the game reads them.
std::pair<std::uint64_t, std::uint64_t> skillMasks(std::string_view list)
{
    // Index 0 collects the first series and index 1 the second, which begins after the word
    // "ExpandSkill".
    std::uint64_t masks[2] = {0, 0};
    int series = 0;
    for (const std::string& piece : split(list, '_')) {
        // An empty name ends the reading, so in "Melee__Trap" the second skill is not seen.
        // checkCell reports such a list.
        if (piece.empty())
            break;
        // The marker itself sets no bit; it switches the mask that later names go to. There is no
        // way back to the first series within a list.
        if (piece == "ExpandSkill") {
            series = 1;
            continue;
        }
        // An unknown name adds no bit here, as checkCell already reports it.
        masks[series] |= static_cast<std::uint64_t>(names::skill().find(piece).value_or(0));
    }
    return {masks[0], masks[1]};
}

// Looks for the skill's bit in the mask of its own series, so an equal bit in the other mask does
// not count. An unknown name has the bit 0 and therefore gives false.
bool hasSkill(std::pair<std::uint64_t, std::uint64_t> masks, std::string_view name)
{
    auto bit = static_cast<std::uint64_t>(names::skill().find(name).value_or(0));
    return ((isSecondSeriesSkill(name) ? masks.second : masks.first) & bit) != 0;
}

/// Reads the fields of rows, reporting against their table and line.
class Checker {
public:
    // Keeps references to all five arguments, so they must outlive the checker. checkTables
    // creates it and runs it in one expression.
    Checker(const TableSet& tables, const Catalog& korean, Problems& problems, const FrameSet& frames,
            const FrameSet& files)
        : tables(tables), korean(korean), problems(problems), frames(frames), builtFiles(files)
    {}

    // Makes one pass over the tables given to the constructor and leaves its findings in problems.
    void run();

private:
    const TableSet& tables;
    const Catalog& korean;
    Problems& problems;
    const FrameSet& frames;
    /// The built sounds and rigs.
    const FrameSet& builtFiles;

    /// The row being checked, for messages.
    const TableSource* table = nullptr;
    const SheetRow* row = nullptr;

    // Needs an opened table, since the file name comes from it. The format string is checked
    // against the arguments at compile time.
    template <typename... Args>
    void fail(fmt::format_string<Args...> format, Args&&... args)
    {
        problems.add(table->sheet.file, row ? row->line : 0, format, std::forward<Args>(args)...);
    }

    /// Starts on a table; false when it has no source (already reported).
    bool open(std::string_view name)
    {
        // Sets the table even when it is missing, which leaves it null: after a false result
        // neither rows() nor fail() may be called.
        table = tables.find(name);
        // Without this, a message about the new table could carry the line of a row from the table
        // before.
        row = nullptr;
        return table != nullptr;
    }
    // Refers to the table's own vector, not a copy, so pointers to its rows stay good and can be
    // compared.
    const std::vector<SheetRow>& rows() const { return table->sheet.rows; }

    // Reads a missing or malformed cell as 0. That is why the rules are mostly written as "1 or
    // more": they catch the absent value along with the bad one. The full 64-bit range is accepted
    // here; the 32-bit limit of Int fields is checkCell's matter.
    std::int64_t integer(const SheetRow& r, std::string_view column) const
    {
        auto cell = r.get(column);
        if (!cell)
            return 0;
        return parseInteger(*cell, std::numeric_limits<std::int64_t>::min(), std::numeric_limits<std::int64_t>::max())
            .value_or(0);
    }
    // Follows the same rule as integer: an absent or unreadable cell counts as 0 and so fails a
    // test for "above 0".
    double real(const SheetRow& r, std::string_view column) const
    {
        auto cell = r.get(column);
        return cell ? parseReal(*cell).value_or(0) : 0;
    }
    // An absent cell comes back as an empty string; use require or get where the difference
    // matters.
    std::string text(const SheetRow& r, std::string_view column) const { return r.get(column).value_or(""); }
    // The three short forms read the current row. To look into another table during a check, use
    // the forms that take a row, which leave the place for messages alone.
    std::int64_t integer(std::string_view column) const { return integer(*row, column); }
    double real(std::string_view column) const { return real(*row, column); }
    std::string text(std::string_view column) const { return text(*row, column); }

    /// The ids of a table's rows, by key column.
    std::set<std::int64_t> keys(std::string_view name, std::string_view column) const;

    void checkFields();
    void checkPictures();
    void checkRigs();
    // '0' is the character that directly follows '/', so the names beginning with "sound/" lie
    // between these two positions of the sorted set. Equal positions mean that there are none;
    // checkSounds then leaves out its tests for built files.
    bool hasSounds() const { return builtFiles.lower_bound("sound/") != builtFiles.lower_bound("sound0"); }
    // Judges one cell by the kind of its field alone; rules that need other cells or tables are in
    // the checks below.
    void checkCell(const Field& field, const std::string& value);
    void checkTranslation(const Field& field, const std::string& english);
    void require(std::initializer_list<std::string_view> columns);
    // The order of expected counts, as the found conversions are compared with it one by one.
    void expectConversions(std::string_view column, std::vector<std::string> expected);

    void checkGangsters();
    void checkGangsterPrices();
    void checkPassives();
    void checkSets();
    void checkTools();
    void checkMedals();
    void checkOutgoing();
    void checkStages();
    void checkBusinesses();
    void checkAreas();
    void checkQuests();
    void checkTickets();
    void checkEtc();
    void checkShops();
    void checkLeague();
    void checkGuild();
    void checkSounds();
    void checkSequence(std::string_view column, std::string_view what);
};

// Goes to the table set directly instead of through open, so that a check can gather ids of
// another table without losing its own table and row. A missing table gives an empty set, and an
// unreadable key enters the set as 0.
std::set<std::int64_t> Checker::keys(std::string_view name, std::string_view column) const
{
    std::set<std::int64_t> found;
    if (const TableSource* source = tables.find(name))
        for (const SheetRow& r : source->sheet.rows)
            found.insert(integer(r, column));
    return found;
}

// Each check opens the tables it needs, so none relies on what the one before left in table and
// row. The order decides the order of the messages, with the general findings on cells ahead of
// the rules for single tables.
void Checker::run()
{
    checkFields();
    checkPictures();
    checkRigs();
    checkGangsters();
    checkGangsterPrices();
    checkPassives();
    checkSets();
    checkTools();
    checkMedals();
    checkOutgoing();
    checkStages();
    checkBusinesses();
    checkAreas();
    checkQuests();
    checkTickets();
    checkEtc();
    checkShops();
    checkLeague();
    checkGuild();
    checkSounds();
}

// Applies the schema to every table that was read: known columns, at least one row, a usable and
// unique key, and cells that fit their kinds.
void Checker::checkFields()
{
    for (const auto& [tableName, source] : tables.all()) {
        // Set by hand instead of with open, since the loop already holds the source.
        table = &source;
        row = nullptr;
        const TableSchema& schema = *source.schema;
        // An unknown column is reported once here, for the table, and its cells are passed over
        // further down.
        for (const std::string& column : source.sheet.columns)
            if (!schema.field(column))
                fail("\"{}\" is not a field of {}", column, schema.name);
        if (source.sheet.rows.empty())
            fail("no rows: the game takes an empty table for a failed load");
        std::set<std::string> seenKeys;
        // The schema's first field is the key, so moving a field to the front of a schema changes
        // what must be unique.
        const Field& keyField = schema.fields.front();
        for (const SheetRow& r : source.sheet.rows) {
            row = &r;
            // The tests form a chain: a missing key or an integer key of 0 gets its own message
            // and is not entered among the seen keys. So two rows without a key are each reported
            // as such, not as duplicates.
            auto key = r.get(keyField.name);
            if (!key)
                fail("no {}: the game would skip this row", keyField.name);
            else if (keyField.kind == FieldKind::Int && key == "0")
                fail("{} is 0: the game would skip this row", keyField.name);
            else if (!seenKeys.insert(*key).second)
                fail("{} {} appears twice; the game would keep only the first", keyField.name, *key);
            // Only cells that are present get here; whether a cell may be absent is decided by the
            // require calls of the single checks.
            for (const auto& [column, value] : r.cells)
                if (const Field* field = schema.field(column))
                    checkCell(*field, value);
        }
    }
}

// Compares the picture names in the tables with the frames that exist. An absent cell passes here,
// because some of these fields are optional.
void Checker::checkPictures()
{
    // With no frames given there is nothing to compare with, and each picture name would be
    // reported.
    if (frames.empty())
        return;
    // The fields that name a picture of a sheet, by table.
    const std::pair<std::string_view, std::vector<std::string_view>> pictureFields[] = {
        {"Gangster", {"portraitNormal", "portraitSuper", "atkEffect", "atkBullet", "skillEffect", "skillBullet"}},
        {"Tool", {"icon"}},
        {"Medal", {"icon"}},
        {"Area", {"image"}},
        {"Quest", {"icon"}},
        {"Ticket", {"rewardImage"}},
        {"Shop_Item", {"icon"}},
        {"Shop_Gem", {"icon", "giftMark"}},
        {"Shop_Skull", {"icon", "giftMark"}},
        {"Shop_Package", {"icon", "giftMark"}},
        {"WarShop", {"icon"}},
        {"WarRegion", {"icon"}},
        {"GuildBuilding", {"image"}},
        {"Outgoing", {"icon", "frontImage", "backImage"}},
        {"Event", {"image"}},
        {"Notics", {"image"}},
        {"Stage_List", {"front", "back"}},
    };
    // A table without a source is skipped, and the others are still checked.
    for (const auto& [name, fields] : pictureFields) {
        if (!open(name))
            continue;
        for (const SheetRow& r : rows()) {
            row = &r;
            for (std::string_view field : fields)
                if (auto picture = r.get(field); picture && !frames.contains(*picture))
                    fail("{}: no picture \"{}\"", field, *picture);
        }
    }
    // A hit effect is a sheet of numbered frames; a trap's has more.
    constexpr int hitFrames = 5, trapFrames = 7;
    if (open("Gangster"))
        for (const SheetRow& r : rows()) {
            row = &r;
            auto sheet = r.get("skillEffectHit");
            if (!sheet)
                continue;
            // ".plist" has six characters, so "hit.plist" becomes "hit", whose first frame is then
            // "hit_01.png". A name without the ending is used as it is.
            std::string stem = sheet->ends_with(".plist") ? sheet->substr(0, sheet->size() - 6) : *sheet;
            // The count depends on the gangster's skills, so two rows with the same sheet may ask
            // for different numbers of frames.
            int frameCount = hasSkill(skillMasks(text("skillType")), "Trap") ? trapFrames : hitFrames;
            for (int frame = 1; frame <= frameCount; ++frame)
                if (!frames.contains(fmt::format("{}_{:02d}.png", stem, frame))) {
                    fail("skillEffectHit: the sheet {} has no frame {}_{:02d}.png", *sheet, stem, frame);
                    // One missing frame is enough to report the sheet; otherwise an absent sheet
                    // would give five or seven messages for each row.
                    break;
                }
        }
    row = nullptr;
}

void Checker::checkRigs()
{
    // Rigs are checked once some are built.
    if (builtFiles.lower_bound("spine/") == builtFiles.lower_bound("spine0"))
        return;
    // These name files, so they are looked up among the built files and not among the frames that
    // checkPictures uses.
    const std::pair<std::string_view, std::vector<std::string_view>> rigFields[] = {
        {"Gangster", {"spine", "atlas", "atlasSuper"}},
        {"Business_Girl", {"spine", "data"}},
    };
    for (const auto& [name, fields] : rigFields) {
        if (!open(name))
            continue;
        for (const SheetRow& r : rows()) {
            row = &r;
            // The name must match the built file's name exactly; a cell that is absent is left to
            // require.
            for (std::string_view field : fields)
                if (auto file = r.get(field); file && !builtFiles.contains(*file))
                    fail("{}: no rig file \"{}\"", field, *file);
        }
    }
    row = nullptr;
}

// Adds one message or more for a cell that its field's kind does not allow. It changes nothing, so
// the later checks read the same cell again and see 0 for a bad number.
void Checker::checkCell(const Field& field, const std::string& value)
{
    switch (field.kind) {
    // The reader used by the later checks accepts 64 bits, so this is where a value such as
    // 2147483648 is caught.
    case FieldKind::Int:
        if (!parseInteger(value, int32Min, int32Max))
            fail("{}: \"{}\" is not a 32-bit integer", field.name, value);
        break;
    case FieldKind::Int64:
        if (!parseInteger(value, std::numeric_limits<std::int64_t>::min(), std::numeric_limits<std::int64_t>::max()))
            fail("{}: \"{}\" is not an integer", field.name, value);
        break;
    case FieldKind::Real:
        if (!parseReal(value))
            fail("{}: \"{}\" is not a number", field.name, value);
        break;
    case FieldKind::Text: break;
    case FieldKind::Translated: checkTranslation(field, value); break;
    // The cell holds a key and not the text itself, so the catalog is asked for the key instead of
    // a translation.
    case FieldKind::TextKey:
        if (!korean.keyed(value))
            fail("{}: no text has the key \"{}\"", field.name, value);
        break;
    case FieldKind::Name:
        if (!field.names->find(value))
            fail("{}: \"{}\" is not a {} name", field.name, value, field.names->title);
        break;
    case FieldKind::NameList:
    // Both lists are split at commas and differ in what an item may be. After an empty item the
    // loop goes on, so in "12,,x" the gap and the "x" are both reported.
    case FieldKind::IntList:
        for (const std::string& piece : split(value, ',')) {
            if (piece.empty())
                fail("{}: an empty item ends the list early", field.name);
            else if (field.kind == FieldKind::NameList && !field.names->find(piece))
                fail("{}: \"{}\" is not a {} name", field.name, piece, field.names->title);
            else if (field.kind == FieldKind::IntList && !parseInteger(piece, std::numeric_limits<std::int64_t>::min(),
                                                                       std::numeric_limits<std::int64_t>::max()))
                fail("{}: \"{}\" is not an integer", field.name, piece);
        }
        break;
    // Walks the list just as skillMasks does. The flag tells on which side of "ExpandSkill" the
    // walk is, and each name must belong to the series of that side.
    case FieldKind::Skills: {
        bool second = false;
        for (const std::string& piece : split(value, '_')) {
            if (piece.empty()) {
                fail("{}: an empty name ends the list early", field.name);
                // The rest is not judged, since skillMasks stops at the same place.
                break;
            }
            if (piece == "ExpandSkill") {
                // A second marker changes nothing in the masks, but it is reported because it
                // suggests that the list is not what it seems.
                if (second)
                    fail("{}: \"ExpandSkill\" twice", field.name);
                second = true;
            } else if (!names::skill().find(piece)) {
                fail("{}: \"{}\" is not a skill name", field.name, piece);
            } else if (isSecondSeriesSkill(piece) != second) {
                // If the marker has been passed, a misplaced name is one of the first series and
                // belongs before it; otherwise it is one of the second and belongs after.
                fail("{}: \"{}\" belongs {} \"ExpandSkill\"", field.name, piece, second ? "before" : "after");
            }
        }
        break;
    }
    }
}

// True when a text has neither an ASCII letter nor a byte of a non-ASCII character, as with "+5%"
// or ".", and for an empty text. A "%d" alone contains a letter and so does need a translation.
bool isUntranslatedText(std::string_view text)
{
    return std::none_of(text.begin(), text.end(), [](char c) {
        // The cast matters where char is signed: the bytes of UTF-8 characters would be negative
        // there and never reach 0x80.
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || static_cast<unsigned char>(c) >= 0x80;
    });
}

// Asks for a Korean text for each English one that has words. A missing text ends the check, as
// there are no conversions to compare.
void Checker::checkTranslation(const Field& field, const std::string& english)
{
    if (isUntranslatedText(english))
        return;
    auto translation = korean.translate(english);
    if (!translation) {
        fail("{}: no Korean text for \"{}\"", field.name, english);
        return;
    }
    // The same figures are put into either text, so a "%d" that stands where the other has "%s"
    // would take an argument of the wrong type. Order and number must agree too.
    if (conversions(*translation) != conversions(english))
        fail("{}: the Korean text of \"{}\" has other conversions", field.name, english);
}

// Reports each absent column of the current row separately, so one run shows all that the row
// lacks.
void Checker::require(std::initializer_list<std::string_view> columns)
{
    for (std::string_view column : columns)
        if (!row->get(column))
            fail("{} is missing", column);
}

// Compares the conversions of the current row's cell with the exact list that the game fills in.
// An empty list asks for a text without any; an absent cell is read as an empty text.
void Checker::expectConversions(std::string_view column, std::vector<std::string> expected)
{
    std::vector<std::string> found = conversions(text(column));
    if (found != expected)
        fail("{} must take {} as its figures, not {}", column,
             expected.empty() ? std::string("nothing") : fmt::format("{}", fmt::join(expected, " ")),
             found.empty() ? std::string("nothing") : fmt::format("{}", fmt::join(found, " ")));
}

// Checks that the rows count up from 1 in the order of the source; sorted values in shuffled rows
// do not pass. It ends with the row cleared, so a caller has to set it again in its own loop.
void Checker::checkSequence(std::string_view column, std::string_view what)
{
    std::int64_t expected = 1;
    for (const SheetRow& r : rows()) {
        row = &r;
        // The expected number goes on by one whatever the row says. With 1, 2, 4, 5 both the 4 and
        // the 5 are reported, so the first message points at the gap.
        if (integer(column) != expected)
            fail("{} {} where {} {} belongs: {} runs 1, 2, 3 without gaps", column, integer(column), column, expected,
                 what);
        ++expected;
    }
    row = nullptr;
}

// Checks each gangster by itself and gathers counts, ids and skills on the way; the rules about
// the table as a whole follow after the loop, when those are complete.
void Checker::checkGangsters()
{
    if (!open("Gangster"))
        return;
    // Collected before the loop so that each row's passive is a lookup rather than another walk
    // through Passive.
    std::set<std::int64_t> passives = keys("Passive", "id");
    std::set<std::string> sounds;
    if (const TableSource* sound = tables.find("Sound"))
        for (const SheetRow& r : sound->sheet.rows)
            sounds.insert(text(r, "key"));
    // Remembers the skeleton with which an atlas was first seen; later rows with that atlas are
    // held against it.
    std::map<std::string, std::string> skeletonOfAtlas;
    std::set<std::string> usedSkills;
    // English is written in a Latin script; Korean, the base language, in a wide one.
    const std::size_t shortDialogLimit = dialogLimit(Language{}), longDialogLimit = dialogLimit(languages().front());
    // Indexed by the rarity itself, 1 to 5; index 0 stays unused.
    int perRarity[6] = {};
    int earlyGifts = 0;
    std::set<std::int64_t> ids;
    for (const SheetRow& r : rows()) {
        row = &r;
        std::int64_t id = integer("id");
        ids.insert(id);
        if (id < firstGangsterId || id > lastGangsterId)
            fail("id {} is outside {}..{}", id, firstGangsterId, lastGangsterId);
        // Counts gangsters the gift picker can offer: both the id limit and the rarity must fit,
        // so a high rarity with a later id does not help.
        if (id <= lastEarlyGangster && integer("startRarity") >= giftRarity)
            ++earlyGifts;
        require({"name",          "job",       "category", "battleType", "battleTypeText", "range",
                 "startRarity",   "spine",     "atlas",    "atlasSuper", "scale",          "portraitNormal",
                 "portraitSuper", "atkType",   "atkDelay", "skillType",  "skillBone",      "skillCool",
                 "skillName",     "skillDesc", "dialog01", "dialog02"});
        std::int64_t rarity = integer("startRarity");
        // This test also protects the array below: a rarity outside 1..5 must not be used as an
        // index.
        if (rarity < 1 || rarity > 5)
            fail("startRarity {} is outside 1..5", rarity);
        else
            ++perRarity[rarity];
        for (std::string_view stat : {"atk", "health", "special"})
            if (integer(stat) < 1)
                fail("{} must be 1 or more: the game divides by it", stat);
        if (real("range") <= 0)
            fail("range must be above 0");
        if (real("scale") <= 0)
            fail("scale must be above 0");
        if (real("skillCool") <= 0)
            fail("skillCool must be above 0");
        // Both atlases of a row belong to the same skeleton, so they go through the same test.
        // try_emplace leaves an existing entry alone, which keeps the skeleton of the first row as
        // the measure.
        for (const std::string& atlas : {text("atlas"), text("atlasSuper")}) {
            auto [at, added] = skeletonOfAtlas.try_emplace(atlas, text("spine"));
            if (!added && at->second != text("spine"))
                fail("atlas {} is used with {} and {}: an atlas belongs to one skeleton", atlas, at->second,
                     text("spine"));
        }
        auto masks = skillMasks(text("skillType"));
        // Collects the skills that at least one gangster has; the last loop of this method reports
        // the others. Names with the bit 0 have no effect on a mask and are left out.
        for (const auto& [skill, bit] : names::skill().values)
            if (bit != 0 && hasSkill(masks, skill))
                usedSkills.insert(skill);
        for (const SpecialGangster& special : specialGangsters)
            if (id == special.id && !hasSkill(masks, special.skill))
                fail("gangster {} needs the skill {}: {}", id, special.skill, special.why);
        // One rarity 1 gangster with this skill is enough to be reported, whatever else its list
        // holds.
        if (rarity == 1 && hasSkill(masks, "RecallGang"))
            fail("RecallGang on a rarity 1 gangster would summon without end");
        // Decides below whether the skill's bone, bullet and speed are required.
        bool shootsSkill = hasSkill(masks, "RangeD") || hasSkill(masks, "RangeH");
        bool guards = std::any_of(std::begin(selfSkills), std::end(selfSkills),
                                  [&](std::string_view skill) { return hasSkill(masks, skill); });
        // A skill list made of "Trap" alone fails, for example: it names neither a carrier nor one
        // of the selfSkills.
        if (!hasSkill(masks, "Melee") && !shootsSkill && !hasSkill(masks, "Buff") && !guards)
            fail("skillType needs Melee, RangeD, RangeH or Buff to carry the skill, or a skill of its own kind");
        // Used for the normal attack and for the skill, with the column names passed in so that
        // messages name the right ones. A shot needs a bulletBone name, a bullet and a speed
        // within 1 to maxProjectileSpeed. Without a shot, bullet and speed are ignored and the
        // bone may be empty or any of fighterBones.
        auto checkShot = [&](std::string_view bone, std::string_view bullet, std::string_view speed, bool shoots) {
            if (shoots) {
                if (!names::bulletBone().find(text(bone)))
                    fail("{} must be \"bullet\" or \"throw\" for a shot", bone);
                if (text(bullet).empty())
                    fail("a shot needs {}", bullet);
                if (real(speed) < 1 || real(speed) > maxProjectileSpeed)
                    fail("{} {} is outside 1..{}", speed, real(speed), maxProjectileSpeed);
            } else if (!text(bone).empty() && !fighterBones.contains(text(bone))) {
                fail("{}: \"{}\" is not a bone of the fighters", bone, text(bone));
            }
        };
        std::string atkType = text("atkType");
        // Each attack type other than "Melee" counts as a shot, so a new type has to bring a
        // bullet unless this condition is changed.
        checkShot("atkBulletBone", "atkBullet", "atkBulletSpeed", atkType != "Melee");
        checkShot("skillBone", "skillBullet", "skillBulletSpeed", shootsSkill);
        // The sounds are optional, but a name that is given must be a key of the Sound table.
        for (std::string_view sound : {"atksound", "skillSound", "skillSoundHit"})
            if (!text(sound).empty() && !sounds.contains(text(sound)))
                fail("{}: \"{}\" is not a key of Sound", sound, text(sound));
        // 0, which is also what an absent cell gives, means no passive here and is not looked up.
        if (std::int64_t passive = integer("passive7"); passive != 0 && !passives.contains(passive))
            fail("passive7 {} is not a Passive id", passive);
        for (std::string_view dialog : {"dialog01", "dialog02"}) {
            std::string english = text(dialog);
            // A single point stands for a line without words, so neither its length nor its Korean
            // text is checked.
            if (english == ".")
                continue;
            // size() counts bytes, not characters, and the limit is in bytes as well.
            if (english.size() > shortDialogLimit)
                fail("{} is {} bytes; the game drops lines over {}", dialog, english.size(), shortDialogLimit);
            // The Korean limit is a separate one because a Hangul syllable takes three bytes in
            // UTF-8. A missing translation is not reported again here.
            if (auto korean_ = korean.translate(english); korean_ && korean_->size() > longDialogLimit)
                fail("{} in Korean is {} bytes; the game drops lines over {}", dialog, korean_->size(),
                     longDialogLimit);
        }
    }
    // What follows concerns the table as a whole, so it must not carry the line of the last
    // gangster.
    row = nullptr;
    for (std::int64_t needed : {fallbackGangster, defaultHolder})
        if (!ids.contains(needed))
            fail("gangster {} must exist", needed);
    for (const SpecialGangster& special : specialGangsters)
        if (!ids.contains(special.id))
            fail("gangster {} must exist: {}", special.id, special.why);
    // The picker offers ids up to the limit and nothing below the gift rarity, so gangsters added
    // later cannot fill it.
    if (earlyGifts == 0)
        fail("no gangster of startRarity {} or more has an id up to {}: the event gift picker would be empty",
             giftRarity, lastEarlyGangster);
    // The rarity of the default holder is checked apart from its existence, so a missing row gives
    // one message and not two.
    for (const SheetRow& r : rows())
        if (integer(r, "id") == defaultHolder && integer(r, "startRarity") != 5) {
            row = &r;
            fail("gangster {} is the default holder and must have startRarity 5", defaultHolder);
        }
    row = nullptr;
    // The table of needed rows starts at index 0 for rarity 1, hence the minus one. Rarity 4 needs
    // five gangsters, for example, and rarity 5 needs four.
    for (int rarity = 1; rarity <= 5; ++rarity)
        if (perRarity[rarity] < distinctHireRows[rarity - 1])
            fail("{} gangsters of startRarity {}; a hire list needs {}", perRarity[rarity], rarity,
                 distinctHireRows[rarity - 1]);
    // "ExpandSkill" is left out since it is the marker between the series and not a skill that a
    // gangster could have.
    for (const auto& [skill, bit] : names::skill().values)
        if (bit != 0 && skill != "ExpandSkill" && !usedSkills.contains(skill))
            fail("no gangster has the skill {}", skill);
}

// Which prices a row needs depends on its rarity: marks up to 4, gems from 5 on, and an evolution
// price for all but rarity 9.
void Checker::checkGangsterPrices()
{
    if (!open("Gangster_Price"))
        return;
    std::set<std::int64_t> rarities;
    for (const SheetRow& r : rows()) {
        row = &r;
        std::int64_t rarity = integer("rarity");
        rarities.insert(rarity);
        if (rarity < 1 || rarity > 9)
            fail("rarity {} is outside 1..9", rarity);
        if (rarity <= 4 && integer("buyMarkPrice") < 1)
            fail("buyMarkPrice must be 1 or more for rarity {}", rarity);
        // Half of 2 is 1, the least price that still costs something; with whole numbers, half of
        // 1 would be 0.
        if (rarity >= 5 && integer("buyGemPrice") < 2)
            fail("buyGemPrice must be 2 or more for rarity {}: tools cost half of it", rarity);
        if (rarity <= 8 && integer("evolutionGemPrice") < 1)
            fail("evolutionGemPrice must be 1 or more for rarity {}", rarity);
        if (integer("sellMarkPrice") < 2)
            fail("sellMarkPrice must be 2 or more: tools sell for half of it");
    }
    row = nullptr;
    // Each rarity needs its own row, as the checks above see only the rows that exist.
    for (int rarity = 1; rarity <= 9; ++rarity)
        if (!rarities.contains(rarity))
            fail("no price for rarity {}", rarity);
}

// Checks the range and chance of each passive, then what the rows must give together.
void Checker::checkPassives()
{
    if (!open("Passive"))
        return;
    constexpr std::int64_t totalWeight = 100, largestId = 21;
    // For these ids the value is a percentage taken off the damage; above 100 it would take off
    // more than there is.
    const std::set<std::int64_t> cuts = {7, 8, 9, 10, 11, 12, 14, 15};
    std::int64_t total = 0;
    std::set<std::int64_t> ids;
    for (const SheetRow& r : rows()) {
        row = &r;
        std::int64_t id = integer("id");
        ids.insert(id);
        if (id < 1 || id > largestId)
            fail("id {} is outside 1..{}", id, largestId);
        // Summed over all rows and compared once at the end. Adding a passive therefore means
        // lowering the chance of another one.
        total += integer("prob");
        if (integer("prob") < 1)
            fail("prob must be 1 or more");
        if (integer("minValue") < 1 || integer("minValue") > integer("maxValue"))
            fail("minValue {} and maxValue {} must satisfy 1 <= min <= max", integer("minValue"), integer("maxValue"));
        if (cuts.contains(id) && integer("maxValue") > 100)
            fail("passive {} cuts damage in per cent: maxValue at most 100", id);
        // Three whole numbers are filled into the description, so a translator or editor may not
        // drop one of them.
        expectConversions("desc", {"%d", "%d", "%d"});
    }
    row = nullptr;
    if (total != totalWeight)
        fail("prob adds up to {}; it must be exactly {}", total, totalWeight);
    // The ids 17 to 21 are allowed by the range above but may be absent.
    for (std::int64_t id = 1; id <= 16; ++id)
        if (!ids.contains(id))
            fail("passive {} has a fixed meaning and must exist", id);
}

// Checks each set's levels and members, with one rule across rows: some kinds may occur once only.
void Checker::checkSets()
{
    if (!open("GangsterSet"))
        return;
    constexpr std::size_t maxMembers = 7;
    std::set<std::int64_t> gangsters = keys("Gangster", "id");
    // The kinds whose bonus replaces an earlier one. Sets of other kinds may repeat, and are not
    // entered in kinds.
    const std::set<std::string, std::less<>> assignedKinds = {"AtkCriProb", "AtkCriDmg", "Mark"};
    std::set<std::string, std::less<>> kinds;
    for (const SheetRow& r : rows()) {
        row = &r;
        std::int64_t levels = integer("maxLevel");
        if (levels < 1 || levels > 4)
            fail("maxLevel {} is outside 1..4", levels);
        // A set with maxLevel 2 needs level1 and level2. The limit of 4 keeps the loop to columns
        // that can exist when maxLevel itself is wrong.
        for (std::int64_t level = 1; level <= std::min<std::int64_t>(levels, 4); ++level)
            if (integer(fmt::format("level{}", level)) < 1)
                fail("level{} must be 1 or more", level);
        std::vector<std::string> members = split(text("listStr"), ',');
        // The text is tested as well as the count, because split gives one empty piece for an
        // empty list and the count would be 1.
        if (text("listStr").empty() || members.size() > maxMembers)
            fail("a set has 1 to {} members, not {}", maxMembers, text("listStr").empty() ? 0 : members.size());
        std::set<std::int64_t> seen;
        for (const std::string& member : members) {
            // An item that is not a number becomes 0 and is then reported as no gangster, in its
            // original spelling.
            std::int64_t id = parseInteger(member, 0, std::numeric_limits<std::int64_t>::max()).value_or(0);
            if (!gangsters.contains(id))
                fail("listStr: {} is not a gangster", member);
            else if (!seen.insert(id).second)
                fail("listStr: {} twice", member);
        }
        // The description takes a single figure, the bonus.
        expectConversions("desc", {"%d"});
        require({"name", "gangsterSet"});
        // These bonuses are assigned rather than added up, so a second set of the kind would count for nothing.
        if (assignedKinds.contains(text("gangsterSet")) && !kinds.insert(text("gangsterSet")).second)
            fail("a second {} set: only the last one of its kind counts", text("gangsterSet"));
    }
}

// Checks each tool and counts those that the shop, the exchange and the gift picker can draw from.
// The counts are judged after the loop.
void Checker::checkTools()
{
    if (!open("Tool"))
        return;
    int shopRows[6] = {};
    int plainFives = 0, skullDebuffs = 0, skullPlain = 0, earlyGifts = 0;
    for (const SheetRow& r : rows()) {
        row = &r;
        std::int64_t id = integer("id");
        if (id < firstToolId || id > lastToolId)
            fail("id {} is outside {}..{}", id, firstToolId, lastToolId);
        std::int64_t rarity = integer("rarity");
        if (id <= lastEarlyTool && rarity >= giftRarity)
            ++earlyGifts;
        if (rarity < 1 || rarity > 6)
            fail("rarity {} is outside 1..6", rarity);
        std::int64_t skull = integer("skull"), debuff = integer("debuff");
        // Tools for the shop have skull 0. The rarity test also keeps the index within the array;
        // rarity 6 is valid for a tool but has no place in this count.
        if (skull == 0 && rarity >= 1 && rarity <= 5)
            ++shopRows[rarity];
        // These tools are counted for the shop as well; the three counts for the exchange only
        // serve the messages at the end.
        if (skull == 0 && debuff == 0 && rarity == 5)
            ++plainFives;
        if (skull >= 1 && debuff == 1)
            ++skullDebuffs;
        if (skull >= 1 && debuff == 0)
            ++skullPlain;
        if (debuff != 0 && debuff != 1)
            fail("debuff is 0 or 1");
        // The icon must come from a fixed list, so a picture that exists as a frame is not enough.
        if (std::find(toolImages.begin(), toolImages.end(), text("icon")) == toolImages.end())
            fail("icon \"{}\" is not one of the tool pictures", text("icon"));
        require({"name", "toolText"});
        // The cap itself is allowed. A stat without a cell reads as 0 and passes, so a tool needs
        // cells only for what it changes.
        for (const auto& [stat, cap] : toolCaps)
            if (integer(stat) < 0 || integer(stat) > cap)
                fail("{} {} is outside 0..{}", stat, integer(stat), cap);
        // These stats have no upper limit here, apart from the one that their field's kind sets.
        for (std::string_view stat :
             {"atk", "health", "special", "goldSupplyBattle", "goldSupplyArea", "markSupplyReborn", "gibu"})
            if (integer(stat) < 0)
                fail("{} must not be negative", stat);
    }
    row = nullptr;
    // Uses the same minimum counts as the gangsters' hire list: 2, 2, 2, 5 and 4 for the rarities
    // 1 to 5.
    for (int rarity = 1; rarity <= 5; ++rarity)
        if (shopRows[rarity] < distinctHireRows[rarity - 1])
            fail("{} shop tools (skull 0) of rarity {}; the shop needs {}", shopRows[rarity], rarity,
                 distinctHireRows[rarity - 1]);
    if (plainFives < 2)
        fail("the exchange needs two tools of rarity 5 with skull 0 and debuff 0");
    if (skullDebuffs < 2)
        fail("the exchange needs two tools with skull and debuff 1");
    if (skullPlain < 1)
        fail("the exchange needs a tool with skull and debuff 0");
    if (earlyGifts == 0)
        fail("no tool of rarity {} or more has an id up to {}: the event gift picker would be empty", giftRarity,
             lastEarlyTool);
}

// Checks the value columns of each grade that a medal covers, and that each grade from 1 to 5 is
// covered by some medal.
void Checker::checkMedals()
{
    if (!open("Medal"))
        return;
    bool graded[6] = {};
    // Medals that add a fixed amount instead of a percentage; they are the ones that are stored
    // scaled and shown through "%s".
    const std::set<std::string, std::less<>> flatKinds = {"AtkAdd", "HpAdd", "SkillAdd"};
    for (const SheetRow& r : rows()) {
        row = &r;
        std::int64_t start = integer("startRarity"), end = integer("endRarity");
        if (start < 1 || start > end || end > 5)
            fail("startRarity {} and endRarity {} must satisfy 1 <= start <= end <= 5", start, end);
        if (integer("gradeProb") < 1)
            fail("gradeProb must be 1 or more");
        if (integer("rarity") < 0 || integer("rarity") > 7)
            fail("rarity {} is outside 0..7", integer("rarity"));
        bool flat = flatKinds.contains(text("medalType"));
        // A medal from rarity 2 to 4 is checked in r2, r3 and r4; its other columns are not looked
        // at. The limits 1 and 5 keep the index and the column names valid when the row's own
        // rarities are wrong.
        for (std::int64_t grade = std::max<std::int64_t>(start, 1); grade <= std::min<std::int64_t>(end, 5); ++grade) {
            graded[grade] = true;
            std::int64_t base = integer(fmt::format("r{}_s", grade));
            std::int64_t offset = integer(fmt::format("r{}_offset", grade));
            // A modulo by 0 would be undefined, and an absent cell reads as 0, so it is caught
            // here too.
            if (offset < 1)
                fail("r{}_offset must be 1 or more: the game takes a value modulo it", grade);
            if (base < 0)
                fail("r{}_s must not be negative", grade);
            // 214748 x 10000 is 2147480000 and still fits; 214749 x 10000 is 2147490000, above the
            // 32-bit limit of 2147483647.
            if (flat && base + offset > maxMedalFlatValue)
                fail("r{}_s + r{}_offset is {}; flat medals are stored x {} and must stay at or below {}", grade, grade,
                     base + offset, medalFlatScale, maxMedalFlatValue);
        }
        // The description and the short value text are given the same figure, so both must have
        // the one conversion that suits the kind.
        std::vector<std::string> figure = {flat ? "%s" : "%d"};
        expectConversions("desc", figure);
        expectConversions("valueStr", figure);
        if (text("medalType") == "None")
            fail("medalType None gives nothing");
        require({"name", "icon"});
    }
    row = nullptr;
    // A grade that no medal covers would leave a draw at that grade with nothing to give.
    for (int grade = 1; grade <= 5; ++grade)
        if (!graded[grade])
            fail("no medal drops at grade {}", grade);
}

// Checks both outings and what they take from the Medal table.
void Checker::checkOutgoing()
{
    if (!open("Outgoing"))
        return;
    constexpr std::size_t levelCount = 3, weightCount = 6;
    // Kept across the rows, so a level key must be unique in the whole table and not just within
    // one outing.
    std::set<std::string> outTypes, levels;
    std::set<std::int64_t> ids;
    const TableSource* medals = tables.find("Medal");
    for (const SheetRow& r : rows()) {
        row = &r;
        ids.insert(integer("id"));
        if (integer("id") != 1 && integer("id") != 2)
            fail("id {}: only 1 and 2 are read", integer("id"));
        if (!outTypes.insert(text("outType")).second)
            fail("outType {} twice: progress is kept by it", text("outType"));
        std::vector<std::string> keys_ = split(text("levelKey"), ',');
        // An empty list would still give one piece, which is not three and so is reported.
        if (keys_.size() != levelCount)
            fail("levelKey names {} levels, not {}", keys_.size(), levelCount);
        for (const std::string& key : keys_)
            if (key.empty() || !levels.insert(key).second)
                fail("levelKey \"{}\" is empty or used twice", key);
        for (std::string_view weights : {"prob1", "prob2", "prob3"}) {
            std::vector<std::string> pieces = split(text(weights), ',');
            std::int64_t total = 0;
            for (const std::string& piece : pieces)
                total += parseInteger(piece, 0, int32Max).value_or(-1);
            if (pieces.size() != weightCount || total <= 0)
                fail("{} needs {} weights of 0 or more with a total above 0", weights, weightCount);
        }
        // Starts anew for each row, because each outing has to cover all five grades with its own
        // medal kinds.
        bool graded[6] = {};
        // Marks the grades of every medal whose kind the row drops, with the same limits of 1 and
        // 5 as in checkMedals. The medal rows are read with the forms that take a row, so messages
        // still point at the Outgoing row. Without a Medal table nothing is marked and all grades
        // are reported.
        for (const std::string& kind : split(text("dropMedal"), ','))
            if (medals)
                for (const SheetRow& medal : medals->sheet.rows)
                    if (text(medal, "medalType") == kind)
                        for (std::int64_t g = std::max<std::int64_t>(1, integer(medal, "startRarity"));
                             g <= std::min<std::int64_t>(5, integer(medal, "endRarity")); ++g)
                            graded[g] = true;
        for (int grade = 1; grade <= 5; ++grade)
            if (!graded[grade])
                fail("dropMedal has no medal of grade {}", grade);
        require({"name", "frontImage", "backImage"});
    }
    row = nullptr;
    // The loop reports ids that are too many; this also catches one that is missing.
    if (ids != std::set<std::int64_t>{1, 2})
        fail("Outgoing needs exactly the ids 1 and 2");
}

// Checks that the stage rows cover the rounds from 1 on without gap or overlap, and that each
// weight draws from a pool that has gangsters.
void Checker::checkStages()
{
    if (open("Stage")) {
        checkSequence("seq", "the stage rows");
        // Counts gangsters by the number of the weight column: 1 to 5 are the rarities, and 6
        // holds the rarity 5 gangsters once more. Index 0 stays unused.
        int pool[7] = {};
        if (const TableSource* gangsters = tables.find("Gangster"))
            for (const SheetRow& g : gangsters->sheet.rows) {
                std::int64_t rarity = integer(g, "startRarity");
                if (rarity >= 1 && rarity <= 5)
                    ++pool[rarity];
                if (rarity == 5)
                    ++pool[6];
            }
        // The round at which the next row has to begin.
        std::int64_t nextRound = 1;
        for (const SheetRow& r : rows()) {
            row = &r;
            require({"r1", "r2", "r3", "r4", "r5", "r6"});
            std::int64_t total = 0;
            for (int n = 1; n <= 6; ++n) {
                std::int64_t weight = integer(fmt::format("r{}", n));
                if (weight < 0)
                    fail("r{} must not be negative", n);
                // A weight of 0 never draws, so an empty pool matters only for a weight above it.
                if (weight > 0 && pool[n] == 0)
                    fail("r{} draws from a pool without gangsters", n);
                total += weight;
            }
            // A draw needs a positive total; six columns that are all 0 would leave nothing to
            // choose from.
            if (total <= 0)
                fail("r1..r6 add up to nothing");
            if (integer("stageMin") != nextRound)
                fail("stageMin {} where {} belongs: rows cover every round", integer("stageMin"), nextRound);
            // 0 stands for no end. Rows of 1 to 10, 11 to 50 and 51 to 0 cover every round.
            std::int64_t last = integer("stageMax");
            if (last != 0 && last < integer("stageMin"))
                fail("stageMax {} is below stageMin", last);
            // After a row without an end no round is left, and -1 makes a following row with an
            // ordinary stageMin fail.
            nextRound = last == 0 ? -1 : last + 1;
            if (integer("enemyCount") < 1)
                fail("enemyCount must be 1 or more");
            for (std::string_view rate : {"atkRate", "hpRate", "skillRate", "balanceRate", "rebornBonus"})
                if (real(rate) <= 0)
                    fail("{} must be above 0", rate);
            // Past that round the rebirth factor grows with the round up to a cap, which a larger bonus would lower.
            if ((last == 0 || last > cappedBonusRound) && real("rebornBonus") >= maxRebornBonus)
                fail("rebornBonus {} reaches past round {}, where the rebirth factor stops at {}", real("rebornBonus"),
                     cappedBonusRound, maxRebornBonus);
        }
        row = nullptr;
        // The sequence test cannot see this, as it only compares a row with the one before it.
        if (rows().empty() || integer(rows().back(), "stageMax") != 0)
            fail("the last stage row needs stageMax 0, so that it covers every later round");
        if (pool[1] == 0)
            fail("no gangster of startRarity 1: a stage draw that finds nothing takes one");
    }
    // Independent of Stage: it is checked even if the Stage table is missing.
    if (open("Stage_List")) {
        if (rows().empty())
            fail("Stage_List needs a row");
        for (const SheetRow& r : rows()) {
            row = &r;
            require({"front", "back"});
        }
    }
}

// Wants one row or more for each rarity from 1 to 6.
void Checker::checkBusinesses()
{
    if (!open("Business_Girl"))
        return;
    std::set<std::int64_t> rarities;
    for (const SheetRow& r : rows()) {
        row = &r;
        std::int64_t rarity = integer("rarity");
        rarities.insert(rarity);
        if (rarity < 1 || rarity > 6)
            fail("rarity {} is outside 1..6", rarity);
        // Rarity 6 is the highest, so it has no next level and needs no price.
        if (rarity <= 5 && integer("gem") < 1)
            fail("gem is the price of the next level and must be 1 or more");
        if (integer("gold") < 1)
            fail("gold must be 1 or more");
        require({"name", "data", "spine", "dialog01", "dialog02"});
    }
    row = nullptr;
    for (int rarity = 1; rarity <= 6; ++rarity)
        if (!rarities.contains(rarity))
            fail("no counter girl of rarity {}", rarity);
}

// Areas must be numbered in the order of the rows, and have weights and a cooldown above 0.
void Checker::checkAreas()
{
    if (!open("Area"))
        return;
    checkSequence("seq", "turf areas");
    for (const SheetRow& r : rows()) {
        // Set again for each area, since checkSequence left it null.
        row = &r;
        for (std::string_view weight : {"revenueWeight", "levelupWeight"})
            if (integer(weight) < 1)
                fail("{} must be 1 or more", weight);
        if (real("cool") <= 0)
            fail("cool must be above 0");
        if (integer("slotGem") < 0)
            fail("slotGem must not be negative");
        require({"name", "image"});
    }
}

// The missions have fixed numbers, so the set must be exactly 1 to 6: none missing and none added.
void Checker::checkQuests()
{
    if (!open("Quest"))
        return;
    std::set<std::int64_t> seqs = keys("Quest", "seq");
    if (seqs != std::set<std::int64_t>{1, 2, 3, 4, 5, 6})
        fail("Quest needs exactly the missions 1 to 6");
    for (const SheetRow& r : rows()) {
        row = &r;
        if (integer("quantity") < 1)
            fail("quantity must be 1 or more");
        // Holds for the missions 1 to 3, whose goal is raised by the step; 4 to 6 may leave the
        // step empty.
        if (integer("seq") <= 3 && integer("quantityStep") < 1)
            fail("quantityStep must be 1 or more, or the mission pays for ever");
        if (integer("gem") < 1)
            fail("gem must be 1 or more");
        // The mission book shows desc as it stands, with the progress and goal beside it.
        expectConversions("desc", {});
    }
}

// The prizes are fixed at five, and their rates are percentages that together must stay within
// 100.
void Checker::checkTickets()
{
    if (!open("Ticket"))
        return;
    if (keys("Ticket", "seq") != std::set<std::int64_t>{1, 2, 3, 4, 5})
        fail("Ticket needs exactly the prizes 1 to 5");
    std::int64_t total = 0;
    for (const SheetRow& r : rows()) {
        row = &r;
        total += integer("rewardRate");
        // Checked for each row, because a negative rate could otherwise hide behind a total that
        // looks right.
        if (integer("rewardRate") < 0 || integer("gem") < 0)
            fail("rewardRate and gem must not be negative");
        require({"rewardName", "rewardImage"});
    }
    row = nullptr;
    // Unlike the chances in Passive, these may add up to less than 100.
    if (total < 1 || total > 100)
        fail("rewardRate adds up to {}; it must be 1 to 100", total);
}

// Needs a row for each systemKey name, so a new name in that list asks for a new row here.
void Checker::checkEtc()
{
    if (!open("Etc"))
        return;
    std::set<std::string> present;
    for (const SheetRow& r : rows()) {
        row = &r;
        present.insert(text("systemKey"));
        if (integer("buyGem") < 1)
            fail("buyGem must be 1 or more");
    }
    row = nullptr;
    for (const auto& [key, value] : names::systemKey().values)
        if (!present.contains(key))
            fail("Etc needs {}", key);
}

// Each shop tab has its own rules on what may be sold and how it is paid. A tab without a source
// is skipped and the others are still checked.
void Checker::checkShops()
{
    // The rewards that this tab can hand out; a rewardType may be a valid name and still not be
    // among them.
    const std::set<std::string, std::less<>> grantable = {
        "Gold",         "GoldupDay",      "Goldup5Min",           "AbilityupDay",      "Abilityup5Min",
        "Goldup3Hour",  "Abilityup3Hour", "AbilityRound5Min",     "AbilityRound3Hour", "AbilityRoundDay",
        "Levelup3Hour", "Levelup5Min",    "AbilityAutoOpen30Min", "GameSpeed15Min",    "GameSpeed3Hour",
        "Mark"};
    if (open("Shop_Item")) {
        for (const SheetRow& r : rows()) {
            row = &r;
            std::string reward = text("rewardType"), buy = text("buyType");
            if (!grantable.contains(reward))
                fail("rewardType {} grants nothing in this shop", reward);
            // The amount of gold or marks is filled in as text, so these two descriptions need a
            // place for it. Other rewards are not held to this.
            if (reward == "Gold" || reward == "Mark")
                expectConversions("desc", {"%s"});
            // The one case in which skulls are taken as payment in this tab.
            bool skullSpeed = buy == "Skull" && reward == "GameSpeed3Hour";
            if (buy != "ADL" && buy != "Gem" && !skullSpeed)
                fail("buyType {} is not charged here: use ADL or Gem (Skull only for GameSpeed3Hour)", buy);
            // Rows paid with a video have no price, so only the others need one.
            if (buy != "ADL" && integer("buyPrice") < 1)
                fail("buyPrice must be 1 or more");
            // The shop's row for the long level-up buff always shows a price, the short one's says "free".
            if (reward == "Levelup3Hour" && buy == "ADL")
                fail("Levelup3Hour is shown with its price: buyType Gem");
            if (reward == "Levelup5Min" && buy != "ADL")
                fail("Levelup5Min is shown as free: buyType ADL");
            if (integer("rewardAmount") < 1)
                fail("rewardAmount must be 1 or more");
            require({"name", "desc", "icon"});
        }
    }
    // Both tabs follow the same rules and differ in the reward that they give.
    for (auto [name, reward] : {std::pair{"Shop_Gem", "Gem"}, std::pair{"Shop_Skull", "Skull"}}) {
        if (!open(name))
            continue;
        for (const SheetRow& r : rows()) {
            row = &r;
            if (text("buyType") != "ADL" || text("rewardType") != reward)
                fail("only rows of buyType ADL and rewardType {} do anything here", reward);
            // The tab's videos wait out one cooldown together.
            if (&r != &rows().front())
                fail("a second video row in {}: it shares the first one's cooldown and is never ready with it", name);
            if (integer("rewardAmount") < 1)
                fail("rewardAmount must be 1 or more");
            require({"name", "desc", "icon"});
        }
    }
    if (open("Shop_Package")) {
        // Looked up once for the whole tab; an id in a package must be found in the set of its
        // column.
        const std::set<std::int64_t> gangsters = keys("Gangster", "id"), tools = keys("Tool", "id");
        for (const SheetRow& r : rows()) {
            row = &r;
            require({"seq", "buyType"});
            // Each column goes with the ids it may hold and the word for the message; the sets are
            // passed as pointers so that they are not copied. A piece that is not an integer of 1
            // or more is passed over, which lets an absent column through, since split gives one
            // empty piece for it.
            for (auto [column, ids, what] :
                 {std::tuple{"gangster", &gangsters, "gangster"}, std::tuple{"gangsters", &gangsters, "gangster"},
                  std::tuple{"tool", &tools, "tool"}, std::tuple{"tools", &tools, "tool"}})
                for (const std::string& piece : split(text(column), ','))
                    if (auto id = parseInteger(piece, 1, std::numeric_limits<std::int64_t>::max());
                        id && !ids->contains(*id))
                        fail("{}: {} is not a {}", column, *id, what);
        }
    }
}

// A reward is given either for one exact rank or, with rank 0, for a share of the players in per
// cent.
void Checker::checkLeague()
{
    if (!open("PVP_Reward"))
        return;
    if (rows().empty())
        fail("PVP_Reward needs a row");
    for (const SheetRow& r : rows()) {
        row = &r;
        std::int64_t rank = integer("rank");
        // The range is looked at for rank 0 only: a row for rank 3 may leave it empty.
        if (rank < 0 || (rank == 0 && (integer("range") < 1 || integer("range") > 100)))
            fail("a reward is for a rank of 1 or more, or for rank 0 and a range of 1 to 100 per cent");
        if (integer("rewardGem") < 1)
            fail("rewardGem must be 1 or more");
    }
}

// Covers the three guild tables one after the other; each part runs even if the table before it is
// missing.
void Checker::checkGuild()
{
    constexpr std::size_t buildingLevels = 10;
    if (open("GuildBuilding")) {
        std::set<std::string> kinds;
        for (const SheetRow& r : rows()) {
            row = &r;
            if (!kinds.insert(text("guildBuilding")).second)
                fail("a second {} building", text("guildBuilding"));
            // Both lists have one figure for each of the ten levels, so a list that is too short
            // would leave a level without cost or effect.
            for (std::string_view list : {"costStock", "value"})
                if (split(text(list), ',').size() != buildingLevels)
                    fail("{} needs {} figures", list, buildingLevels);
            expectConversions("desc", {"%d"});
            expectConversions("nextDesc", {"%d"});
        }
        row = nullptr;
        // Since kinds holds each name once, an equal count means that all of them are there, given
        // that checkCell has found the names valid.
        if (kinds.size() != names::guildBuilding().values.size())
            fail("GuildBuilding needs one row of each of the {} kinds", names::guildBuilding().values.size());
    }
    if (open("WarShop")) {
        for (const SheetRow& r : rows()) {
            row = &r;
            // Only this type reads value as an amount; other types may leave it at 0.
            if (text("warShopType") == "SkullAdd" && integer("value") < 1)
                fail("value is the skull amount and must be 1 or more");
            if (integer("fame") < 1)
                fail("fame is the price and must be 1 or more");
            // A row of this type may stay in the table as long as it is hidden.
            if (text("warShopType") == "AutoBoxOpen" && integer("hide") != 1)
                fail("a box opener grants nothing and may not be on sale");
            require({"name", "warShopType", "desc", "icon"});
        }
    }
    if (open("WarRegion")) {
        bool home = false, someHome = false;
        int ordinary = 0;
        for (const SheetRow& r : rows()) {
            row = &r;
            // The home key is not an ordinary region, so it does not count towards the two that
            // are needed.
            if (integer("key") == homeRegion)
                home = true;
            else
                ++ordinary;
            // Once true it stays true: a single region that may be a home is enough, whichever row
            // it is in.
            someHome = someHome || integer("enableHome") == 1;
            for (std::string_view most : {"ownMax", "ownMaxE"})
                if (integer(most) < 1 || integer(most) > 3)
                    fail("{} {} is outside 1..3", most, integer(most));
        }
        row = nullptr;
        if (!home)
            fail("WarRegion needs the key {}", homeRegion);
        if (ordinary < 2)
            fail("WarRegion needs two or more ordinary regions");
        if (!someHome)
            fail("some region needs enableHome 1");
    }
}

// Checks each sound row, then that the keys the game plays by name are all present.
void Checker::checkSounds()
{
    if (!open("Sound"))
        return;
    std::set<std::string> present;
    for (const SheetRow& r : rows()) {
        row = &r;
        std::string key = text("key");
        present.insert(key);
        // An absent type reads as 0 and therefore counts as music, with the rules on looping and
        // volume.
        bool music = integer("type") == 0;
        if (musicKeys.contains(key) && !music)
            fail("{} is music: type 0", key);
        if (music && integer("roop") == 0)
            fail("music loops: roop 1");
        if (music && real("volume") > maxMusicVolume)
            fail("volume {} clips once the music fades in; at most {}", real("volume"), maxMusicVolume);
        if (real("volume") <= 0)
            fail("volume must be above 0");
        // Built sounds are listed without their ending, as "sound/<name>", so a name with ".ogg"
        // would not be found.
        if (text("file").empty() || text("file").ends_with(".ogg"))
            fail("file names the sound without \".ogg\"");
        else if (hasSounds() && !builtFiles.contains(text("file")))
            fail("file: no sound source makes \"{}\"", text("file"));
    }
    row = nullptr;
    // The title's music has no row whose file could be checked, so it is looked up by itself.
    if (hasSounds() && !builtFiles.contains(titleMusic))
        fail("no sound source makes {}, which the title plays", titleMusic);
    // Both sets are searched in the same way; the pointers spare a copy of each.
    for (const auto* required : {&musicKeys, &effectKeys})
        for (const std::string& key : *required)
            if (!present.contains(key))
                fail("Sound needs {}", key);
}

} // namespace

// A table added again under the same schema replaces the earlier one. The entry keeps a pointer to
// the schema, which must therefore outlive the set.
void TableSet::add(const TableSchema& schema, std::string_view text, const std::string& file, Problems& problems)
{
    tables[std::string(schema.name)] = TableSource{&schema, parseSheet(text, file, problems)};
}

// Goes by the list of schemas and not by what the folder holds, so a missing source is noticed.
// Such a table is left out of the set, and Checker::open then gives false for it.
TableSet TableSet::read(const std::filesystem::path& folder, Problems& problems)
{
    TableSet set;
    for (const TableSchema& schema : tableSchemas()) {
        std::filesystem::path path = folder / (std::string(schema.name) + ".tsv");
        if (auto text = readFile(path))
            set.add(schema, *text, path.string(), problems);
        else
            problems.add(path.string(), 0, "missing: every table needs its source");
    }
    // With the error code, a folder that cannot be opened gives an empty walk instead of an
    // exception; its tables were already reported as missing above.
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error))
        if (!findSchema(entry.path().stem().string()) || entry.path().extension() != ".tsv")
            problems.add(entry.path().string(), 0, "not a table of the game");
    return set;
}

// Null when the table was not read. Otherwise the pointer leads into this set and must not be used
// after the set is gone.
const TableSource* TableSet::find(std::string_view table) const
{
    auto found = tables.find(table);
    return found == tables.end() ? nullptr : &found->second;
}

// Each call has a checker of its own, so nothing but problems carries over from one call to the
// next.
void checkTables(const TableSet& tables, const Catalog& korean, Problems& problems, const FrameSet& frames,
                 const FrameSet& files)
{
    Checker(tables, korean, problems, frames, files).run();
}

// Makes the rule of checkTranslation available outside this file, so that a text left without a
// translation there is also left as it is in tableDocument.
bool isUntranslated(std::string_view text)
{
    return isUntranslatedText(text);
}

// Replaces the four characters one at a time in a single pass, so the '&' of an inserted entity is
// not escaped again: "a<b&c" becomes "a&lt;b&amp;c". Bytes of UTF-8 characters are copied
// unchanged.
std::string escapeXml(std::string_view text)
{
    std::string out;
    for (char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        default: out += c;
        }
    }
    return out;
}

// Writes a table as the XML the game loads. Fields come in the order of the schema, whatever the
// order of the source's columns, and a column unknown to the schema is left out.
std::string tableDocument(const TableSource& table, const Catalog& korean)
{
    std::string out = fmt::format("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<{}>\n", table.schema->name);
    for (const SheetRow& row : table.sheet.rows) {
        out += "<row>";
        for (const Field& field : table.schema->fields) {
            auto value = row.get(field.name);
            // An absent cell gives no element at all, rather than an empty one.
            if (!value)
                continue;
            std::string stored = *value;
            // Uses the test that checkTranslation uses, so what is translated here is what was
            // checked there. A text without a Korean version stays in English.
            if (field.kind == FieldKind::Translated && !isUntranslated(stored))
                stored = korean.translate(stored).value_or(stored);
            // The value is escaped after the translation, because the Korean text may contain '&'
            // or '<' as well. The field name is used for both tags as it stands.
            out += fmt::format("<{0}>{1}</{0}>", field.name, escapeXml(stored));
        }
        out += "</row>\n";
    }
    out += fmt::format("</{}>\n", table.schema->name);
    return out;
}

} // namespace assets
