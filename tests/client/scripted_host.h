#pragma once

#include <algorithm>
#include <deque>
#include <map>
#include <string>
#include <vector>

#include "tests/support/memory_stream.h"
#include "wire/framing.h"
#include "wire/message.h"

// The host's side of an in-memory connection, for the client runtime's tests. It sends its
// scripted requests one at a time, the next only when the runtime reads again after serving the
// previous one, and answers each call of the runtime at once as `replies` says for its method.
// Once the script is used up and nothing is pending, the runtime's input ends.
class scripted_host final : public wire::byte_source, public wire::byte_sink {
 public:
  using json = wire::json;

  // NOLINTNEXTLINE(bugprone-exception-escape): seen in json's noexcept members, not in ours
  struct reply {
    enum class kind { result, error, broken };
    kind what = kind::result;
    json value;                      // the result, or the error's message (a string)
    std::vector<json> nested_first;  // host requests sent before the answer, served nested
  };

  // A host that passes every start step.
  static std::map<std::string, reply, std::less<>> passing_replies() {
    return {
        {"agree_text_encoding", {reply::kind::result, {{"encoding", "UTF-8"}}, {}}},
        {"agree_versions", {reply::kind::result, {{"protocol_version", 1}}, {}}},
        {"settle_word_size", {reply::kind::result, nullptr, {}}},
        {"settle_language", {reply::kind::result, {{"language", "en"}}, {}}},
        {"settle_directories", {reply::kind::result, {{"text_directory", "/text"}}, {}}},
        {"get_run_mode", {reply::kind::result, {{"run_mode", "interactive"}}, {}}},
        {"check_compatibility", {reply::kind::result, {{"compatible", true}}, {}}},
        {"get_version_text", {reply::kind::result, {{"version_text", "Release 11.0"}}, {}}},
    };
  }

  std::map<std::string, reply, std::less<>> replies = passing_replies();

  // Adds a request (or notification) of the host to the script.
  void send_later(json message) { script_.push_back(std::move(message)); }

  // What the runtime sent, in order: its calls, and its answers to the host's requests.
  std::vector<json> calls;
  std::vector<json> answers;

  [[nodiscard]] std::vector<std::string> called_methods() const {
    std::vector<std::string> methods;
    for (const json& call : calls) methods.push_back(call["method"]);
    return methods;
  }

  // The runtime's answer to the host's request `id`, or null when it sent none.
  [[nodiscard]] json answer_to(const json& id) const {
    const auto found =
        std::find_if(answers.begin(), answers.end(), [&](const json& a) { return a["id"] == id; });
    return found != answers.end() ? *found : json();
  }

  std::size_t read_some(char* data, std::size_t capacity) override {
    if (pending_.empty() && !script_.empty()) {
      queue(script_.front());
      script_.pop_front();
    }
    const std::size_t take = std::min(capacity, pending_.size());
    pending_.copy(data, take);
    pending_.erase(0, take);
    return take;
  }

  void write_all(std::string_view bytes) override {
    memory_source written{std::string(bytes)};
    wire::frame_reader reader(written);
    const json message = json::parse(reader.next().body);  // the endpoint writes whole frames
    if (!message.contains("method")) {
      answers.push_back(message);
      return;
    }
    calls.push_back(message);
    const json& id = message["id"];
    const auto found = replies.find(message["method"].get<std::string>());
    if (found == replies.end()) {
      queue({{"jsonrpc", "2.0"}, {"id", id}, {"error", {{"code", -32601}, {"message", "no"}}}});
      return;
    }
    const reply& r = found->second;
    for (const json& request : r.nested_first) queue(request);
    switch (r.what) {
      case reply::kind::result:
        queue({{"jsonrpc", "2.0"}, {"id", id}, {"result", r.value}});
        break;
      case reply::kind::error:
        queue({{"jsonrpc", "2.0"}, {"id", id}, {"error", {{"code", -1}, {"message", r.value}}}});
        break;
      case reply::kind::broken:  // both a result and an error: no valid answer
        queue({{"jsonrpc", "2.0"},
               {"id", id},
               {"result", nullptr},
               {"error", {{"code", -1}, {"message", "x"}}}});
        break;
    }
  }

 private:
  void queue(const json& message) { pending_ += wire::encode_frame(message.dump()); }

  std::deque<json> script_;
  std::string pending_;
};
