/*
 * Fills a request's query or JSON body, chosen by its method alone, and sends it. Every setter
 * returns the request for chaining. Only POST fills body_, so for GET and DELETE the body stays
 * empty and is never serialized.
 */
#include "cliutil/request.h"

namespace tovi::cliutil {

Request& Request::params(const cli::Command& command, std::span<const Param> rows) {
  if (hasBody())
    applyParams(body_, command, rows);
  else
    applyParams(query_, command, rows);
  return *this;
}

// A query value is a list of strings; a scalar becomes a one-item list that replaces anything
// already under the key.
Request& Request::set(const std::string& key, std::string_view text) {
  if (hasBody())
    body_.set(key, text);
  else
    query_[key] = {std::string(text)};
  return *this;
}

Request& Request::set(const std::string& key, std::int64_t number) {
  if (hasBody())
    body_.set(key, number);
  else
    query_[key] = {std::to_string(number)};
  return *this;
}

Request& Request::set(const std::string& key, const std::vector<std::int64_t>& numbers) {
  if (hasBody()) {
    body_.set(key, numbers);
    return *this;
  }
  // operator[] creates the entry if needed, and clear drops earlier items so the numbers replace
  // them. An empty vector leaves the key with no values.
  std::vector<std::string>& values = query_[key];
  values.clear();
  for (const std::int64_t n : numbers) values.push_back(std::to_string(n));
  return *this;
}

Request& Request::set(const std::string& key, const std::vector<std::string>& texts) {
  if (hasBody())
    body_.set(key, texts);
  else
    query_[key] = texts;
  return *this;
}

std::string Request::sendRaw(const client::Client& client) const {
  // Without a body, a null pointer goes to doRequest. With one, the serialized JSON lives in a
  // local that outlasts the call, since only its address is passed.
  if (!hasBody()) return client.doRequest(method_, path_, query_, nullptr);
  const std::string json = body_.serialize();
  return client.doRequest(method_, path_, query_, &json);
}

}  // namespace tovi::cliutil
