#include "wire/message.h"

namespace wire {
namespace {

bad_message invalid(json id, std::string what) {
  return {std::move(id), {error_code::invalid_request, std::move(what), nullptr}, true};
}

bool valid_id(const json& id) {
  return id.is_number_integer() || id.is_string();
}

message parse_answer(json& object) {
  const auto broken = [](json id, std::string what) -> message {
    return bad_message{
        std::move(id), {error_code::invalid_request, std::move(what), nullptr}, false};
  };
  json id = object.contains("id") ? object["id"] : json();
  if (!valid_id(id) && !id.is_null())
    return broken(nullptr, "answer: id must be a number or a string");
  const bool has_result = object.contains("result");
  const bool has_error = object.contains("error");
  if (has_result == has_error)
    return broken(std::move(id), "answer: needs exactly one of result and error");
  if (has_result) return answer{std::move(id), std::move(object["result"])};

  json& error = object["error"];
  if (!error.is_object() || !error.contains("code") || !error["code"].is_number_integer() ||
      !error.contains("message") || !error["message"].is_string())
    return broken(std::move(id), "answer: error needs an integer code and a string message");
  rpc_error failure{error["code"].get<int>(), error["message"].get<std::string>(),
                    error.contains("data") ? std::move(error["data"]) : json()};
  return answer{std::move(id), std::move(failure)};
}

std::string envelope(const json& body) {
  return body.dump(-1, ' ', false, json::error_handler_t::replace);
}

}  // namespace

message parse_message(std::string_view body) {
  json object;
  try {
    object = json::parse(body);
  } catch (const json::parse_error& failure) {
    return bad_message{
        nullptr,
        {error_code::parse_error,
         "the message is not valid JSON (at byte " + std::to_string(failure.byte) + ")", nullptr},
        true};
  }
  if (!object.is_object()) return invalid(nullptr, "a message must be a JSON object");

  if (!object.contains("method")) {
    if (object.contains("result") || object.contains("error")) {
      if (object.value("jsonrpc", json()) != "2.0")
        return bad_message{
            nullptr,
            {error_code::invalid_request, "answer: jsonrpc must be \"2.0\"", nullptr},
            false};
      return parse_answer(object);
    }
    return invalid(nullptr, "a message needs a method, a result or an error");
  }

  json id = object.contains("id") ? object["id"] : json();
  if (object.contains("id") && !valid_id(id))
    return invalid(nullptr, "id: must be a number or a string");
  if (object.value("jsonrpc", json()) != "2.0")
    return invalid(std::move(id), "jsonrpc: must be \"2.0\"");
  if (!object["method"].is_string()) return invalid(std::move(id), "method: must be a string");
  json params = object.contains("params") ? std::move(object["params"]) : json();
  if (!params.is_null() && !params.is_object() && !params.is_array())
    return invalid(std::move(id), "params: must be an object or an array");
  return request{std::move(id), object["method"].get<std::string>(), std::move(params)};
}

std::string encode_request(const json& id, std::string_view method, const json& params) {
  json body{{"jsonrpc", "2.0"}, {"id", id}, {"method", method}};
  if (!params.is_null()) body["params"] = params;
  return envelope(body);
}

std::string encode_notification(std::string_view method, const json& params) {
  json body{{"jsonrpc", "2.0"}, {"method", method}};
  if (!params.is_null()) body["params"] = params;
  return envelope(body);
}

std::string encode_result(const json& id, const json& result) {
  return envelope({{"jsonrpc", "2.0"}, {"id", id}, {"result", result}});
}

std::string encode_error(const json& id, const rpc_error& error) {
  json failure{{"code", error.code}, {"message", error.message}};
  if (!error.data.is_null()) failure["data"] = error.data;
  return envelope({{"jsonrpc", "2.0"}, {"id", id}, {"error", std::move(failure)}});
}

}  // namespace wire
