#pragma once
// Readable type names for messages and member descriptions.
#include <cxxabi.h>

#include <cstdlib>
#include <string>
#include <typeinfo>

namespace foundation {

template <class T>
std::string FullTypeName() {
  int status = 0;
  char* demangled = abi::__cxa_demangle(typeid(T).name(), nullptr, nullptr, &status);
  std::string name = status == 0 && demangled ? demangled : typeid(T).name();
  std::free(demangled);
  return name;
}

}  // namespace foundation
