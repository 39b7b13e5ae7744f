#pragma once
// A reference-counted holder for a disposable value that several owners use at once: each owner rents
// the holder and gives it back with Dispose; the value is disposed when the last owner gave it back.
// T must offer Dispose().
#include <memory>

namespace foundation {

template <class T>
class Shared {
 public:
  struct SharedCounter {
    int Count = 0;
    bool isDisposed = false;
    bool isFree() const { return Count <= 0; }
    void Rent() { ++Count; }
    void Release() { --Count; }
  };

  Shared() = default;  // empty holder, count 0
  explicit Shared(std::unique_ptr<T> value) : m_value(std::move(value)) { m_counter.Rent(); }
  Shared(const Shared&) = delete;
  Shared& operator=(const Shared&) = delete;

  // One more owner; all owners share this one holder.
  Shared& Rent() {
    m_counter.Rent();
    return *this;
  }

  // Gives one ownership back; the last one disposes the value. Does nothing once disposed.
  void Dispose() {
    if (m_counter.isDisposed) return;
    m_counter.Release();
    if (m_counter.Count <= 0 && m_value) {
      m_value->Dispose();
      m_value.reset();
      m_counter.isDisposed = true;
    }
  }

  T* Value() const { return m_value.get(); }
  const SharedCounter& Counter() const { return m_counter; }
  bool isDisposed() const { return m_counter.isDisposed; }

 private:
  std::unique_ptr<T> m_value;
  SharedCounter m_counter;
};

}  // namespace foundation
