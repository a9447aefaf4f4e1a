#include "toolkit/program/testing_hooks.h"

#include <cstdio>
#include <string_view>
#include <type_traits>

#include "tests/support/test_objects.h"
#include "toolkit/client/serve_requests.h"
#include "toolkit/object/conversion.h"
#include "toolkit/object/pfc_session.h"
#include "toolkit/object/reference_observer.h"
#include "toolkit/object/session_lifetime.h"

namespace {

// Once started, reports the first reference and the last release of every session object, and
// every call of the stop entry point. Trivially destructible on purpose: it must still answer while
// the exit-time clean-up runs after the library's other statics have ended.
class session_trace final : public reference_observer {
 public:
  void start() noexcept {
    started_ = true;
    set_reference_observer(this);
  }
  void stop_entry_called() const noexcept {
    if (started_) report("stop entry point called\n");
  }

  void attached(const xobject& object, int count) noexcept override {
    if (count == 1 && is_session(object)) report("session created\n");
  }
  void released(const xobject& object, int count) noexcept override {
    if (count == 0 && is_session(object)) report("session ended\n");
  }

 private:
  static bool is_session(const xobject& object) noexcept {
    // NOLINTNEXTLINE(cppcoreguidelines-pro-type-const-cast): asking for a part changes nothing
    return xtry_cast<pfcSession>(&const_cast<xobject&>(object)) != nullptr;
  }
  static void report(const char* line) noexcept {
    std::fputs(line, stderr);
    std::fflush(stderr);
  }

  bool started_ = false;
};

static_assert(std::is_trivially_destructible_v<session_trace>);

session_trace& trace() noexcept {
  static session_trace the_trace;  // never destroyed: see above
  return the_trace;
}

// The add-in's stop entry point, reported first.
void watched_stop() {
  trace().stop_entry_called();
  client::addin_entry_points.stop();
}

// The factory the library started with, read (and put back) on the first call of a hook, before
// any hook replaces it.
pfcGlobal::session_factory toolkit_factory() {
  static const pfcGlobal::session_factory original = [] {
    const pfcGlobal::session_factory current = pfcGlobal::replace_session_factory(nullptr);
    pfcGlobal::replace_session_factory(current);
    return current;
  }();
  return original;
}

}  // namespace

// NOLINTNEXTLINE(bugprone-easily-swappable-parameters): the export's signature is the protocol's
int toolkit_serve_requests(int input_fd, int output_fd) {
  return client::serve_descriptors(input_fd, output_fd,
                                   {client::addin_entry_points.start, watched_stop});
}

int toolkit_testing_use_session(const char* kind) {
  const std::string_view name = kind != nullptr ? kind : "";
  const pfcGlobal::session_factory original = toolkit_factory();
  pfcGlobal::session_factory chosen = nullptr;
  if (name == "normal") chosen = original;
  if (name == "plain") chosen = plain_session::create;
  if (name == "out-of-memory") chosen = create_session_out_of_memory;
  if (chosen == nullptr) return -1;
  pfcGlobal::replace_session_factory(chosen);
  return 0;
}

void toolkit_testing_trace_session() {
  trace().start();
}
