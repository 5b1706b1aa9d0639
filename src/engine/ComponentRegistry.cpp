/*
 * Keeps a table from component names to factories, so a component can be made from its name.
 */
#include <map>

#include "engine/Component.h"

namespace qy {
namespace {
// Built on the first call, so add works even during static initialisation; adding a name again
// replaces its factory.
std::map<std::string, ComponentRegistry::Factory, std::less<>>& factories() {
  static std::map<std::string, ComponentRegistry::Factory, std::less<>> f;
  return f;
}
}  // namespace

void ComponentRegistry::add(std::string name, Factory factory) { factories()[std::move(name)] = std::move(factory); }

std::unique_ptr<Component> ComponentRegistry::create(std::string_view name) {
  auto it = factories().find(name);
  if (it == factories().end()) return nullptr;
  return it->second();
}

bool ComponentRegistry::has(std::string_view name) { return factories().count(name) > 0; }

}  // namespace qy
