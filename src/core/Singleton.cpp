/*
 * Supplies MonoSingleton with the name for a new node and the "Boot" node that becomes its parent.
 */
#include "core/Singleton.h"

#include <cxxabi.h>

#include <cstdlib>

namespace qy {

std::string shortTypeName(const std::type_info& type) {
  int status = 0;
  char* demangled = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
  std::string name = status == 0 && demangled ? demangled : type.name();
  // The demangler allocates with malloc and the caller frees; name already holds its own copy, and
  // freeing null does nothing.
  std::free(demangled);
  size_t colon = name.rfind("::");
  if (colon != std::string::npos) name = name.substr(colon + 2);
  return name;
}

Node* bootNode() {
  Engine& e = Engine::instance();
  Node* boot = e.findRoot("Boot");
  if (!boot) {
    boot = e.createRoot("Boot");
    e.dontDestroyOnLoad(boot);
  }
  return boot;
}

}  // namespace qy
