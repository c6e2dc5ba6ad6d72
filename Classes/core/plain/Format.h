#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>

/// One value for a format that comes from data: a whole number, a real number or a text.
class FormatArg {
public:
    template <class T>
    requires std::is_integral_v<T> FormatArg(T value) : value(static_cast<std::int64_t>(value)) {}
    FormatArg(double value) : value(value) {}
    FormatArg(float value) : value(static_cast<double>(value)) {}
    FormatArg(std::string_view value) : value(std::string(value)) {}
    FormatArg(const char* value) : value(std::string(value)) {}
    FormatArg(const std::string& value) : value(value) {}

    const std::variant<std::int64_t, double, std::string>& get() const { return value; }

private:
    std::variant<std::int64_t, double, std::string> value;
};

/// Formats printf-style, for formats that come from texts and tables. A format whose placeholders do not match the
/// values in number and kind is returned as it stands, so that a faulty translation can never read past its values.
/// Integer placeholders (d i u x X o c) take whole numbers, real ones (f F e E g G) real numbers, and s texts; a whole
/// number also fills a real placeholder.
std::string formatText(std::string_view format, std::initializer_list<FormatArg> values);
