#include "addin/user_entry.h"

#include "toolkit/object/conversion.h"
#include "toolkit/object/pfc_global.h"
#include "toolkit/object/wfc_session.h"
#include "toolkit/object/xrchandle.h"

extern "C" int user_initialize(int /*argument_count*/, char* /*argument_vector*/[],
                               char* /*version_text*/, char* /*build_code*/,
                               char16_t /*reply_text*/[80]) {
  const xrchandle<pfcSession> Session = pfcGlobal::current_session();
  // Session still holds the object while wSession takes its own reference, which keeps the
  // conversion's result valid until then. The handles give their references back in reverse order.
  const xrchandle<wfcWSession> wSession(xcast<wfcWSession>(Session.get()));
  return 0;
}

extern "C" void user_terminate() {}
