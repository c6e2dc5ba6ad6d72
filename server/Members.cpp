/*
 * Checks a JSON payload against the members a handler declares, then gives out the values by key.
 * The free functions build the declarations, and the constructor of `Body` runs `check` over them,
 * throwing `Refusal` at the first member that fails. The readers look a key up in the same
 * declarations and throw `std::logic_error` when the handler and its declaration disagree, so a
 * bad payload and a bad handler end in different exceptions. `Body` holds references to the
 * payload and the declarations, so both must outlive it.
 */
#include "server/Members.h"

#include "server/Requests.h"

#include <cmath>
#include <cstdlib>
#include <optional>
#include <stdexcept>

namespace server {

namespace {

// Does not return, which lets `check` use a value as the type it has just tested without an else
// branch.
[[noreturn]] void refuse(const Member& member, const char* what)
{
    throw Refusal(Refusal::malformed, std::string(member.key) + " " + what);
}

/// The length of the UTF-8 sequence that starts with `lead`, or 0 when no sequence starts so.
int sequenceLength(unsigned char lead)
{
    if (lead < 0x80)
        return 1;
    // 0xc0 and 0xc1 are left out because they could start nothing but overlong forms of ASCII
    // characters.
    if (lead >= 0xc2 && lead <= 0xdf)
        return 2;
    if (lead >= 0xe0 && lead <= 0xef)
        return 3;
    if (lead >= 0xf0 && lead <= 0xf4)
        return 4;
    // Continuation bytes (0x80 to 0xbf) end up here too, as does 0xf5 and above, which would lie
    // past U+10FFFF.
    return 0;
}

/// The value of a number member: a number, or for `orText` its whole text as a decimal.
std::optional<double> numberIn(const Json& value, bool orText)
{
    if (value.is_number())
        return value.number_value();
    // An empty text needs its own test: `strtod` would read nothing, stop where the text ends and
    // so pass the comparison below as 0.
    if (!orText || !value.is_string() || value.string_value().empty())
        return std::nullopt;
    const std::string& text = value.string_value();
    char* end = nullptr;
    const double number = std::strtod(text.c_str(), &end);
    // The whole text must be used up: "12.5" passes, while "12x" stops at the x and gives nothing.
    if (end != text.c_str() + text.size())
        return std::nullopt;
    return number;
}

void check(const Member& member, const Json& value)
{
    switch (member.type) {
    case Member::Type::integer:
        if (!value.is_integer())
            refuse(member, "must be an integer");
        if (value.int64_value() < member.least || value.int64_value() > member.most)
            refuse(member, "is out of range");
        return;
    case Member::Type::number: {
        const std::optional<double> number = numberIn(value, member.orText);
        // `strtod` reads "inf" and "nan" as numbers, so finiteness is tested here. A NaN would
        // slip through the range test below, since both of its comparisons would be false.
        if (!number || !std::isfinite(*number))
            refuse(member, "must be a number");
        if (*number < member.lowest || *number > member.highest)
            refuse(member, "is out of range");
        return;
    }
    case Member::Type::text:
        if (!value.is_string())
            refuse(member, "must be a text");
        // Sizes count bytes, not characters: "é" takes two of them.
        if (value.string_value().size() > member.longest || value.string_value().size() < member.shortest)
            refuse(member, "has the wrong length");
        if (!keepsLetters(value.string_value(), member.letters))
            refuse(member, "holds characters it may not");
        return;
    case Member::Type::list:
        if (!value.is_array())
            refuse(member, "must be a list");
        // The length is that of the value written out again by `dump`, not of the bytes that
        // arrived. Counting the items first spares writing out a list that has too many. What the
        // items are is not looked at, so the handler has to check them itself.
        if (value.size() > member.items || value.dump().size() > member.longest)
            refuse(member, "is too long");
        return;
    case Member::Type::object:
        if (!value.is_object())
            refuse(member, "must be an object");
        if (value.dump().size() > member.longest)
            refuse(member, "is too long");
        return;
    }
}

} // namespace

Member integer(std::string_view key, std::int64_t least, std::int64_t most)
{
    return {.key = key, .type = Member::Type::integer, .least = least, .most = most};
}

Member number(std::string_view key, double lowest, double highest)
{
    return {.key = key, .type = Member::Type::number, .lowest = lowest, .highest = highest};
}

Member decimal(std::string_view key, double lowest, double highest)
{
    // Stays of type `number`, so `check` applies the same range and the same readers serve it;
    // `orText` merely lets a text through.
    Member member = number(key, lowest, highest);
    member.orText = true;
    return member;
}

Member text(std::string_view key, std::size_t longest, Letters letters, std::size_t shortest)
{
    return {.key = key, .type = Member::Type::text, .longest = longest, .shortest = shortest, .letters = letters};
}

Member list(std::string_view key, std::size_t items, std::size_t longest)
{
    return {.key = key, .type = Member::Type::list, .longest = longest, .items = items};
}

Member object(std::string_view key, std::size_t longest)
{
    return {.key = key, .type = Member::Type::object, .longest = longest};
}

Member optional(Member member)
{
    member.required = false;
    return member;
}

bool keepsLetters(std::string_view text, Letters letters)
{
    if (letters == Letters::anything)
        return true;
    for (std::size_t at = 0; at < text.size();) {
        const auto lead = static_cast<unsigned char>(text[at]);
        const int length = sequenceLength(lead);
        // Stops a sequence that is cut off by the end of the text, so that the loop below does not
        // read past it: a lone 0xe2 as the last byte asks for three bytes and fails.
        if (length == 0 || at + static_cast<std::size_t>(length) > text.size())
            return false;
        for (int i = 1; i < length; ++i)
            if ((static_cast<unsigned char>(text[at + i]) & 0xc0) != 0x80)
                return false;
        // Zero for a single byte is harmless, since the tests below look at `second` only beside a
        // lead byte of a longer sequence.
        const auto second = length > 1 ? static_cast<unsigned char>(text[at + 1]) : 0;
        // Overlong forms, the surrogates and code points past U+10FFFF.
        if ((lead == 0xe0 && second < 0xa0) || (lead == 0xed && second > 0x9f) || (lead == 0xf0 && second < 0x90) ||
            (lead == 0xf4 && second > 0x8f))
            return false;
        // The last case covers U+0080 to U+009F, control characters that UTF-8 writes as 0xc2
        // followed by 0x80 to 0x9f.
        const bool control = lead < 0x20 || lead == 0x7f || (lead == 0xc2 && second < 0xa0);
        // Of the control characters only the line feed gets through, and only for `lines`; a tab
        // or a carriage return is refused there as well.
        if (control && !(letters == Letters::lines && lead == '\n'))
            return false;
        at += static_cast<std::size_t>(length);
    }
    return true;
}

Body::Body(const Json& payload, const Members& members) : payload(payload), members(members)
{
    if (!payload.is_null() && !payload.is_object())
        throw Refusal(Refusal::malformed, "the payload is not an object");
    for (const Member& member : members) {
        // Being optional excuses absence alone: a member that is present goes through `check`
        // whether it is required or not.
        if (!payload.has(member.key)) {
            if (member.required)
                refuse(member, "is missing");
            continue;
        }
        check(member, payload[member.key]);
    }
}

// Finds the declaration first, so that a wrong key or type throws even when the payload happens to
// hold a fitting value. An optional member that was left out yields a value not of the declared
// type, which the callers test for.
const Json& Body::value(std::string_view key, Member::Type type) const
{
    for (const Member& member : members)
        if (member.key == key) {
            if (member.type != type)
                throw std::logic_error("a handler reads " + std::string(key) + " as another type than it declared");
            return payload[key];
        }
    throw std::logic_error("a handler reads the undeclared member " + std::string(key));
}

std::int64_t Body::integer(std::string_view key) const
{
    const Json& found = value(key, Member::Type::integer);
    // The constructor has already refused a present member that is no integer, so this fails only
    // for an optional one that was left out.
    if (!found.is_integer())
        throw std::logic_error("a handler reads the optional member " + std::string(key) + " as required");
    return found.int64_value();
}

std::optional<std::int64_t> Body::optionalInteger(std::string_view key) const
{
    const Json& found = value(key, Member::Type::integer);
    return found.is_integer() ? std::optional(found.int64_value()) : std::nullopt;
}

double Body::number(std::string_view key) const
{
    const std::optional<double> found = optionalNumber(key);
    if (!found)
        throw std::logic_error("a handler reads the optional member " + std::string(key) + " as required");
    return *found;
}

std::optional<double> Body::optionalNumber(std::string_view key) const
{
    // Text is accepted here whatever the declaration says, because `check` has already refused it
    // for members without `orText`.
    return numberIn(value(key, Member::Type::number), true);
}

// The reference points into the payload and lasts no longer than it does; `optionalText` returns a
// copy instead.
const std::string& Body::text(std::string_view key) const
{
    const Json& found = value(key, Member::Type::text);
    if (!found.is_string())
        throw std::logic_error("a handler reads the optional member " + std::string(key) + " as required");
    return found.string_value();
}

std::optional<std::string> Body::optionalText(std::string_view key) const
{
    const Json& found = value(key, Member::Type::text);
    return found.is_string() ? std::optional(found.string_value()) : std::nullopt;
}

// Two types are allowed here, so the search is done in place instead of through `value`, which
// compares with a single one.
const Json& Body::json(std::string_view key) const
{
    for (const Member& member : members)
        if (member.key == key) {
            if (member.type != Member::Type::list && member.type != Member::Type::object)
                throw std::logic_error("a handler reads " + std::string(key) + " as another type than it declared");
            return payload[key];
        }
    throw std::logic_error("a handler reads the undeclared member " + std::string(key));
}

const Json& Body::checked(std::string_view key) const
{
    for (const Member& member : members)
        if (member.key == key)
            return payload[key];
    throw std::logic_error("a handler reads the undeclared member " + std::string(key));
}

// An undeclared key throws instead of answering false, so a misspelt key is not mistaken for a
// member that was left out.
bool Body::has(std::string_view key) const
{
    for (const Member& member : members)
        if (member.key == key)
            return payload.has(key);
    throw std::logic_error("a handler asks for the undeclared member " + std::string(key));
}

} // namespace server
