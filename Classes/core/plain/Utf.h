#pragma once

#include <string>
#include <string_view>

/// UTF-16 of a UTF-8 text; a malformed byte becomes U+FFFD.
std::u16string utf8ToUtf16(std::string_view text);
/// UTF-8 of a UTF-16 text; an unpaired surrogate is dropped.
std::string utf16ToUtf8(std::u16string_view text);
/// The Unicode white-space class: blanks, tabs, line breaks and the other spaces.
bool isUnicodeSpace(char16_t unit);
/// The first `units` UTF-16 units of `text` without white space at their end, never ending inside a surrogate pair.
std::u16string cutUtf16(std::u16string_view text, std::size_t units);
