// Destruction of process-wide objects at exit, ordered by longevity: larger longevities die later.
#pragma once

#include <cstdint>

namespace runtime_core {
namespace design_patten {
namespace creator {

class LifetimeTracker {
 public:
  explicit LifetimeTracker(uint32_t longevity) : m_uLongevity(longevity) {}
  virtual ~LifetimeTracker() = default;
  uint32_t GetLongevity() const { return m_uLongevity; }

 private:
  uint32_t m_uLongevity;
};

// Destroying the tracker calls the destroyer on the object.
template <typename T, typename Destroyer>
class ConcreteLifetimeTracker : public LifetimeTracker {
 public:
  ConcreteLifetimeTracker(T* pDynObject, uint32_t longevity, Destroyer destroyer)
      : LifetimeTracker(longevity), m_pTracked(pDynObject), m_destroyer(destroyer) {}
  ~ConcreteLifetimeTracker() override { m_destroyer(m_pTracked); }

 private:
  T* m_pTracked;
  Destroyer m_destroyer;
};

// Takes the tracker: inserts it before the first tracker of smaller longevity (equal longevities keep their
// order of arrival) and registers one at-exit run, which destroys the tracker of smallest longevity (among
// equals the latest). Threads: any; the list has its own lock. Throws std::bad_alloc, leaving the tracker
// unscheduled (its object then lives until the process ends).
void AddLifetimeTracker(LifetimeTracker* tracker);

// Schedules `destroyer(pDynObject)` for process exit (or library unload) by longevity.
template <typename T, typename Destroyer>
void SetLongevity(T* pDynObject, uint32_t longevity, Destroyer destroyer) {
  AddLifetimeTracker(new ConcreteLifetimeTracker<T, Destroyer>(pDynObject, longevity, destroyer));
}

}  // namespace creator
}  // namespace design_patten
}  // namespace runtime_core
