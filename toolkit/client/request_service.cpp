#include "toolkit/client/request_service.h"

#include <exception>
#include <new>
#include <string>

#include "toolkit/client/start_entry_call.h"
#include "toolkit/client/start_steps.h"
#include "toolkit/object/conversion.h"
#include "toolkit/object/errors.h"
#include "toolkit/object/xrchandle.h"

namespace client {
namespace {

using wire::json;

json start_answer(int status, const std::string& reply_text) {
  return {{"status", status}, {"reply_text", reply_text}};
}

wire::rpc_failure entry_point_failure(std::string_view description, json data) {
  data["description"] = description;
  return wire::rpc_failure(
      {wire::error_code::entry_point_error, std::string(description), std::move(data)});
}

// The answer to an error object that left the entry point; `error` holds its reference.
wire::rpc_failure entry_point_failure(const xrchandle<xthrowable>& error) {
  json data = json::object();
  if (const auto* mismatch = xtry_cast<cipXTypeMismatch>(error.get()))
    data["wanted_type"] = mismatch->wanted_type_name();
  return entry_point_failure(error->description(), std::move(data));
}

}  // namespace

request_service::request_service(wire::endpoint& connection, entry_points entries)
    : connection_(connection), entries_(entries) {
  connection_.add_handler("user_initialize",
                          [this](const json& params) { return serve_start(params); });
  connection_.add_handler("user_CallTerminate", [this](const json&) { return serve_stop(); });
  connection_.add_handler("exit", [this](const json&) { return serve_exit(); });
}

json request_service::serve_start(const json& params) {
  const start_request request = read_start_request(params);
  auto steps = run_start_steps(request, [this](std::string_view method, const json& step_params) {
    return call_host(method, step_params);
  });
  if (const auto* failure = std::get_if<start_failure>(&steps))
    return start_answer(failure->status, failure->text);
  // An exit request or the end of input came while a step waited: serving is over, nobody would
  // hear the answer, and ending calls no entry point.
  if (!connection_.is_open()) return nullptr;

  // The only handler around the entry point: without it the error would leave the runtime, end
  // the process, and leave the host waiting for an answer.
  try {
    const start_result result =
        call_start_entry(entries_.start, request, std::get<std::string>(steps));
    return start_answer(result.status, result.reply_text);
  } catch (xthrowable* thrown) {
    throw entry_point_failure(adopt_thrown(thrown));
  } catch (const std::bad_alloc&) {
    throw entry_point_failure("Out of memory", json::object());
  } catch (const std::exception& error) {
    throw entry_point_failure(error.what(), json::object());
  }
}

json request_service::serve_stop() {
  entries_.stop();
  host_calls_ended_ = true;
  return nullptr;
}

json request_service::serve_exit() {
  connection_.close();
  return nullptr;
}

wire::call_outcome request_service::call_host(std::string_view method, const json& params) {
  if (host_calls_ended_) return {};
  return connection_.call(method, params);
}

}  // namespace client
