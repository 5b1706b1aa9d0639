#pragma once
// Templates ("prefabs"): node trees described in JSON resources and instantiated on demand.
// A template is parsed once per path and cached.
//
//   { "name": "UIStart", "active": true,
//     "rect": { "anchorMin": [0,0], "anchorMax": [1,1], "pivot": [0.5,0.5],
//               "pos": [0,0], "size": [0,0], "scale": [1,1], "rotation": 0 },
//     "components": [ { "type": "Image", "sprite": "Images/bg", "color": "#FFFFFFFF" } ],
//     "children": [ ... ],
//     "template": "Prefabs/Common/Button" }   // optional: use another template as this node
//
// Each component entry names a class of the ComponentRegistry; its other keys are handed to
// the component's load(). A missing rect key keeps the default of RectTransform.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Node.h"

namespace qy {

struct Color;

// The settings of one component entry, read without exposing the JSON library.
class TemplateProps {
 public:
  explicit TemplateProps(const void* jsonObject) : value_(jsonObject) {}
  bool has(std::string_view key) const;
  std::string getString(std::string_view key, std::string_view fallback = {}) const;
  float getFloat(std::string_view key, float fallback = 0.f) const;
  int getInt(std::string_view key, int fallback = 0) const;
  bool getBool(std::string_view key, bool fallback = false) const;
  Vec2 getVec2(std::string_view key, Vec2 fallback = {}) const;
  std::vector<std::string> getStrings(std::string_view key) const;
  std::vector<float> getFloats(std::string_view key) const;
  // The nested object under key (an empty view when missing).
  TemplateProps child(std::string_view key) const;
  // The objects of an array under key.
  std::vector<TemplateProps> children(std::string_view key) const;

 private:
  const void* value_;  // a JSON object value, or null
};

class Template {
 public:
  // Builds a tree from the template at a resource path and puts it under `parent` (or makes it
  // a top-level node of the engine when parent is null). Creation hooks run once the whole tree
  // exists. Returns null (logged) when the template is missing or broken.
  static Node* instantiate(std::string_view path, Node* parent);
  // The same, for a tree that the caller owns and that belongs to no parent.
  static std::unique_ptr<Node> instantiateDetached(std::string_view path);
  // Parses template text directly (tests, generated trees).
  static std::unique_ptr<Node> instantiateText(std::string_view json, std::string_view nameForErrors);
  static bool exists(std::string_view path);
  static void clearCache();
};

}  // namespace qy
