/*
 * Turns host_standin's command line into standin_options. option_reader walks the arguments,
 * splitting "--name=value" and stopping at "--", and the loop fills a scenario that starts from
 * its defaults. The helper parsers turn values into requests, steps, faults, timeouts and checked
 * texts. --bad-answer is held aside and applied after the loop, so it may come before or after
 * --bad-step. Every rejection throws usage_error, whose text names the option.
 */
#include "host/standin_options.h"

#include <utf8.h>

#include <optional>

#include "host/command_line.h"

namespace host {
namespace {

constexpr std::size_t max_arguments = 100;
// Counted in code points, not bytes.
constexpr std::size_t max_text_length = 10;

// Printed as is by --help; its limits and defaults must be kept in step with the constants above
// and the scenario defaults.
constexpr std::string_view usage = R"(Usage: host_standin [OPTION]... [-- CLIENT_COMMAND...]

Stands in for the host: starts the client program, sends it the host's requests, answers the
client's calls during each start (agree_text_encoding, agree_versions, settle_word_size,
settle_language, settle_directories, get_run_mode, check_compatibility, get_version_text), and
checks every answer against the protocol. Prints one line per request (->), answer (<-) and call
of the client (<= call => answer), a line starting with !! for anything not as expected, and a
summary line last.

CLIENT_COMMAND is the client program and its arguments, run without a shell (default: the
command line in the environment variable ADDIN_CLIENT_COMMAND, else the toolkit_client built with
this program).

Options:
  --requests LIST       the host's requests, in order, separated by commas: start, stop and exit
                        (default: start,stop,exit); exit, if given, comes last. Without an exit,
                        the host closes the client's input at the end.
  --argument TEXT       an argument of the start request; repeat for more (default: one
                        argument, session_addin; at most 100)
  --no-arguments        start with no argument
  --major-version TEXT  the start request's first text (default: 11; at most 10 characters)
  --build-code TEXT     the start request's second text (default: B1; at most 10 characters)
  --version-text TEXT   the host's version text (default: "11.0 build B1")
  --no-version-text     answer get_version_text with null: the host has none
  --bad-step STEP       answer this start step badly, on every start (STEP: a call's name above)
  --bad-answer HOW      how to answer it: error (a JSON-RPC error, the default), wrong-value
                        (a value the client must refuse) or broken (not a valid answer)
  --timeout MS          how long to wait for the client each time, in milliseconds
                        (default: the environment variable ADDIN_CLIENT_TIMEOUT_MS, else 5000)
  --help                print this text and exit

Exit status: 0 when everything went as expected, 1 when not, 2 for a wrong command line.
)";

// Reads the options one by one, each with its value where it takes one.
class option_reader {
 public:
  // The span is not owned: the argument views must outlive the reader.
  explicit option_reader(std::span<const std::string_view> arguments) : arguments_(arguments) {}

  // The next option's name ("--requests"), with an inline "=VALUE" kept for value(); nullopt at
  // the end or at "--" (which rest() then follows).
  std::optional<std::string_view> next() {
    // "--" is left unconsumed, so at_ stays on it for rest() and stopped_at_separator().
    if (at_ == arguments_.size() || arguments_[at_] == "--") return std::nullopt;
    std::string_view option = arguments_[at_++];
    // Cleared so an earlier option's inline value cannot leak into this one.
    inline_value_.reset();
    // Only "--" words split, at the first '=': "--version-text=a=b" gives "--version-text" and
    // "a=b". A bare word comes back as a name and is refused later as unknown.
    if (const auto equals = option.find('='); option.starts_with("--") && equals != option.npos) {
      inline_value_ = option.substr(equals + 1);
      option = option.substr(0, equals);
    }
    current_ = option;
    return option;
  }

  std::string value() {
    // exchange clears the inline value as it is taken.
    if (inline_value_) return std::string(*std::exchange(inline_value_, std::nullopt));
    if (at_ == arguments_.size()) throw usage_error(std::string(current_) + " needs a value");
    // The next word is taken whatever it is, so "--major-version --help" sets the text to
    // "--help".
    return std::string(arguments_[at_++]);
  }

  // For an option without a value: refuses "--flag=VALUE".
  void no_value() const {
    if (inline_value_) throw usage_error(std::string(current_) + " takes no value");
  }

  // The words after "--", if the reader stopped there.
  [[nodiscard]] std::vector<std::string> rest() const {
    std::vector<std::string> words;
    // at_ is on "--", so the words start after it; "--" alone gives none.
    if (at_ < arguments_.size())
      for (std::size_t i = at_ + 1; i < arguments_.size(); ++i) words.emplace_back(arguments_[i]);
    return words;
  }
  // True only when next() stopped at "--", since otherwise at_ ends at the size.
  [[nodiscard]] bool stopped_at_separator() const noexcept { return at_ < arguments_.size(); }

 private:
  std::span<const std::string_view> arguments_;
  std::size_t at_ = 0;
  // The option name for error texts.
  std::string_view current_;
  std::optional<std::string_view> inline_value_;
};

std::vector<host_request> parse_requests(std::string_view list) {
  std::vector<host_request> requests;
  // Using <= gives a last, possibly empty word, so "" and "start," are both refused. "start,exit":
  // word "start" ends at 5, then begin 6 and comma clamped to 10 give "exit", then begin 11 ends
  // the loop.
  for (std::size_t begin = 0; begin <= list.size();) {
    const std::size_t comma = std::min(list.find(',', begin), list.size());
    const std::string_view word = list.substr(begin, comma - begin);
    // Checked before the next word, so "exit,start" and "exit,exit" fail on their second word.
    if (!requests.empty() && requests.back() == host_request::exit)
      throw usage_error("--requests: exit must be the last request");
    if (word == "start")
      requests.push_back(host_request::start);
    else if (word == "stop")
      requests.push_back(host_request::stop);
    else if (word == "exit")
      requests.push_back(host_request::exit);
    else
      throw usage_error("--requests: \"" + std::string(word) +
                        "\" is not a request (start, stop or exit)");
    begin = comma + 1;
  }
  return requests;
}

start_step parse_step(std::string_view name) {
  if (const auto step = step_named(name)) return *step;
  // The error text lists every step name in protocol order.
  std::string known;
  for (const start_step step : all_start_steps)
    known += (known.empty() ? "" : ", ") + std::string(rule_of(step).method);
  throw usage_error("--bad-step: \"" + std::string(name) + "\" is not a start step (" + known +
                    ")");
}

answer_fault parse_fault(std::string_view name) {
  if (name == "error") return answer_fault::error;
  if (name == "wrong-value") return answer_fault::wrong_value;
  if (name == "broken") return answer_fault::broken;
  throw usage_error("--bad-answer: \"" + std::string(name) +
                    "\" is not error, wrong-value or broken");
}

std::chrono::milliseconds parse_timeout(std::string_view text) {
  // Any text read_milliseconds refuses is reported with the accepted range.
  if (const auto timeout = read_milliseconds(text)) return *timeout;
  throw usage_error("--timeout: \"" + std::string(text) + "\" is not a number of milliseconds" +
                    " from 1 to " + std::to_string(max_timeout_ms));
}

// A text the host sends: valid UTF-8 and, where `limit` is given, at most that many characters.
std::string checked_text(std::string_view option, std::string text,
                         std::optional<std::size_t> limit = std::nullopt) {
  // Validity is checked first so distance only walks valid UTF-8; "éé" is 4 bytes but 2
  // characters.
  if (!utf8::is_valid(text.begin(), text.end()))
    throw usage_error(std::string(option) + ": not valid UTF-8");
  if (limit && static_cast<std::size_t>(utf8::distance(text.begin(), text.end())) > *limit)
    throw usage_error(std::string(option) + ": at most " + std::to_string(*limit) + " characters");
  return text;
}

}  // namespace

standin_options parse_standin_options(std::span<const std::string_view> arguments,
                                      std::vector<std::string> default_client,
                                      std::chrono::milliseconds default_timeout) {
  standin_options options;
  scenario& run = options.run;
  // Set before the loop so --timeout overrides it; later options of any kind override earlier
  // ones.
  run.timeout = default_timeout;
  // The first --argument replaces the default list; later ones append.
  bool arguments_given = false;
  std::optional<answer_fault> fault;
  option_reader reader(arguments);
  while (const std::optional<std::string_view> option = reader.next()) {
    if (*option == "--help") {
      reader.no_value();
      options.help = true;
    } else if (*option == "--requests") {
      run.requests = parse_requests(reader.value());
    } else if (*option == "--argument") {
      // "--no-arguments --argument x" gives ["x"], while "--argument x --no-arguments" gives none.
      if (!arguments_given) run.start.arguments.clear();
      arguments_given = true;
      run.start.arguments.push_back(checked_text(*option, reader.value()));
      // Counted after each push, so the 101st argument throws.
      if (run.start.arguments.size() > max_arguments)
        throw usage_error("--argument: at most " + std::to_string(max_arguments) + " arguments");
    } else if (*option == "--no-arguments") {
      reader.no_value();
      run.start.arguments.clear();
      arguments_given = true;
    } else if (*option == "--major-version") {
      run.start.major_version = checked_text(*option, reader.value(), max_text_length);
    } else if (*option == "--build-code") {
      run.start.build_code = checked_text(*option, reader.value(), max_text_length);
    } else if (*option == "--version-text") {
      run.behaviour.version_text = checked_text(*option, reader.value());
    } else if (*option == "--no-version-text") {
      reader.no_value();
      run.behaviour.version_text.reset();
    } else if (*option == "--bad-step") {
      // Each --bad-step resets the fault to error; a --bad-answer given anywhere is applied after
      // the loop.
      run.behaviour.bad_step = {parse_step(reader.value()), answer_fault::error};
    } else if (*option == "--bad-answer") {
      fault = parse_fault(reader.value());
    } else if (*option == "--timeout") {
      run.timeout = parse_timeout(reader.value());
    } else {
      throw usage_error("unknown option \"" + std::string(*option) + "\"");
    }
  }
  if (fault) {
    if (!run.behaviour.bad_step) throw usage_error("--bad-answer needs --bad-step");
    run.behaviour.bad_step->fault = *fault;
  }
  // default_client is used only when no "--" was given; it is empty only if the caller passed it
  // so.
  run.client_command = reader.stopped_at_separator() ? reader.rest() : std::move(default_client);
  if (run.client_command.empty()) throw usage_error("no client command after \"--\"");
  return options;
}

// The view refers to a constant literal and stays valid for the whole program.
std::string_view usage_text() noexcept {
  return usage;
}

}  // namespace host
