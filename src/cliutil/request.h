// One request under construction: its method, path, and query or JSON body, built from a
// command's parameters without a server, then sent through a client.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "cli/command.h"
#include "client/body.h"
#include "client/client.h"
#include "client/typed.h"
#include "cliutil/param.h"

namespace tovi::cliutil {

class Request {
 public:
  // GET and DELETE carry their parameters in the query, POST in the body.
  static Request get(std::string path) { return Request("GET", std::move(path)); }
  static Request post(std::string path) { return Request("POST", std::move(path)); }
  static Request del(std::string path) { return Request("DELETE", std::move(path)); }

  // Applies the rows by their rules.
  Request& params(const cli::Command& command, std::span<const Param> rows);
  // A value of the handler's own making (an argument, parsed identifiers, the response language).
  Request& set(const std::string& key, std::string_view text);
  Request& set(const std::string& key, std::int64_t number);
  Request& set(const std::string& key, const std::vector<std::int64_t>& numbers);
  Request& set(const std::string& key, const std::vector<std::string>& texts);

  const std::string& method() const { return method_; }
  const std::string& path() const { return path_; }
  const client::Query& query() const { return query_; }
  const client::Body& body() const { return body_; }

  // The answer body of a success.
  std::string sendRaw(const client::Client& client) const;
  // The answer's "data" decoded into R.
  template <class R>
  R send(const client::Client& client) const {
    return client::parseResponse<R>(sendRaw(client));
  }

 private:
  Request(std::string method, std::string path) : method_(std::move(method)), path_(std::move(path)) {}
  // POST sends the parameters in a body, the other methods in the query.
  bool hasBody() const { return method_ == "POST"; }

  std::string method_;
  std::string path_;
  client::Query query_;
  client::Body body_;
};

}  // namespace tovi::cliutil
