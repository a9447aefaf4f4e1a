#pragma once

class xobject;

// Sees every change of any object's reference count, after it happens. Lets tests and diagnostics
// follow a count from outside the code that changes it. At most one observer is installed; it is
// called on the thread that changes the count, so it may not attach or release itself.
class reference_observer {
 public:
  // `count` is the object's count after the attach.
  virtual void attached(const xobject& object, int count) noexcept = 0;
  // `count` is the count after the release; at 0 the object ends right after this call.
  virtual void released(const xobject& object, int count) noexcept = 0;

 protected:
  reference_observer() = default;
  reference_observer(const reference_observer&) = default;
  reference_observer& operator=(const reference_observer&) = default;
  reference_observer(reference_observer&&) = default;
  reference_observer& operator=(reference_observer&&) = default;
  ~reference_observer() = default;
};

// Installs `observer` (null: none) and returns the one it replaces.
reference_observer* set_reference_observer(reference_observer* observer) noexcept;
