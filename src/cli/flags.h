// Declared command-line flags: their kinds, values and the reading of value texts.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <list>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace tovi::cli {

enum class FlagKind {
  Text,
  Bool,       // a switch: --x, --x=false
  Int,        // a whole number of the 64-bit range, shown as "int" in help
  Float,      // double
  Duration,   // "1m30s"
  Count,      // a switch that adds one per use; --x=3 sets
  TextList,   // comma-split, repeatable
  IntList,    // comma-split, repeatable, 64-bit values
  TextArray,  // repeatable, never split
};

// What a flag's value names, so that shell completion offers file or folder names for it.
enum class PathValue { none, file, folder };

// Int and Count hold int64_t; TextList and TextArray hold strings.
// The kind's name for messages: "string", "bool", "int" ...
std::string kindName(FlagKind kind);

using FlagValue = std::variant<std::string, bool, int64_t, double, std::chrono::nanoseconds, std::vector<std::string>,
                               std::vector<int64_t>>;

// An option field that also records whether the user gave its flag, for the few readers that
// tell a value given from the default.
template <class T>
struct Tracked {
  using value_type = T;
  T value{};
  bool changed = false;  // set by the user on the command line
};

template <class T>
inline constexpr bool isTracked = false;
template <class T>
inline constexpr bool isTracked<Tracked<T>> = true;

struct Flag {
  std::string name;
  char shorthand = '\0';
  FlagKind kind = FlagKind::Text;
  std::string usage;
  FlagValue defaultValue;
  FlagValue value;
  bool changed = false;  // set by the user on the command line
  bool required = false;
  PathValue path = PathValue::none;
  // Writes the final value into the option field bound to the flag; empty when none is.
  std::function<void(const Flag&)> store;

  // Bool and Count need no value word after them.
  bool isSwitch() const;
  // Applies one value text given by the user; throws errors::Error with the reason.
  void set(std::string_view text);
  // Applies a switch given without value: true, or one more.
  void setWithoutValue();
  void reset();
  // The type word of help lines ("string", "int", "strings" ...); empty for Bool.
  std::string typeWord() const;
  // The default as help shows it ("\"table\"", "20", "30s", "[a,b]"); empty when it is zero.
  std::string defaultText() const;
};

class FlagSet {
 public:
  FlagSet& addText(std::string name, char shorthand, std::string defaultValue, std::string usage);
  FlagSet& addBool(std::string name, char shorthand, bool defaultValue, std::string usage);
  FlagSet& addInt(std::string name, char shorthand, int defaultValue, std::string usage);
  FlagSet& addFloat(std::string name, char shorthand, double defaultValue, std::string usage);
  FlagSet& addDuration(std::string name, char shorthand, std::chrono::nanoseconds defaultValue, std::string usage);
  FlagSet& addCount(std::string name, char shorthand, std::string usage);
  FlagSet& addTextList(std::string name, char shorthand, std::vector<std::string> defaultValues, std::string usage);
  FlagSet& addIntList(std::string name, char shorthand, std::vector<int64_t> defaultValues, std::string usage);
  FlagSet& addTextArray(std::string name, char shorthand, std::vector<std::string> defaultValues, std::string usage);

  // Binds the flag declared last to an option field, which execute fills with the flag's final
  // value (a Tracked field: and whether the user set it) before any hook or handler runs. The
  // field's type is the flag's value type: std::string (Text), bool (Bool), int64_t (Int, Count),
  // double (Float), nanoseconds (Duration), vector<string> (TextList, TextArray), vector<int64_t>
  // (IntList); another throws errors::Error. The field must outlive the flag set's runs.
  template <class T>
  FlagSet& bind(T* field);
  // Binds the declared flag of that name (one that a parameter row declared) the same way.
  template <class T>
  FlagSet& bind(std::string_view name, T* field);

  // These throw errors::Error for a name that is not declared here.
  FlagSet& markRequired(std::string_view name);
  // The flag's value is the path of a file, or of a folder.
  FlagSet& markTakesFile(std::string_view name);
  FlagSet& markTakesFolder(std::string_view name);

  Flag* find(std::string_view name);
  const Flag* find(std::string_view name) const;
  Flag* findShorthand(char shorthand);
  const Flag* findShorthand(char shorthand) const;
  const std::list<Flag>& all() const { return flags_; }
  // Back to the defaults, nothing marked as set.
  void reset();

 private:
  FlagSet& add(std::string name, char shorthand, FlagKind kind, FlagValue defaultValue, std::string usage);
  Flag& existing(std::string_view name);
  Flag& last();
  // Makes the flag fill the field, refusing a field of another type than its value.
  template <class T>
  static void bindFlag(Flag& flag, T* field);
  static void checkBindable(const Flag& flag, bool typeMatches);

  // A list keeps references stable while flags are added, and an empty set (most commands have
  // no persistent flags) allocates nothing.
  std::list<Flag> flags_;
};

template <class T>
void FlagSet::bindFlag(Flag& flag, T* field) {
  if constexpr (isTracked<T>) {
    using V = typename T::value_type;
    checkBindable(flag, std::holds_alternative<V>(flag.value));
    flag.store = [field](const Flag& f) { *field = T{std::get<V>(f.value), f.changed}; };
  } else {
    checkBindable(flag, std::holds_alternative<T>(flag.value));
    flag.store = [field](const Flag& f) { *field = std::get<T>(f.value); };
  }
}

template <class T>
FlagSet& FlagSet::bind(T* field) {
  bindFlag(last(), field);
  return *this;
}

template <class T>
FlagSet& FlagSet::bind(std::string_view name, T* field) {
  bindFlag(existing(name), field);
  return *this;
}

}  // namespace tovi::cli
