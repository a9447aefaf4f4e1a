#pragma once

#include "toolkit/object/xobject.h"

// The host's session, as the object layer hands it out. Used only through counted handles.
class pfcSession : public virtual xobject {
 public:
  static constexpr type_record type{"pfcSession::Session"};
};
