#pragma once
namespace qy {
// Adds every view class of the screens to the component registry, by class name.
void registerScreens();
}  // namespace qy
