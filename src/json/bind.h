// Binding records to JSON: each record lists its fields once, and one decoder and one encoder serve all.
//
//   struct Price {
//     std::string currency; double amount = 0;
//     static constexpr char typeName[] = "types.Price";
//     static constexpr auto fields = std::make_tuple(json::field("currency", &Price::currency),
//                                                    json::field("amount", &Price::amount, json::omitEmpty));
//   };
//   Price p = json::decode<Price>(doc.root());
//   json::encode(writer, p);
//
// Supported field types: bool, integers, double, std::string, Raw, Generic, records (anything with
// `fields`), std::optional, std::vector, std::map<std::string, T>. A type brings its own rules through
// functions found by argument-dependent lookup:
//   void fromJSON(const json::Value&, T&);   // also called for null
//   void toJSON(json::Writer&, const T&);
//   bool isEmptyJSON(const T&);              // for omitEmpty; without it the value is never empty
#pragma once

#include <algorithm>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "json/error.h"
#include "json/generic.h"
#include "json/kind_check.h"
#include "json/raw.h"
#include "json/reader.h"
#include "json/value.h"
#include "json/writer.h"
#include "text/ascii_case.h"

namespace tovi::json {

struct FieldOptions {
  bool omitEmpty = false;
};
// Leave the field out of the output when it is 0, "", false, an empty list or map, an absent
// optional or an empty Raw. A record is never empty.
inline constexpr FieldOptions omitEmpty{true};

// A field's key is held in its table, not pointed to: the loader writes every pointer of a
// position-independent program at each start, page by page, while a table of plain values stays
// on read-only pages that only the commands decoding that record read.
template <std::size_t N>
struct FieldKey {
  char text[N];  // with the terminating NUL of the literal
  constexpr operator std::string_view() const { return {text, N - 1}; }
};

template <class R, class T, std::size_t N>
struct Field {
  FieldKey<N> key;
  T R::*member;
  bool omitEmpty;
};

template <class R, class T, std::size_t N>
constexpr Field<R, T, N> field(const char (&key)[N], T R::*member, FieldOptions options = {}) {
  Field<R, T, N> f{{}, member, options.omitEmpty};
  std::copy_n(key, N, f.key.text);
  return f;
}

// A struct with a static `fields` tuple and a qualified `typeName` ("types.AppDetail"), the name
// held as characters (`static constexpr char typeName[]`), like the keys, for the same reason.
template <class T>
concept Record = requires {
  T::fields;
  T::typeName;
};

template <class T>
concept HasFromJSON = requires(const Value& v, T& out) {
  fromJSON(v, out);
};
template <class T>
concept HasToJSON = requires(Writer& w, const T& v) {
  toJSON(w, v);
};
template <class T>
concept HasIsEmptyJSON = requires(const T& v) {
  { isEmptyJSON(v) } -> std::convertible_to<bool>;
};

namespace detail {

template <class T>
struct IsOptional : std::false_type {};
template <class T>
struct IsOptional<std::optional<T>> : std::true_type {};
template <class T>
struct IsVector : std::false_type {};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {};
template <class T>
struct IsStringMap : std::false_type {};
template <class T, class C, class A>
struct IsStringMap<std::map<std::string, T, C, A>> : std::true_type {};

template <class T>
inline constexpr bool isOptional = IsOptional<T>::value;
template <class T>
inline constexpr bool isVector = IsVector<T>::value;
template <class T>
inline constexpr bool isStringMap = IsStringMap<T>::value;
template <class T>
inline constexpr bool isInteger = std::is_integral_v<T> && !std::is_same_v<T, bool>;

// "types.AppDetail" gives "AppDetail".
std::string_view shortName(std::string_view typeName);

}  // namespace detail

// The type's name as error texts show it: "int64", "string", "[]types.Item", "map[string]string".
template <class T>
std::string typeNameOf() {
  if constexpr (requires { T::typeName; }) {
    return std::string(T::typeName);
  } else if constexpr (std::is_same_v<T, bool>) {
    return "bool";
  } else if constexpr (detail::isInteger<T>) {
    return detail::integerTypeName<T>();
  } else if constexpr (std::is_floating_point_v<T>) {
    return sizeof(T) == 4 ? "float32" : "float64";
  } else if constexpr (std::is_same_v<T, std::string>) {
    return "string";
  } else if constexpr (detail::isOptional<T>) {
    return typeNameOf<typename T::value_type>();
  } else if constexpr (detail::isVector<T>) {
    return "[]" + typeNameOf<typename T::value_type>();
  } else if constexpr (detail::isStringMap<T>) {
    return "map[string]" + typeNameOf<typename T::mapped_type>();
  } else if constexpr (std::is_same_v<T, Raw>) {
    return "json.RawMessage";
  } else if constexpr (std::is_same_v<T, Generic>) {
    return "interface {}";
  } else {
    return "value";
  }
}

template <class T>
void decodeInto(const Value& v, T& out);

namespace detail {

template <class R, class F>
void decodeField(const F& f, const Value& v, R& out) {
  try {
    decodeInto(v, out.*(f.member));
  } catch (TypeError& e) {
    e.addField(shortName(R::typeName), f.key);
    throw;
  }
}

// Each member goes to the field with its key, else to one whose key matches without regard
// to case; later members overwrite earlier ones.
template <class R>
void decodeRecord(const Value& v, R& out) {
  if (v.isNull()) return;
  if (!v.isObject()) throwKind(v, typeNameOf<R>());
  for (const Member m : v.members()) {
    std::apply(
        [&](const auto&... f) {
          if (!((f.key == m.key && (decodeField(f, m.value, out), true)) || ...))
            ((text::equalFoldASCII(f.key, m.key) && (decodeField(f, m.value, out), true)) || ...);
        },
        R::fields);
  }
}

}  // namespace detail

// Decodes v into out. A null leaves scalars and records as they are and clears optionals,
// lists and maps; a value of the wrong kind throws TypeError.
template <class T>
void decodeInto(const Value& v, T& out) {
  if constexpr (HasFromJSON<T>) {
    fromJSON(v, out);
  } else if constexpr (std::is_same_v<T, Raw>) {
    out.text.assign(v.raw());
  } else if constexpr (std::is_same_v<T, Generic>) {
    out = Generic::from(v);
  } else if constexpr (detail::isOptional<T>) {
    if (v.isNull()) {
      out.reset();
    } else {
      if (!out) out.emplace();
      decodeInto(v, *out);
    }
  } else if constexpr (Record<T>) {
    detail::decodeRecord(v, out);
  } else if (v.isNull()) {
    if constexpr (detail::isVector<T> || detail::isStringMap<T>) out.clear();
  } else if constexpr (std::is_same_v<T, bool>) {
    if (!v.isBool()) detail::throwKind(v, "bool");
    out = v.asBool();
  } else if constexpr (detail::isInteger<T>) {
    out = detail::integerFrom<T>(v);
  } else if constexpr (std::is_floating_point_v<T>) {
    if (!v.isNumber()) detail::throwKind(v, typeNameOf<T>());
    out = static_cast<T>(v.asDouble());
  } else if constexpr (std::is_same_v<T, std::string>) {
    if (!v.isString()) detail::throwKind(v, "string");
    out.assign(v.asString());
  } else if constexpr (detail::isVector<T>) {
    if (!v.isArray()) detail::throwKind(v, typeNameOf<T>());
    out.clear();
    out.reserve(v.size());
    for (const Value& item : v.items()) {
      typename T::value_type element{};
      decodeInto(item, element);
      out.push_back(std::move(element));
    }
  } else if constexpr (detail::isStringMap<T>) {
    if (!v.isObject()) detail::throwKind(v, typeNameOf<T>());
    for (const Member m : v.members()) {
      typename T::mapped_type element{};
      decodeInto(m.value, element);
      out.insert_or_assign(std::string(m.key), std::move(element));
    }
  } else {
    static_assert(sizeof(T) == 0, "json: no decoder for this type");
  }
}

template <class T>
T decode(const Value& v) {
  T out{};
  decodeInto(v, out);
  return out;
}

// Parses text and decodes it; SyntaxError or TypeError.
template <class T>
T decode(std::string_view text) {
  Document doc = parse(std::string(text));
  return decode<T>(doc.root());
}

template <class T>
bool isEmpty(const T& v) {
  if constexpr (HasIsEmptyJSON<T>) {
    return isEmptyJSON(v);
  } else if constexpr (Record<T>) {
    return false;
  } else if constexpr (std::is_arithmetic_v<T>) {
    return v == T{};
  } else if constexpr (detail::isOptional<T>) {
    if constexpr (detail::isVector<typename T::value_type> || detail::isStringMap<typename T::value_type>)
      return !v || v->empty();
    else
      return !v;
  } else if constexpr (std::is_same_v<T, Generic>) {
    return v.isNull();
  } else if constexpr (requires { v.empty(); }) {
    return v.empty();
  } else {
    return false;
  }
}

// Writes v: records as objects with their fields in declared order, maps with sorted keys,
// an absent optional or Raw as null. Throws EncodeError for NaN and infinities.
template <class T>
void encode(Writer& w, const T& v) {
  if constexpr (HasToJSON<T>) {
    toJSON(w, v);
  } else if constexpr (Record<T>) {
    w.beginObject();
    std::apply(
        [&](const auto&... f) {
          (
              [&] {
                const auto& member = v.*(f.member);
                if (f.omitEmpty && isEmpty(member)) return;
                w.key(f.key);
                encode(w, member);
              }(),
              ...);
        },
        T::fields);
    w.endObject();
  } else if constexpr (std::is_same_v<T, bool>) {
    w.boolean(v);
  } else if constexpr (detail::isInteger<T>) {
    if constexpr (std::is_signed_v<T>)
      w.integer(v);
    else
      w.unsignedInteger(v);
  } else if constexpr (std::is_floating_point_v<T>) {
    w.number(v);
  } else if constexpr (std::is_convertible_v<const T&, std::string_view>) {
    w.string(v);
  } else if constexpr (std::is_same_v<T, Raw>) {
    if (v.empty())
      w.null();
    else
      w.rawValue(v.text);
  } else if constexpr (std::is_same_v<T, Generic>) {
    v.write(w);
  } else if constexpr (std::is_same_v<T, Value>) {
    w.value(v);
  } else if constexpr (detail::isOptional<T>) {
    if (v)
      encode(w, *v);
    else
      w.null();
  } else if constexpr (detail::isVector<T>) {
    w.beginArray();
    for (const auto& item : v) encode(w, item);
    w.endArray();
  } else if constexpr (detail::isStringMap<T>) {
    w.beginObject();
    for (const auto& [key, item] : v) {
      w.key(key);
      encode(w, item);
    }
    w.endObject();
  } else {
    static_assert(sizeof(T) == 0, "json: no encoder for this type");
  }
}

// v as JSON text, compact (indent 0) or indented.
template <class T>
std::string toText(const T& v, int indent = 0) {
  std::string out;
  Writer w(out, indent);
  encode(w, v);
  return out;
}

}  // namespace tovi::json
