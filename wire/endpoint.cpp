/*
 * Drives one side of the connection one frame at a time: serve() and call() both loop on
 * receive(), which dispatches requests, hands back the answer a call awaits and turns framing
 * failures into an end. A handler may itself call(), so requests nest; depth_ counts running
 * handlers, and a close() from inside one is held in closing_ until its answer is sent. Once end_
 * is set, nothing more is read or sent.
 */
#include "wire/endpoint.h"

#include <utility>

namespace wire {

void endpoint::add_handler(std::string method, handler serve) {
  // A second handler for the same method replaces the first.
  handlers_.insert_or_assign(std::move(method), std::move(serve));
}

serve_end endpoint::serve() {
  while (!end_) static_cast<void>(receive(nullptr));
  return end_reason_;
}

call_outcome endpoint::call(std::string_view method, const json& params) {
  if (end_) return {};
  // Ids count up from 1 on each endpoint, so a nested call gets its own id and only the answer
  // carrying it ends this loop.
  const json id = next_call_id_++;
  send(encode_request(id, method, params));
  while (!end_) {
    if (std::optional<call_outcome> outcome = receive(&id)) return std::move(*outcome);
  }
  return {};
}

void endpoint::close() noexcept {
  // With a handler running, ending now would drop its answer, because send() does nothing once
  // end_ is set.
  if (depth_ == 0)
    end(serve_end::closed, {});
  else
    closing_ = true;
}

std::optional<call_outcome> endpoint::receive(const json* awaited) {
  frame next = reader_.next();
  switch (next.status) {
    case frame_status::body:
      break;
    case frame_status::oversized:
      // An oversized frame is answered with a null id and the connection stays open.
      send(encode_error(nullptr, {error_code::invalid_request, next.problem, nullptr}));
      return std::nullopt;
    case frame_status::end_of_input:
      end(serve_end::end_of_input, {});
      return std::nullopt;
    case frame_status::truncated:
      end(serve_end::end_of_input, std::move(next.problem));
      return std::nullopt;
    case frame_status::out_of_step:
      end(serve_end::out_of_step, std::move(next.problem));
      return std::nullopt;
    case frame_status::read_failed:
      end(serve_end::io_failure, std::move(next.problem));
      return std::nullopt;
  }

  message incoming = parse_message(next.body);
  if (auto* req = std::get_if<request>(&incoming)) {
    dispatch(*req);
    return std::nullopt;
  }
  if (auto* reply = std::get_if<answer>(&incoming)) {
    if (awaited != nullptr && reply->id == *awaited) {
      if (auto* error = std::get_if<rpc_error>(&reply->outcome))
        return call_outcome{call_outcome::kind::error, nullptr, std::move(*error)};
      return call_outcome{
          call_outcome::kind::result, std::move(std::get<json>(reply->outcome)), {}};
    }
    diagnostics_ << "dropped an answer to no pending request (id " << reply->id.dump() << ")\n";
    return std::nullopt;
  }
  auto& bad = std::get<bad_message>(incoming);
  // A broken request with an id is answered with its error; a broken answer to the awaited call
  // becomes that call's broken outcome; anything else is only logged.
  if (bad.answerable) {
    send(encode_error(bad.id, bad.error));
  } else if (awaited != nullptr && bad.id == *awaited) {
    return call_outcome{call_outcome::kind::broken, nullptr, std::move(bad.error)};
  } else {
    diagnostics_ << "dropped a broken answer: " << bad.error.message << '\n';
  }
  return std::nullopt;
}

void endpoint::dispatch(const request& incoming) {
  const auto answer_with = [&](const rpc_error& error) {
    if (!incoming.is_notification()) send(encode_error(incoming.id, error));
  };
  // With depth_ at 16, a seventeenth nested request is refused without running any handler.
  if (depth_ >= max_nesting) {
    answer_with({error_code::nesting_too_deep,
                 "more than " + std::to_string(max_nesting) + " nested requests", nullptr});
    return;
  }
  const auto found = handlers_.find(incoming.method);
  if (found == handlers_.end()) {
    answer_with(
        {error_code::method_not_found, "no method named \"" + incoming.method + "\"", nullptr});
    return;
  }

  ++depth_;
  std::optional<rpc_error> failure;
  json result;
  try {
    result = found->second(incoming.params);
  } catch (const rpc_failure& refused) {
    failure = refused.error();
  } catch (const std::exception& unexpected) {
    failure = rpc_error{error_code::internal_error, unexpected.what(), nullptr};
  } catch (...) {
    failure = rpc_error{error_code::internal_error, "an unknown error", nullptr};
  }
  // The depth is lowered before answering, so a close() during the handler ends the connection
  // only after its answer is sent.
  --depth_;

  if (failure)
    answer_with(*failure);
  else if (!incoming.is_notification())
    send(encode_result(incoming.id, result));
  if (closing_) end(serve_end::closed, {});
}

void endpoint::send(const std::string& body) {
  if (end_) return;
  // A failed write ends the connection instead of throwing, so callers see kind::closed and
  // serve() returns io_failure.
  try {
    sink_.write_all(encode_frame(body));
  } catch (const io_error& failure) {
    end(serve_end::io_failure, failure.what());
  }
}

void endpoint::end(serve_end reason, std::string problem) {
  // Only the first reason is kept, so a later failure cannot hide the one that ended the
  // connection.
  if (end_) return;
  end_ = true;
  end_reason_ = reason;
  end_problem_ = std::move(problem);
  if (!end_problem_.empty()) diagnostics_ << end_problem_ << '\n';
}

}  // namespace wire
