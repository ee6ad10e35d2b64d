// Guards a record's field table with a fixture holding every key the service sends for it: the
// decoded record must have every field filled and must write back exactly the fixture's keys, so
// a mistyped key or a field missing from the table fails.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <string_view>
#include <tuple>

#include "json/bind.h"
#include "json/reader.h"
#include "json/value.h"

namespace tovi::types::testing {

// Fails for every field, at any depth, that decoding left zero, empty or absent.
template <class T>
void expectFilled(const T& v, const std::string& path) {
  if constexpr (json::Record<T>) {
    std::apply([&](const auto&... f) { (expectFilled(v.*(f.member), path + "." + std::string(f.key)), ...); },
               T::fields);
  } else if constexpr (requires { v.items; }) {  // a record whose JSON form is a bare list
    expectFilled(v.items, path);
  } else if constexpr (requires { v.members; }) {  // ... or a bare map
    expectFilled(v.members, path);
  } else if constexpr (json::detail::isOptional<T>) {
    if (v)
      expectFilled(*v, path);
    else
      ADD_FAILURE() << path << " is absent";
  } else if constexpr (json::detail::isVector<T>) {
    if (v.empty()) ADD_FAILURE() << path << " is empty";
    for (std::size_t i = 0; i < v.size(); ++i) expectFilled(v[i], path + "[" + std::to_string(i) + "]");
  } else if constexpr (json::detail::isStringMap<T>) {
    if (v.empty()) ADD_FAILURE() << path << " is empty";
    for (const auto& [key, item] : v) expectFilled(item, path + "." + key);
  } else {
    EXPECT_FALSE(json::isEmpty(v)) << path << " is empty";
  }
}

// Fails where the objects of two documents differ in their keys, at any depth. Keys in
// readOnly are left out of want: the record reads them but writes what it took from them flat.
inline void expectSameKeys(const json::Value& want, const json::Value& got, const std::string& path,
                           const std::set<std::string>& readOnly) {
  if (want.isObject() && got.isObject()) {
    std::map<std::string, const json::Value*> wanted, written;
    for (const json::Member m : want.members())
      if (!readOnly.contains(std::string(m.key))) wanted[std::string(m.key)] = &m.value;
    for (const json::Member m : got.members()) written[std::string(m.key)] = &m.value;
    for (const auto& [key, value] : wanted) {
      if (const auto it = written.find(key); it == written.end()) {
        ADD_FAILURE() << path << "." << key << " is not written back";
      } else {
        expectSameKeys(*value, *it->second, path + "." + key, readOnly);
      }
    }
    for (const auto& entry : written) {
      if (!wanted.contains(entry.first)) ADD_FAILURE() << path << "." << entry.first << " is written but not sent";
    }
  } else if (want.isArray() && got.isArray() && want.size() == got.size()) {
    auto written = got.items().begin();
    std::size_t i = 0;
    for (const json::Value& item : want.items()) {
      expectSameKeys(item, *written++, path + "[" + std::to_string(i++) + "]", readOnly);
    }
  } else if (want.isObject() || want.isArray() || got.isObject() || got.isArray()) {
    ADD_FAILURE() << path << " is written as another shape";
  }  // scalars may change form: a numeric text read as a number is written as one
}

// Decodes the fixture as R, then checks the record's fields and the keys it writes back.
template <class R>
void expectRoundTrip(std::string_view fixture, const std::set<std::string>& readOnly = {}) {
  const std::string name(R::typeName);
  R record{};
  try {
    record = json::decode<R>(fixture);
  } catch (const std::exception& e) {
    ADD_FAILURE() << name << ": " << e.what();
    return;
  }
  expectFilled(record, name);
  const json::Document sent = json::parse(std::string(fixture));
  const json::Document written = json::parse(json::toText(record));
  expectSameKeys(sent.root(), written.root(), name, readOnly);
}

}  // namespace tovi::types::testing
