// A scripted stand-in for the service on 127.0.0.1: replies by route, every request recorded.
#pragma once

#include <memory>
#include <string>

#include "support/scripted_service.h"

namespace tovi::testing {

class MockService : public ScriptedService {
 public:
  MockService();
  ~MockService() override;
  MockService(const MockService&) = delete;
  MockService& operator=(const MockService&) = delete;

  std::string url() const;  // "http://127.0.0.1:<port>"

  // How many connections the requests arrived on.
  std::size_t connections() const;

  // How many bytes of streamed bodies went out to clients (Reply::streamed).
  std::size_t bytesStreamed() const;

  // Forgets every route, recorded request and connection, so that the cases of a table can
  // each start from a clean service without a server of their own.
  void reset() override;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace tovi::testing
