/*
 * Builds a request from a command's parsed flags. get and post choose between a query map and a
 * body. The chained ifNonEmpty, ifSet and always calls copy chosen flags under request keys, and
 * set adds fixed values. Each call returns the same Request, so a handler can chain all its
 * parameters in one expression.
 */
#include "commands/leaf.h"

#include <chrono>
#include <stdexcept>
#include <type_traits>
#include <variant>

#include "text/number.h"

namespace tovi::commands {

namespace {

// A parameter's query form: texts as they are, numbers in decimal, switches as true or false.
std::vector<std::string> queryValues(const std::string& text) { return {text}; }
// Each overload returns a list, so list flags become repeated query values while scalars become
// one-element lists.
std::vector<std::string> queryValues(bool b) { return {b ? "true" : "false"}; }
std::vector<std::string> queryValues(std::int64_t n) { return {std::to_string(n)}; }
std::vector<std::string> queryValues(double x) { return {text::shortestNumber(x)}; }
std::vector<std::string> queryValues(const std::vector<std::string>& texts) { return texts; }
std::vector<std::string> queryValues(const std::vector<std::int64_t>& numbers) {
  std::vector<std::string> values;
  values.reserve(numbers.size());
  for (const std::int64_t n : numbers) values.push_back(std::to_string(n));
  return values;
}

// Only values that have empty(), such as strings and lists, can count as empty. Switches and
// numbers are never empty, so ifNonEmpty always sends them, including false and 0.
bool isEmptyValue(const cli::FlagValue& value) {
  return std::visit(
      [](const auto& v) {
        if constexpr (requires { v.empty(); })
          return v.empty();
        else
          return false;
      },
      value);
}

}  // namespace

Request Request::get(const cli::Command& command, std::string path) { return Request(command, std::move(path), false); }

Request Request::post(const cli::Command& command, std::string path) { return Request(command, std::move(path), true); }

// Sends the flag's current value, which may be its default, unless that value is empty.
Request& Request::ifNonEmpty(std::string_view name, const std::string& key) {
  const cli::Flag& f = flag(name);
  if (!isEmptyValue(f.value)) put(f, key);
  return *this;
}

// Uses changed() instead of the value, so a default is never sent; an explicit --x=false or --n=0
// is.
Request& Request::ifSet(std::string_view name, const std::string& key) {
  const cli::Flag& f = flag(name);
  if (command_->changed(name)) put(f, key);
  return *this;
}

Request& Request::always(std::string_view name, const std::string& key) {
  put(flag(name), key);
  return *this;
}

Request& Request::set(const std::string& key, std::string_view text) {
  assign(key, std::string(text));
  return *this;
}

Request& Request::set(const std::string& key, const std::vector<std::int64_t>& numbers) {
  assign(key, numbers);
  return *this;
}

Request& Request::set(const std::string& key, const std::vector<std::string>& texts) {
  assign(key, texts);
  return *this;
}

// A missing flag is a mismatch between the handler and its flag declarations, so it throws
// logic_error instead of a user error.
const cli::Flag& Request::flag(std::string_view name) const {
  const cli::Flag* f = command_->lookupFlag(name);
  if (f == nullptr) throw std::logic_error(command_->commandPath() + " has no flag --" + std::string(name));
  return *f;
}

void Request::put(const cli::Flag& f, const std::string& key) {
  std::visit(
      [&](const auto& v) {
        // Duration flags have no query or body form, so they are rejected here.
        if constexpr (std::is_same_v<std::decay_t<decltype(v)>, std::chrono::nanoseconds>)
          throw std::logic_error("--" + f.name + " cannot be a request parameter");
        else
          assign(key, v);
      },
      f.value);
}

template <class T>
void Request::assign(const std::string& key, const T& value) {
  // In the query map a repeated key replaces the earlier value, so the last call for a key wins.
  if (post_)
    body_.set(key, value);
  else
    query_[key] = queryValues(value);
}

}  // namespace tovi::commands
