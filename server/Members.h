#pragma once

#include "net/wire/Json.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace server {

/// Which characters a text member may hold. Every kind but `anything` must be valid UTF-8.
enum class Letters {
    /// One line that people read: no control characters at all.
    line,
    /// Text that people read over several lines: line breaks, but no other control character.
    lines,
    /// Bytes that only a program reads back (a save, a key); bounded in length only.
    anything,
};

/// One member that a request or packet reads, with its type and the bounds it must keep. Built with the functions
/// below, so that a declaration reads as a sentence: `integer("skip", 0, 1000)`, `text("name", 64)`.
struct Member {
    enum class Type { integer, number, text, list, object };

    std::string_view key;
    Type type;
    bool required = true;
    /// The range of an integer.
    std::int64_t least = 0;
    std::int64_t most = 0;
    /// The range of a number.
    double lowest = 0;
    double highest = 0;
    /// The longest text in bytes, and the shortest; the most items of a list; the longest list or object written out.
    std::size_t longest = 0;
    std::size_t shortest = 0;
    std::size_t items = 0;
    Letters letters = Letters::line;
    /// A number that may also arrive as its decimal text ("123.00").
    bool orText = false;
};

/// An integer from `least` to `most`, both included.
Member integer(std::string_view key, std::int64_t least, std::int64_t most);
/// A finite number from `lowest` to `highest`, both included.
Member number(std::string_view key, double lowest, double highest);
/// A finite number from `lowest` to `highest` that may also arrive as its decimal text; read it with `number`.
Member decimal(std::string_view key, double lowest, double highest);
/// A text of `shortest` to `longest` bytes of the given letters.
Member text(std::string_view key, std::size_t longest, Letters letters = Letters::line, std::size_t shortest = 0);
/// A list of at most `items` values that takes at most `longest` bytes written out.
Member list(std::string_view key, std::size_t items, std::size_t longest);
/// An object that takes at most `longest` bytes written out.
Member object(std::string_view key, std::size_t longest);
/// The same member, which may be left out; a member that is there must still keep its type and bounds.
Member optional(Member member);

/// What one handler reads of its payload.
using Members = std::vector<Member>;

/// A payload checked against the members its handler declares. A member out of type or bounds refuses the request
/// before the handler runs; a handler that reads a member it did not declare is a fault of the server (it throws
/// `std::logic_error`, which answers 500 and fails every test and fuzz run that reaches it). Members that the
/// payload carries beside the declared ones are never read.
class Body {
public:
    /// Checks `payload` (an object, or null for none) against `members`; throws `Refusal` when it does not keep them.
    Body(const Json& payload, const Members& members);

    std::int64_t integer(std::string_view key) const;
    std::optional<std::int64_t> optionalInteger(std::string_view key) const;
    double number(std::string_view key) const;
    std::optional<double> optionalNumber(std::string_view key) const;
    const std::string& text(std::string_view key) const;
    std::optional<std::string> optionalText(std::string_view key) const;
    /// A list or an object member, already checked for its size.
    const Json& json(std::string_view key) const;
    /// Any declared member as it arrived (null when an optional one is left out), for a handler that keeps members
    /// as they are.
    const Json& checked(std::string_view key) const;
    /// Whether an optional member is there.
    bool has(std::string_view key) const;

private:
    const Json& value(std::string_view key, Member::Type type) const;

    const Json& payload;
    const Members& members;
};

/// Whether `text` is valid UTF-8 made only of `letters`.
bool keepsLetters(std::string_view text, Letters letters);

} // namespace server
