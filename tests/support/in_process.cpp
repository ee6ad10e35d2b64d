/*
 * Runs the command tree in process against a Recorder. Each run builds a fresh context whose
 * transport hands requests to the one shared Recorder. The Recorder keeps data-endpoint requests
 * under its mutex and answers them with the current Answerer. Its clock carries on from run to
 * run.
 */
#include "support/in_process.h"

#include <filesystem>
#include <mutex>
#include <string_view>

#include "root/run.h"
#include "support/cli_runner.h"
#include "support/test_context.h"

namespace tovi::testing {

struct InProcessRunner::Recorder {
  std::mutex mutex;
  Answerer answerer = [](const RecordedRequest&) { return dataReply("{}"); };
  std::vector<RecordedRequest> sent;
  const std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>();  // runs on from run to run

  client::HTTPResponse answer(const client::HTTPRequest& request) {
    const std::string_view url = request.url;
    // Any other URL, the account endpoint included, gets 404 and is not recorded.
    if (!url.starts_with(kDataURL)) return {404, "", ""};
    RecordedRequest recorded;
    recorded.method = request.method;
    const std::string_view target = url.substr(std::string_view(kDataURL).size());
    const std::size_t question = target.find('?');
    recorded.path = std::string(target.substr(0, question));
    if (question != std::string_view::npos) recorded.query = std::string(target.substr(question + 1));
    if (request.body != nullptr) recorded.body = *request.body;
    recorded.headers = request.headers;
    // The answerer is copied under the lock and called outside it. A slow answerer therefore
    // blocks neither answerWith nor sent.
    Answerer answerWith;
    {
      const std::lock_guard lock(mutex);
      sent.push_back(recorded);
      answerWith = answerer;
    }
    const Reply reply = answerWith(recorded);
    // A hang-up reaches the caller as a transport error, as a dropped connection would.
    if (reply.hangUp) throw client::TransportError("connection broken");
    const std::string requestID = headerValue(reply.headers, "X-Request-Id");
    if (request.bodySink) {
      // With a sink, the body goes to it and not into the response. A false return from the sink
      // becomes a ReadError.
      if (!request.bodySink(reply.status, reply.body)) throw client::ReadError("transfer aborted");
      return {reply.status, "", requestID};
    }
    return {reply.status, reply.body, requestID};
  }
};

InProcessRunner::InProcessRunner()
    : configDir_(home_.path() + "/config/tovi"), recorder_(std::make_shared<Recorder>()) {
  // A fresh runner can run at once, holding the test profile as its default.
  writeProfiles({{"test", "test-key"}}, "test");
}

void InProcessRunner::writeProfiles(const std::map<std::string, std::string>& profiles,
                                    const std::string& defaultProfile) {
  writeFile(configDir_ + "/config.yaml", profilesYAML(profiles, defaultProfile));
}

void InProcessRunner::removeConfig() { std::filesystem::remove(configDir_ + "/config.yaml"); }

void InProcessRunner::answerWith(Answerer answerer) {
  const std::lock_guard lock(recorder_->mutex);
  recorder_->answerer = std::move(answerer);
}

InProcessResult InProcessRunner::run(const std::vector<std::string>& args) {
  StreamContext streams(recorder_->clock);
  cliutil::Context& context = streams.context;
  // The lambda owns a copy of the shared pointer. This keeps the Recorder alive if the transport
  // outlives the run or the runner.
  context.transport = [recorder = recorder_](const client::HTTPRequest& request) { return recorder->answer(request); };
  context.dataBaseURL = kDataURL;
  context.accountBaseURL = "http://account.test";
  context.version = "v1.3.13";
  context.configDir = configDir_;
  context.homeDir = home_.path();
  InProcessResult result;
  result.status = root::runCommandLine(context, args);
  result.out = streams.takeOut();
  result.err = streams.takeErr();
  return result;
}

std::vector<RecordedRequest> InProcessRunner::sent() const {
  const std::lock_guard lock(recorder_->mutex);
  // Returns a copy taken under the lock, so later requests do not change it.
  return recorder_->sent;
}

}  // namespace tovi::testing
