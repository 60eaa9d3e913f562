// For a process that starts many: it dies with whoever started it, and so, one after the other,
// does everything it started; and it adopts what its children leave behind, so that it can reap
// that too and nothing it started lingers.
#pragma once

namespace ruvex::testing_support {

class Subreaper {
 public:
  Subreaper();
  Subreaper(const Subreaper&) = delete;
  Subreaper& operator=(const Subreaper&) = delete;
  ~Subreaper() { ReapOrphans(); }

  // Waits for every child of this process to end and reaps it. Only once no ChildProcess of this
  // process is left: it would reap theirs too.
  void ReapOrphans();
};

}  // namespace ruvex::testing_support
