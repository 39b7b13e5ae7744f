#pragma once
// dynamic_cast with a memory: the answer for one source type depends only on the object's dynamic type and
// on where the source subobject sits inside it, so each such pair is cast once and the offset (or the
// failure) remembered. Hot paths that ask "is this piece a T?" every frame pay a table look-up instead of a
// walk through the type hierarchy. The remembered layouts assume no virtual bases (the tree has none).
#include <cstddef>
#include <cstdint>
#include <typeinfo>
#include <type_traits>

namespace engine {

template <typename To, typename From>
To* CachedCast(From* from) {
  static_assert(std::is_polymorphic_v<std::remove_cv_t<From>>);
  static_assert(std::is_const_v<To> || !std::is_const_v<From>, "the cast would drop const");
  if (!from) return nullptr;
  constexpr std::ptrdiff_t kNone = PTRDIFF_MIN;
  struct Entry {
    const std::type_info* type = nullptr;
    std::ptrdiff_t at = 0;  // source subobject inside the whole object
    std::ptrdiff_t to = kNone;
  };
  thread_local Entry entries[8];
  thread_local unsigned next = 0;
  const char* top = static_cast<const char*>(dynamic_cast<const void*>(from));
  const std::type_info* type = &typeid(*from);
  const std::ptrdiff_t at = reinterpret_cast<const char*>(from) - top;
  for (const Entry& e : entries)
    if (e.type == type && e.at == at)
      return e.to == kNone ? nullptr : reinterpret_cast<To*>(const_cast<char*>(top) + e.to);
  To* result = dynamic_cast<To*>(from);
  entries[next++ % 8] = {type, at, result ? reinterpret_cast<const char*>(result) - top : kNone};
  return result;
}

}  // namespace engine
