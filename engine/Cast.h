#pragma once
// dynamic_cast with a memory: the answer for one source type depends only on the object's dynamic type and
// on where the source subobject sits inside it, so each such pair is cast once and the offset (or the
// failure) remembered. Hot paths that ask "is this piece a T?" every frame pay a table look-up instead of a
// walk through the type hierarchy. The pair is read off the source subobject's vtable pointer, which names
// both (each base at its own place in a class has a vtable of its own), so a look-up reads one word of the
// object. The remembered layouts assume no virtual bases (the tree has none).
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

namespace engine {

template <typename To, typename From>
To* CachedCast(From* from) {
  static_assert(std::is_polymorphic_v<std::remove_cv_t<From>>);
  static_assert(std::is_const_v<To> || !std::is_const_v<From>, "the cast would drop const");
  if (!from) return nullptr;
  constexpr std::ptrdiff_t kNone = PTRDIFF_MIN;
  struct Entry {
    const void* vtable = nullptr;
    std::ptrdiff_t to = kNone;  // the result's offset from the source subobject
  };
  // Room for every type one look-up meets: a GetComponent over the board's root (some thirty managers) asks
  // each of them, and a table smaller than that forgets them all in turn.
  constexpr unsigned kEntries = 64;
  thread_local Entry entries[kEntries];
  thread_local unsigned next = 0;
  const void* vtable;
  std::memcpy(&vtable, static_cast<const void*>(from), sizeof vtable);
  char* source = const_cast<char*>(reinterpret_cast<const char*>(from));
  for (const Entry& e : entries)
    if (e.vtable == vtable) return e.to == kNone ? nullptr : reinterpret_cast<To*>(source + e.to);
  To* result = dynamic_cast<To*>(from);
  entries[next++ % kEntries] = {vtable, result ? reinterpret_cast<const char*>(result) - source : kNone};
  return result;
}

}  // namespace engine
