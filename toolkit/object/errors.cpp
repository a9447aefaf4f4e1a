#include "toolkit/object/errors.h"

void throw_type_mismatch(const type_record& wanted, xobject* object) {
  auto* error = new cipXTypeMismatch(wanted, object);
  error->xattach();  // the reference the handler takes over
  throw static_cast<xthrowable*>(error);
}
