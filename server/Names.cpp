/*
 * Turns a text into a player's name in two forms, one to keep and one to compare, and fills in the
 * compared form for stored players that lack it. `playerName` normalises first, then refuses
 * forbidden characters, trims, and derives the key from the trimmed letters. The order matters:
 * normalising can change characters, so the tests must see its result. `fillNameKeys` passes
 * stored names through the same function, so old and new keys follow the same rules.
 */
#include "server/Names.h"

#include "server/Members.h"

#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <vector>

namespace server {

namespace {

constexpr UChar32 dotlessI = 0x0131;
constexpr UChar32 combiningDotAbove = 0x0307;

/// What a name may not hold: controls, format characters (zero-width spaces and joiners, direction marks and
/// embeddings, the byte-order mark), anything that is ignored when shown, unassigned and private characters, and
/// every separator but the plain space.
bool forbidden(UChar32 c)
{
    switch (u_charType(c)) {
    case U_CONTROL_CHAR:
    case U_FORMAT_CHAR:
    case U_UNASSIGNED:
    case U_PRIVATE_USE_CHAR:
    case U_SURROGATE:
    case U_LINE_SEPARATOR:
    case U_PARAGRAPH_SEPARATOR: return true;
    // Normalising has already turned the no-break space and the ideographic space into plain ones,
    // so they are accepted as such; the Ogham space mark has no such mapping and is refused.
    case U_SPACE_SEPARATOR: return c != ' ';
    default:
        // Catches what the general category misses, such as variation selectors, which count as
        // marks but are not shown.
        return u_hasBinaryProperty(c, UCHAR_DEFAULT_IGNORABLE_CODE_POINT) || u_hasBinaryProperty(c, UCHAR_BIDI_CONTROL);
    }
}

const icu::Normalizer2* normalizer(bool folded)
{
    UErrorCode status = U_ZERO_ERROR;
    // ICU owns these shared instances, so the pointer must not be deleted.
    const icu::Normalizer2* found =
        folded ? icu::Normalizer2::getNFKCCasefoldInstance(status) : icu::Normalizer2::getNFKCInstance(status);
    return U_SUCCESS(status) ? found : nullptr;
}

std::optional<icu::UnicodeString> normalised(const icu::UnicodeString& text, bool folded)
{
    const icu::Normalizer2* form = normalizer(folded);
    if (!form)
        return std::nullopt;
    UErrorCode status = U_ZERO_ERROR;
    icu::UnicodeString result = form->normalize(text, status);
    if (U_FAILURE(status))
        return std::nullopt;
    return result;
}

std::string utf8(const icu::UnicodeString& text)
{
    std::string out;
    text.toUTF8String(out);
    return out;
}

} // namespace

std::optional<PlayerName> playerName(std::string_view text, std::size_t longestBytes)
{
    // Must come before the conversion, as `fromUTF8` would replace broken bytes with U+FFFD
    // instead of failing.
    if (!keepsLetters(text, Letters::line))
        return std::nullopt;
    const auto source = icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
    std::optional<icu::UnicodeString> composed = normalised(source, false);
    if (!composed)
        return std::nullopt;
    std::vector<UChar32> letters;
    // Steps by code point, so a character outside the basic plane is read once and not as two
    // surrogates.
    for (int32_t at = 0; at < composed->length(); at = composed->moveIndex32(at, 1)) {
        const UChar32 c = composed->char32At(at);
        if (forbidden(c))
            return std::nullopt;
        letters.push_back(c);
    }
    while (!letters.empty() && letters.back() == ' ')
        letters.pop_back();
    std::size_t first = 0;
    while (first < letters.size() && letters[first] == ' ')
        ++first;
    // Nothing is left of a text that was empty or made of spaces: the loop above has emptied
    // `letters`, and both sides are 0.
    if (first == letters.size())
        return std::nullopt;

    icu::UnicodeString kept;
    icu::UnicodeString compared;
    // Runs of spaces stay in the kept name but shrink to one in the compared one: "  Al  Bo " is
    // kept as "Al  Bo" and gets the key "al bo".
    for (std::size_t i = first; i < letters.size(); ++i) {
        kept.append(letters[i]);
        const bool repeatedSpace = i > first && letters[i] == ' ' && letters[i - 1] == ' ';
        if (!repeatedSpace)
            compared.append(letters[i]);
    }
    std::optional<icu::UnicodeString> folded = normalised(compared, true);
    if (!folded)
        return std::nullopt;
    icu::UnicodeString key;
    for (int32_t at = 0; at < folded->length(); at = folded->moveIndex32(at, 1)) {
        const UChar32 c = folded->char32At(at);
        // "İ" folds to "i" with a dot above, and "ı" stays apart from "i": both read as an i.
        if (c == combiningDotAbove && !key.isEmpty() && key.char32At(key.length() - 1) == 'i')
            continue;
        key.append(c == dotlessI ? UChar32{'i'} : c);
    }
    PlayerName name{utf8(kept), utf8(key)};
    // The limit applies to the normalised name, which may be shorter or longer than the text: the
    // ligature "ﬁ" takes three bytes and becomes "fi" with two.
    if (name.kept.size() > longestBytes)
        return std::nullopt;
    return name;
}

void fillNameKeys(Database& db)
{
    db.transaction([&] {
        std::vector<std::pair<std::int64_t, std::string>> unkeyed;
        auto rows = db.query("SELECT uid, name FROM players WHERE name <> '' AND name_key = ''");
        while (rows->next())
            unkeyed.emplace_back(rows->integer(0), rows->text(1));
        // Ends the read before the updates start, which is why the rows were gathered in a vector
        // first.
        rows.reset();
        for (const auto& [uid, name] : unkeyed) {
            // The limit grows with the name, 44 bytes for a name of 10, to leave room for what
            // normalising adds. A stored name that is refused today takes its raw text as the key;
            // that is not empty, so the row is not selected again.
            const std::optional<PlayerName> formed = playerName(name, name.size() * 4 + 4);
            db.execute("UPDATE players SET name_key = ? WHERE uid = ?", {formed ? formed->key : name, uid});
        }
    });
}

} // namespace server
