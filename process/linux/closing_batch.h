// Descriptors closed together rather than one by one: a run of consecutive descriptor numbers
// takes one close_range call. A walk of /proc opens one file for each process, and a system
// call less for each counts.
#pragma once

#include "unique_fd.h"

namespace ruvex::linux_proc {

class ClosingBatch {
 public:
  ClosingBatch() = default;
  ClosingBatch(const ClosingBatch&) = delete;
  ClosingBatch& operator=(const ClosingBatch&) = delete;
  ~ClosingBatch() { CloseAll(); }

  // Takes `fd` to be closed with the others.
  void Add(UniqueFd fd);
  void CloseAll();

 private:
  // Every number from first_ to last_ is a descriptor this batch owns, and none else: another
  // thread cannot have one of them, so closing the whole range closes only ours.
  int first_ = -1;
  int last_ = -1;
};

}  // namespace ruvex::linux_proc
