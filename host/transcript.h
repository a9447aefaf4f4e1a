#pragma once

#include <string>
#include <string_view>

#include "wire/endpoint.h"

// How the host stand-in writes what passes between it and the client: one line a person reads at
// a glance per request, answer and call.
namespace host {

// `user_initialize arguments=["a"] major_version="11" build_code="B1"`: the method, then each
// field of the params as name=value (the start request's fields in their documented order).
[[nodiscard]] std::string describe_request(std::string_view method, const wire::json& params);

// `status 0, reply ""`, `null`, `error -32602: params.arguments: at most 100 texts`,
// `broken answer: ...`, `no answer: the client closed its output`. `connection` tells why a
// call got no answer.
[[nodiscard]] std::string describe_outcome(const wire::call_outcome& outcome,
                                           const wire::endpoint& connection);

}  // namespace host
