/*
 * Holds flag values and parses command-line text into them. A FlagSet owns its flags in
 * declaration order and rejects a repeated name or shorthand; each Flag keeps a declared default
 * and a current value of a variant type, which Flag::set fills from text according to its kind.
 * reset copies the default back and clears changed, which is how a list flag drops its default at
 * the first user value and appends every later one. Number, bool and list parsing throw
 * errors::Error naming the offending text.
 */
#include "cli/flags.h"

#include <charconv>
#include <limits>
#include <system_error>
#include <utility>

#include <fmt/format.h>
#include <fmt/ranges.h>

#include "cli/duration.h"
#include "errors/errors.h"
#include "text/duration.h"
#include "text/quote.h"

namespace tovi::cli {
namespace {

errors::Error syntaxError(std::string_view text) {
  return errors::Error("parsing " + text::quote(text) + ": invalid syntax");
}

errors::Error rangeError(std::string_view text) {
  return errors::Error("parsing " + text::quote(text) + ": value out of range");
}

// from_chars takes no leading "+"; the command line may carry one.
std::string_view withoutPlus(std::string_view text) {
  // Strips one leading plus unless a sign follows it: +5 reads as 5, while ++5, +-5 and a lone +
  // are kept and then fail in from_chars.
  if (text.size() > 1 && text[0] == '+' && text[1] != '-' && text[1] != '+') text.remove_prefix(1);
  return text;
}

int64_t parseInteger(std::string_view text, int64_t min, int64_t max) {
  const std::string_view digits = withoutPlus(text);
  int64_t value = 0;
  const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  // Overflow is checked before syntax, so 99999999999999999999 is reported as out of range rather
  // than invalid.
  if (ec == std::errc::result_out_of_range) throw rangeError(text);
  // from_chars stops at the first character it cannot use without failing, so trailing text such
  // as 12abc is caught by comparing end with the text's end.
  if (ec != std::errc() || end != digits.data() + digits.size()) throw syntaxError(text);
  if (value < min || value > max) throw rangeError(text);
  return value;
}

int64_t parseInt64(std::string_view text) {
  return parseInteger(text, std::numeric_limits<int64_t>::min(), std::numeric_limits<int64_t>::max());
}

double parseFloat(std::string_view text) {
  const std::string_view digits = withoutPlus(text);
  double value = 0;
  // In its default general format from_chars also reads exponents such as 1e3, and inf and nan.
  const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  if (ec == std::errc::result_out_of_range) throw rangeError(text);
  if (ec != std::errc() || end != digits.data() + digits.size()) throw syntaxError(text);
  return value;
}

bool parseBool(std::string_view text) {
  // Only these exact spellings count; yes, on or a mixed case such as tRUE are syntax errors.
  for (std::string_view yes : {"1", "t", "T", "true", "TRUE", "True"}) {
    if (text == yes) return true;
  }
  for (std::string_view no : {"0", "f", "F", "false", "FALSE", "False"}) {
    if (text == no) return false;
  }
  throw syntaxError(text);
}

// Every piece, empty ones included, so that an empty value is a bad number rather than no list.
std::vector<std::string_view> splitAtCommas(std::string_view text) {
  std::vector<std::string_view> pieces;
  for (size_t start = 0;;) {
    const size_t comma = text.find(',', start);
    // With no comma left, comma is npos, and substr then takes the rest of the text: a,,b gives a,
    // empty, b, and an empty text gives one empty piece.
    pieces.push_back(text.substr(start, comma - start));
    if (comma == std::string_view::npos) return pieces;
    start = comma + 1;
  }
}

// One line of comma-separated values, where a value in double quotes may hold commas and
// writes a quote as "".
std::vector<std::string> splitCSV(std::string_view text) {
  std::vector<std::string> values;
  // Unlike splitAtCommas, an empty text gives an empty list rather than one empty value.
  if (text.empty()) return values;
  const auto failAt = [&](std::size_t pos, std::string_view what) {
    return errors::Error(fmt::format("parse error on line 1, column {}: {}", pos + 1, what));
  };
  std::size_t pos = 0;
  for (;;) {
    std::string value;
    if (pos < text.size() && text[pos] == '"') {
      for (++pos;; ++pos) {
        if (pos >= text.size()) throw failAt(pos, "extraneous or missing \" in quoted-field");
        if (text[pos] != '"') {
          value += text[pos];
        } else if (pos + 1 < text.size() && text[pos + 1] == '"') {
          value += '"';
          ++pos;
        } else {
          break;
        }
      }
      ++pos;
      // After the closing quote only a comma or the end may follow, so "a"b fails while "a",b
      // gives two values.
      if (pos < text.size() && text[pos] != ',') throw failAt(pos, "extraneous or missing \" in quoted-field");
    } else {
      // For the last field find gives npos, which min turns into the text's end.
      const std::size_t end = std::min(text.find(',', pos), text.size());
      const std::size_t quote = text.substr(pos, end - pos).find('"');
      // A quote inside an unquoted field, as in a"b, is an error at that quote's column.
      if (quote != std::string_view::npos) throw failAt(pos + quote, "bare \" in non-quoted field");
      value = text.substr(pos, end - pos);
      pos = end;
    }
    values.push_back(std::move(value));
    if (pos >= text.size()) return values;
    // A trailing comma leads to one more, empty, value: a, gives a and an empty string.
    ++pos;  // the comma
  }
}

// Lists start over with the first value the user gives, and grow with every later one.
template <class T>
std::vector<T>& userList(Flag& flag) {
  auto& list = std::get<std::vector<T>>(flag.value);
  // changed is false until the first successful set after reset, so only then is the default list
  // dropped; later values append.
  if (!flag.changed) list.clear();
  return list;
}

}  // namespace

bool Flag::isSwitch() const { return kind == FlagKind::Bool || kind == FlagKind::Count; }

void Flag::set(std::string_view text) {
  switch (kind) {
    case FlagKind::Text: value = std::string(text); break;
    case FlagKind::Bool: value = parseBool(text); break;
    case FlagKind::Int:
    // A count flag given an explicit number takes that number, replacing its tally.
    case FlagKind::Count: value = parseInt64(text); break;
    case FlagKind::Float: value = parseFloat(text); break;
    case FlagKind::Duration: value = parseDuration(text); break;
    case FlagKind::TextList: {
      // The whole value is parsed before the list is touched, so a bad value throws and leaves the
      // list and changed as they were; the IntList case does the same.
      std::vector<std::string> parsed = splitCSV(text);
      auto& list = userList<std::string>(*this);
      list.insert(list.end(), parsed.begin(), parsed.end());
      break;
    }
    case FlagKind::IntList: {
      std::vector<int64_t> parsed;
      for (std::string_view piece : splitAtCommas(text)) parsed.push_back(parseInt64(piece));
      auto& list = userList<int64_t>(*this);
      list.insert(list.end(), parsed.begin(), parsed.end());
      break;
    }
    // A TextArray value is kept whole, commas and quotes included, as one element.
    case FlagKind::TextArray: userList<std::string>(*this).emplace_back(text); break;
  }
  // Reached only after a successful parse, so a throw leaves changed as it was.
  changed = true;
}

void Flag::setWithoutValue() {
  if (kind == FlagKind::Count) {
    // Each bare use of a count flag adds one to its current value, which reset puts back to the
    // default; any other kind is set to true.
    value = std::get<int64_t>(value) + 1;
  } else {
    value = true;
  }
  changed = true;
}

void Flag::reset() {
  value = defaultValue;
  changed = false;
}

// Gives the type word used by typeWord and by the bind type-mismatch error.
std::string kindName(FlagKind kind) {
  switch (kind) {
    case FlagKind::Text: return "string";
    case FlagKind::Bool: return "bool";
    case FlagKind::Int: return "int";
    case FlagKind::Float: return "float64";
    case FlagKind::Duration: return "duration";
    case FlagKind::Count: return "count";
    case FlagKind::TextList: return "strings";
    case FlagKind::IntList: return "int64Slice";
    case FlagKind::TextArray: return "stringArray";
  }
  return "";
}

std::string Flag::typeWord() const { return kind == FlagKind::Bool ? "" : kindName(kind); }

std::string Flag::defaultText() const {
  struct Visitor {
    // Zero, false and empty defaults all show as an empty string: an Int default of 0 gives
    // nothing, 3 gives 3, and a list of a and b gives [a,b].
    std::string operator()(const std::string& v) const { return v.empty() ? "" : text::quote(v); }
    std::string operator()(bool v) const { return v ? "true" : ""; }
    std::string operator()(int64_t v) const { return v == 0 ? "" : std::to_string(v); }
    std::string operator()(double v) const { return v == 0 ? "" : fmt::format("{}", v); }
    std::string operator()(std::chrono::nanoseconds v) const { return v.count() == 0 ? "" : text::formatDuration(v); }
    std::string operator()(const std::vector<std::string>& v) const {
      return v.empty() ? "" : fmt::format("[{}]", fmt::join(v, ","));
    }
    std::string operator()(const std::vector<int64_t>& v) const {
      return v.empty() ? "" : fmt::format("[{}]", fmt::join(v, ","));
    }
  };
  return std::visit(Visitor{}, defaultValue);
}

FlagSet& FlagSet::add(std::string name, char shorthand, FlagKind kind, FlagValue defaultValue, std::string usage) {
  // Names and shorthands are checked only within this set; a shorthand of '\0' means none and is
  // never compared.
  if (find(name) != nullptr) throw errors::Error("flag redefined: " + name);
  if (shorthand != '\0' && findShorthand(shorthand) != nullptr) {
    throw errors::Error(
        fmt::format("unable to redefine {} shorthand in flag set: {}", text::quote(std::string(1, shorthand)), name));
  }
  Flag& flag = flags_.emplace_back();
  flag.name = std::move(name);
  flag.shorthand = shorthand;
  flag.kind = kind;
  flag.usage = std::move(usage);
  flag.defaultValue = std::move(defaultValue);
  // value starts as a copy of the default, the same state reset restores.
  flag.value = flag.defaultValue;
  return *this;
}

FlagSet& FlagSet::addText(std::string name, char shorthand, std::string defaultValue, std::string usage) {
  return add(std::move(name), shorthand, FlagKind::Text, std::move(defaultValue), std::move(usage));
}

FlagSet& FlagSet::addBool(std::string name, char shorthand, bool defaultValue, std::string usage) {
  return add(std::move(name), shorthand, FlagKind::Bool, defaultValue, std::move(usage));
}

FlagSet& FlagSet::addInt(std::string name, char shorthand, int defaultValue, std::string usage) {
  return add(std::move(name), shorthand, FlagKind::Int, int64_t{defaultValue}, std::move(usage));
}

FlagSet& FlagSet::addFloat(std::string name, char shorthand, double defaultValue, std::string usage) {
  return add(std::move(name), shorthand, FlagKind::Float, defaultValue, std::move(usage));
}

FlagSet& FlagSet::addDuration(std::string name, char shorthand, std::chrono::nanoseconds defaultValue,
                              std::string usage) {
  return add(std::move(name), shorthand, FlagKind::Duration, defaultValue, std::move(usage));
}

FlagSet& FlagSet::addCount(std::string name, char shorthand, std::string usage) {
  // A count flag takes no declared default; it always starts at 0.
  return add(std::move(name), shorthand, FlagKind::Count, int64_t{0}, std::move(usage));
}

FlagSet& FlagSet::addTextList(std::string name, char shorthand, std::vector<std::string> defaultValues,
                              std::string usage) {
  return add(std::move(name), shorthand, FlagKind::TextList, std::move(defaultValues), std::move(usage));
}

FlagSet& FlagSet::addIntList(std::string name, char shorthand, std::vector<int64_t> defaultValues, std::string usage) {
  return add(std::move(name), shorthand, FlagKind::IntList, std::move(defaultValues), std::move(usage));
}

FlagSet& FlagSet::addTextArray(std::string name, char shorthand, std::vector<std::string> defaultValues,
                               std::string usage) {
  return add(std::move(name), shorthand, FlagKind::TextArray, std::move(defaultValues), std::move(usage));
}

Flag& FlagSet::existing(std::string_view name) {
  Flag* flag = find(name);
  if (flag == nullptr) throw errors::Error(fmt::format("no such flag -{}", name));
  return *flag;
}

Flag& FlagSet::last() {
  // Returns the most recently added flag; an empty set throws rather than returning nothing.
  if (flags_.empty()) throw errors::Error("no flag to bind");
  return flags_.back();
}

void FlagSet::checkBindable(const Flag& flag, bool typeMatches) {
  if (!typeMatches) {
    throw errors::Error(
        fmt::format("flag --{} of type {} bound to a field of another type", flag.name, kindName(flag.kind)));
  }
}

FlagSet& FlagSet::markRequired(std::string_view name) {
  existing(name).required = true;
  return *this;
}

FlagSet& FlagSet::markTakesFile(std::string_view name) {
  existing(name).path = PathValue::file;
  return *this;
}

FlagSet& FlagSet::markTakesFolder(std::string_view name) {
  existing(name).path = PathValue::folder;
  return *this;
}

// Reuses the const search and casts const away, which holds because this overload runs only on a
// non-const set.
Flag* FlagSet::find(std::string_view name) { return const_cast<Flag*>(std::as_const(*this).find(name)); }

const Flag* FlagSet::find(std::string_view name) const {
  for (const Flag& flag : flags_) {
    if (flag.name == name) return &flag;
  }
  return nullptr;
}

Flag* FlagSet::findShorthand(char shorthand) {
  return const_cast<Flag*>(std::as_const(*this).findShorthand(shorthand));
}

const Flag* FlagSet::findShorthand(char shorthand) const {
  // '\0' marks a flag without shorthand, so it matches no flag here.
  if (shorthand == '\0') return nullptr;
  for (const Flag& flag : flags_) {
    if (flag.shorthand == shorthand) return &flag;
  }
  return nullptr;
}

void FlagSet::reset() {
  for (Flag& flag : flags_) flag.reset();
}

}  // namespace tovi::cli
