#pragma once
// Record texts for the device SDK: one compact JSON object per record, members in declaration
// order; answers read back by member name (missing members keep their defaults, extra ones are
// ignored, a member of the wrong kind fails the read). The "LoginOut" maps have a writer of their
// own (Serializer) with a fixed escaping.
#include <cmath>
#include <concepts>
#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "sdk/bridge/Records.h"

namespace SDKFramework {

template <class T>
concept SdkRecord = requires(T& t) {
    T::VisitFields(t, [](const char*, auto&) {});
};

class JsonTool {
public:
    template <SdkRecord T>
    static std::string Object2Json(const T& record) {
        return ToJson(record).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    }
    // Throws on a text that is no JSON object or holds a member of the wrong kind.
    template <SdkRecord T>
    static T Json2Object(const std::string& text) {
        T record{};
        Read(nlohmann::json::parse(text), record);
        return record;
    }
    // An array whose elements are the items' record texts as JSON strings.
    template <SdkRecord T>
    static std::string List2Json(const std::vector<T>& items) {
        nlohmann::ordered_json array = nlohmann::ordered_json::array();
        for (const T& item : items) array.push_back(Object2Json(item));
        return array.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    }
    // An object, entries in the given order, each value the item's record text as a JSON string.
    template <SdkRecord T>
    static std::string Dictionary2Json(const std::vector<std::pair<std::string, T>>& entries) {
        nlohmann::ordered_json object = nlohmann::ordered_json::object();
        for (const auto& [key, item] : entries) object[key] = Object2Json(item);
        return object.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    }

private:
    template <class T>
    static nlohmann::ordered_json ToJson(const T& record) {
        nlohmann::ordered_json object = nlohmann::ordered_json::object();
        T::VisitFields(record, [&](const char* name, const auto& field) {
            using F = std::decay_t<decltype(field)>;
            if constexpr (SdkRecord<F>)
                object[name] = ToJson(field);
            else
                object[name] = field;
        });
        return object;
    }
    template <class T>
    static void Read(const nlohmann::json& json, T& record) {
        if (!json.is_object())
            throw nlohmann::json::type_error::create(302, "a record needs a JSON object", &json);
        T::VisitFields(record, [&](const char* name, auto& field) {
            auto member = json.find(name);
            if (member == json.end() || member->is_null()) return;
            using F = std::decay_t<decltype(field)>;
            if constexpr (SdkRecord<F>)
                Read(*member, field);
            else if constexpr (std::is_integral_v<F> && !std::is_same_v<F, bool>)
                field = ReadInteger<F>(*member);
            else
                field = member->template get<F>();
        });
    }
    // Casting a fraction or an out-of-range number to an integer member is undefined: such a
    // number, like a boolean, is of the wrong kind. A whole number written with a point (5.0) is
    // still taken.
    template <class F>
    static F ReadInteger(const nlohmann::json& value) {
        if (value.is_number_unsigned()) {
            const auto u = value.get<std::uint64_t>();
            if (std::in_range<F>(u)) return static_cast<F>(u);
        } else if (value.is_number_integer()) {
            const auto i = value.get<std::int64_t>();
            if (std::in_range<F>(i)) return static_cast<F>(i);
        } else if (value.is_number_float()) {
            const double d = value.get<double>();
            // max + 1 is exact where max is not (64 bits), so the upper test stays strict.
            if (std::trunc(d) == d && d >= static_cast<double>(std::numeric_limits<F>::min()) &&
                d < static_cast<double>(std::numeric_limits<F>::max()) + 1.0)
                return static_cast<F>(d);
        } else if (!value.is_boolean()) {
            return value.get<F>();  // the library's own error for a text, a list or an object
        }
        throw nlohmann::json::type_error::create(302, "the number is no value of the integer member", &value);
    }
};

// The "LoginOut" maps: {"key":value,...}, booleans, texts or null.
class Serializer {
public:
    using Value = std::variant<std::nullptr_t, bool, std::string>;
    static std::string Serialize(const std::vector<std::pair<std::string, Value>>& map, bool typeInfo = false,
                                 bool pretty = false, bool nonPublic = false);
    // A JSON string: \" \\ \b \t \n \f \r, other UTF-16 units outside 32..126 as \uXXXX.
    static void AppendString(std::string& out, std::string_view text);
};

}  // namespace SDKFramework
