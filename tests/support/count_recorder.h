#pragma once

#include <vector>

#include "toolkit/object/reference_observer.h"
#include "toolkit/object/xobject.h"

// Records every count change of every object while it is alive, so that a test can check the whole
// trace of a call it does not control from inside.
class count_recorder final : public reference_observer {
 public:
  struct change {
    const xobject* object;
    int count;
    bool operator==(const change&) const = default;
  };

  count_recorder() noexcept : previous_(set_reference_observer(this)) {}
  ~count_recorder() { set_reference_observer(previous_); }
  count_recorder(const count_recorder&) = delete;
  count_recorder& operator=(const count_recorder&) = delete;

  void attached(const xobject& object, int count) noexcept override {
    changes_.push_back({&object, count});
  }
  void released(const xobject& object, int count) noexcept override {
    changes_.push_back({&object, count});
  }

  [[nodiscard]] const std::vector<change>& changes() const noexcept { return changes_; }

  // The counts that `object` went through, in order.
  [[nodiscard]] std::vector<int> counts_of(const xobject* object) const {
    std::vector<int> counts;
    for (const change& c : changes_)
      if (c.object == object) counts.push_back(c.count);
    return counts;
  }

 private:
  reference_observer* previous_;
  std::vector<change> changes_;
};
