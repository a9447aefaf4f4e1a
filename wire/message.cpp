#include "wire/message.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace wire {
namespace {

bad_message invalid(json id, std::string what) {
  return {std::move(id), {error_code::invalid_request, std::move(what), nullptr}, true};
}

bool valid_id(const json& id) {
  return id.is_number_integer() || id.is_string();
}

// The member `name` of `object`, or null when it has none.
json* member(json& object, const char* name) {
  const auto found = object.find(name);
  return found == object.end() ? nullptr : &*found;
}

bool is_version_2(json& object) {
  const json* version = member(object, "jsonrpc");
  return version != nullptr && version->is_string() &&
         version->get_ref<const std::string&>() == "2.0";
}

message parse_answer(json& object) {
  const auto broken = [](json id, std::string what) -> message {
    return bad_message{
        std::move(id), {error_code::invalid_request, std::move(what), nullptr}, false};
  };
  json* const id_member = member(object, "id");
  json id = id_member != nullptr ? std::move(*id_member) : json();
  if (!valid_id(id) && !id.is_null())
    return broken(nullptr, "answer: id must be a number or a string");
  json* const result = member(object, "result");
  json* const error = member(object, "error");
  if ((result == nullptr) == (error == nullptr))
    return broken(std::move(id), "answer: needs exactly one of result and error");
  if (result != nullptr) return answer{std::move(id), std::move(*result)};

  json* const code = error->is_object() ? member(*error, "code") : nullptr;
  json* const text = error->is_object() ? member(*error, "message") : nullptr;
  const bool code_fits = code != nullptr && code->is_number_integer() &&
                         *code >= std::numeric_limits<int>::min() &&
                         *code <= std::numeric_limits<int>::max();
  if (!code_fits || text == nullptr || !text->is_string())
    return broken(std::move(id), "answer: error needs an integer code and a string message");
  json* const data = member(*error, "data");
  rpc_error failure{code->get<int>(), std::move(text->get_ref<std::string&>()),
                    data != nullptr ? std::move(*data) : json()};
  return answer{std::move(id), std::move(failure)};
}

// Appends `value` as compact JSON text, as an object's dump writes its members' values. An
// integer is written directly: ids are integers, and the library's serializer costs more to set up
// than they take to write.
void append_json(std::string& text, const json& value) {
  if (value.is_number_unsigned())
    text += std::to_string(value.get<std::uint64_t>());
  else if (value.is_number_integer())
    text += std::to_string(value.get<std::int64_t>());
  else
    text += value.dump(-1, ' ', false, json::error_handler_t::replace);
}

// Appends `name` as a JSON string. A name of printable ASCII other than the quote and the
// backslash, as every method name is, needs no escaping and is written directly.
void append_name(std::string& text, std::string_view name) {
  const bool plain = std::all_of(name.begin(), name.end(), [](char c) {
    return c >= ' ' && c <= '~' && c != '"' && c != '\\';
  });
  if (!plain) {
    append_json(text, json(name));
    return;
  }
  text += '"';
  text += name;
  text += '"';
}

// Appends the members of a request after its version, and the end of the object.
void append_call(std::string& body, std::string_view method, const json& params) {
  body += R"("method":)";
  append_name(body, method);
  if (!params.is_null()) {
    body += R"(,"params":)";
    append_json(body, params);
  }
  body += '}';
}

// Whether arrays and objects in `body` nest deeper than max_nesting_depth, counted outside of
// strings. Checked before parsing: the parsed value is copied, compared and destroyed by recursion
// elsewhere, so a deep one would overflow the stack there.
bool nests_too_deep(std::string_view body) {
  std::size_t depth = 0;
  bool in_string = false;
  bool escaped = false;
  for (const char c : body) {
    if (in_string) {
      if (escaped)
        escaped = false;
      else if (c == '\\')
        escaped = true;
      else if (c == '"')
        in_string = false;
    } else if (c == '"') {
      in_string = true;
    } else if (c == '[' || c == '{') {
      if (++depth > max_nesting_depth) return true;
    } else if ((c == ']' || c == '}') && depth > 0) {
      --depth;
    }
  }
  return false;
}

std::string envelope(const json& body) {
  return body.dump(-1, ' ', false, json::error_handler_t::replace);
}

}  // namespace

message parse_message(std::string_view body) {
  if (nests_too_deep(body))
    return invalid(nullptr, "the message nests arrays and objects deeper than " +
                                std::to_string(max_nesting_depth) + " levels");
  json object;
  try {
    object = json::parse(body);
  } catch (const json::parse_error& failure) {
    return bad_message{
        nullptr,
        {error_code::parse_error,
         "the message is not valid JSON (at byte " + std::to_string(failure.byte) + ")", nullptr},
        true};
  } catch (const json::out_of_range&) {  // a number beyond what a double holds, such as 1e400
    return bad_message{
        nullptr,
        {error_code::parse_error, "the message holds a number out of range", nullptr},
        true};
  }
  if (!object.is_object()) return invalid(nullptr, "a message must be a JSON object");

  json* const method = member(object, "method");
  if (method == nullptr) {
    if (object.contains("result") || object.contains("error")) {
      if (!is_version_2(object))
        return bad_message{
            nullptr,
            {error_code::invalid_request, "answer: jsonrpc must be \"2.0\"", nullptr},
            false};
      return parse_answer(object);
    }
    return invalid(nullptr, "a message needs a method, a result or an error");
  }

  json* const id_member = member(object, "id");
  json id = id_member != nullptr ? std::move(*id_member) : json();
  if (id_member != nullptr && !valid_id(id))
    return invalid(nullptr, "id: must be a number or a string");
  if (!is_version_2(object)) return invalid(std::move(id), "jsonrpc: must be \"2.0\"");
  if (!method->is_string()) return invalid(std::move(id), "method: must be a string");
  json* const params_member = member(object, "params");
  json params = params_member != nullptr ? std::move(*params_member) : json();
  if (!params.is_null() && !params.is_object() && !params.is_array())
    return invalid(std::move(id), "params: must be an object or an array");
  return request{std::move(id), std::move(method->get_ref<std::string&>()), std::move(params)};
}

// The envelopes are written member by member, in the form an object's compact dump has (members
// in the order of their names, no spaces), rather than built as a JSON object and dumped: every
// message passes here, and building the object copied the params and allocated a node per member.

std::string encode_request(const json& id, std::string_view method, const json& params) {
  std::string body = R"({"id":)";
  append_json(body, id);
  body += R"(,"jsonrpc":"2.0",)";
  append_call(body, method, params);
  return body;
}

std::string encode_notification(std::string_view method, const json& params) {
  std::string body = R"({"jsonrpc":"2.0",)";
  append_call(body, method, params);
  return body;
}

std::string encode_result(const json& id, const json& result) {
  std::string body = R"({"id":)";
  append_json(body, id);
  body += R"(,"jsonrpc":"2.0","result":)";
  append_json(body, result);
  body += '}';
  return body;
}

std::string encode_error(const json& id, const rpc_error& error) {
  json failure{{"code", error.code}, {"message", error.message}};
  if (!error.data.is_null()) failure["data"] = error.data;
  return envelope({{"jsonrpc", "2.0"}, {"id", id}, {"error", std::move(failure)}});
}

}  // namespace wire
