/*
 * Builds node trees from JSON templates, which are parsed once per path and cached. A node may
 * name another template as its base; build and buildFromTemplatePath call each other to resolve
 * that, and the node's own fields are then laid over the result. Creation hooks are held back
 * while a tree is built, so they run only once all nodes and component settings are in place.
 * TemplateProps is a view into the parsed JSON through which components read their settings.
 */
#include "engine/Template.h"

#include <rapidjson/document.h>

#include <map>
#include <mutex>

#include "engine/Component.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Resources.h"

namespace qy {
namespace {

using Value = rapidjson::Value;

// The cast is valid only for a pointer made from a Value, or null.
const Value* asValue(const void* p) { return static_cast<const Value*>(p); }

// Null, a value that is not an object and an absent key all give nullptr, so calls can be chained
// without checks in between.
const Value* member(const void* obj, std::string_view key) {
  const Value* v = asValue(obj);
  if (!v || !v->IsObject()) return nullptr;
  // The key refers to the caller's characters without copying them, and its explicit length means
  // they need no terminating zero.
  auto it = v->FindMember(Value(key.data(), static_cast<rapidjson::SizeType>(key.size())));
  return it == v->MemberEnd() ? nullptr : &it->value;
}

// One parsed template; the document is kept for the component settings.
struct Parsed {
  rapidjson::Document doc;
  bool ok = false;
};

// The transparent comparison lets find() take a string_view without building a string.
std::map<std::string, std::unique_ptr<Parsed>, std::less<>>& cache() {
  static std::map<std::string, std::unique_ptr<Parsed>, std::less<>> c;
  return c;
}

const Parsed* parsedTemplate(std::string_view path) {
  auto& c = cache();
  auto it = c.find(path);
  // Failures are cached too: a second request for a missing template returns null without reading
  // the disk or logging again, until clearCache().
  if (it != c.end()) return it->second->ok ? it->second.get() : nullptr;
  auto p = std::make_unique<Parsed>();
  auto text = Resources::loadText(path);
  if (!text) {
    log::error("template " + std::string(path) + " not found");
  } else {
    p->doc.Parse(text->data(), text->size());
    if (p->doc.HasParseError() || !p->doc.IsObject()) {
      log::error("template " + std::string(path) + " is not a JSON object (offset " +
                 std::to_string(p->doc.GetErrorOffset()) + ")");
    } else {
      p->ok = true;
    }
  }
  // Taken before p is moved into the map; the Parsed object itself stays at the same address.
  const Parsed* out = p->ok ? p.get() : nullptr;
  c.emplace(std::string(path), std::move(p));
  return out;
}

// All or nothing: [3] or [3, "x"] gives the whole fallback, and elements after the second are
// ignored.
Vec2 readVec2(const Value* v, Vec2 fallback) {
  if (!v || !v->IsArray() || v->Size() < 2 || !(*v)[0].IsNumber() || !(*v)[1].IsNumber()) return fallback;
  return {(*v)[0].GetFloat(), (*v)[1].GetFloat()};
}

std::unique_ptr<Node> build(const Value& def, std::string_view where, int depth);

std::unique_ptr<Node> buildFromTemplatePath(std::string_view path, int depth) {
  // Depth counts template references, not levels of children, which pass it on unchanged. A
  // template that uses itself is built at depths 0 to 32 and stopped at 33.
  if (depth > 32) {
    log::error("template " + std::string(path) + " nests too deep (a template that uses itself?)");
    return nullptr;
  }
  const Parsed* p = parsedTemplate(path);
  if (!p) return nullptr;
  return build(p->doc, path, depth + 1);
}

std::unique_ptr<Node> build(const Value& def, std::string_view where, int depth) {
  if (!def.IsObject()) {
    log::error("template " + std::string(where) + ": a node is not an object");
    return nullptr;
  }
  std::unique_ptr<Node> node;
  if (const Value* t = member(&def, "template"); t && t->IsString()) {
    node = buildFromTemplatePath(t->GetString(), depth);
    // A base that cannot be built drops this node together with the children defined under it; the
    // parent's loop skips it and keeps the siblings.
    if (!node) return nullptr;
  } else {
    node = std::make_unique<Node>("");
  }
  if (const Value* n = member(&def, "name"); n && n->IsString()) node->setName(n->GetString());
  if (const Value* a = member(&def, "active"); a && a->IsBool()) node->setActive(a->GetBool());
  if (const Value* r = member(&def, "rect"); r && r->IsObject()) {
    // rt already holds the base template's values, or the RectTransform defaults, and each serves
    // as its own fallback. With a base size of [200, 50] and a rect here that gives only pos, the
    // size stays [200, 50].
    RectTransform& rt = node->rect();
    rt.anchorMin = readVec2(member(r, "anchorMin"), rt.anchorMin);
    rt.anchorMax = readVec2(member(r, "anchorMax"), rt.anchorMax);
    rt.pivot = readVec2(member(r, "pivot"), rt.pivot);
    rt.anchoredPosition = readVec2(member(r, "pos"), rt.anchoredPosition);
    rt.sizeDelta = readVec2(member(r, "size"), rt.sizeDelta);
    rt.scale = readVec2(member(r, "scale"), rt.scale);
    if (const Value* rot = member(r, "rotation"); rot && rot->IsNumber()) rt.rotation = rot->GetFloat();
  }
  // Components and children are added to those the base template brought; they do not replace
  // them.
  if (const Value* comps = member(&def, "components"); comps && comps->IsArray()) {
    for (auto& c : comps->GetArray()) {
      const Value* type = member(&c, "type");
      if (!type || !type->IsString()) {
        log::error("template " + std::string(where) + ": node " + node->name() + ": a component has no type");
        continue;
      }
      auto comp = ComponentRegistry::create(type->GetString());
      if (!comp) {
        log::error("template " + std::string(where) + ": node " + node->name() + ": unknown component " +
                   type->GetString());
        continue;
      }
      Component* raw = node->attach(std::move(comp));
      // The hooks are still held here, so the settings are loaded before the component's creation
      // hook runs.
      raw->load(TemplateProps(&c));
    }
  }
  if (const Value* kids = member(&def, "children"); kids && kids->IsArray()) {
    for (auto& k : kids->GetArray()) {
      if (auto child = build(k, where, depth)) node->addChild(std::move(child));
    }
  }
  return node;
}

// Releases the hooks in its destructor, so every way out of the scope, early returns included,
// ends the hold.
struct Hold {
  Hold() { Node::holdCreationHooks(true); }
  ~Hold() { Node::holdCreationHooks(false); }
};

}  // namespace

// ---------------------------------------------------------------- TemplateProps

bool TemplateProps::has(std::string_view key) const { return member(value_, key) != nullptr; }

std::string TemplateProps::getString(std::string_view key, std::string_view fallback) const {
  const Value* v = member(value_, key);
  return v && v->IsString() ? std::string(v->GetString(), v->GetStringLength()) : std::string(fallback);
}

float TemplateProps::getFloat(std::string_view key, float fallback) const {
  const Value* v = member(value_, key);
  return v && v->IsNumber() ? v->GetFloat() : fallback;
}

int TemplateProps::getInt(std::string_view key, int fallback) const {
  const Value* v = member(value_, key);
  if (v && v->IsInt()) return v->GetInt();
  // A number with a fraction is cut toward zero: 2.7 gives 2 and -2.7 gives -2.
  if (v && v->IsNumber()) return static_cast<int>(v->GetDouble());
  return fallback;
}

bool TemplateProps::getBool(std::string_view key, bool fallback) const {
  const Value* v = member(value_, key);
  return v && v->IsBool() ? v->GetBool() : fallback;
}

Vec2 TemplateProps::getVec2(std::string_view key, Vec2 fallback) const {
  return readVec2(member(value_, key), fallback);
}

// Elements of another type are skipped, so positions can shift: ["a", 3, "b"] gives two texts,
// with "b" at index 1.
std::vector<std::string> TemplateProps::getStrings(std::string_view key) const {
  std::vector<std::string> out;
  const Value* v = member(value_, key);
  if (v && v->IsArray())
    for (auto& e : v->GetArray())
      if (e.IsString()) out.emplace_back(e.GetString(), e.GetStringLength());
  return out;
}

std::vector<float> TemplateProps::getFloats(std::string_view key) const {
  std::vector<float> out;
  const Value* v = member(value_, key);
  if (v && v->IsArray())
    for (auto& e : v->GetArray())
      if (e.IsNumber()) out.push_back(e.GetFloat());
  return out;
}

// When the key is missing or not an object, the result wraps null, and its getters then return
// their fallbacks.
TemplateProps TemplateProps::child(std::string_view key) const {
  const Value* v = member(value_, key);
  return TemplateProps(v && v->IsObject() ? v : nullptr);
}

std::vector<TemplateProps> TemplateProps::children(std::string_view key) const {
  std::vector<TemplateProps> out;
  const Value* v = member(value_, key);
  if (v && v->IsArray())
    for (auto& e : v->GetArray())
      if (e.IsObject()) out.emplace_back(&e);
  return out;
}

// ---------------------------------------------------------------- Template

Node* Template::instantiate(std::string_view path, Node* parent) {
  std::unique_ptr<Node> tree;
  {
    // The inner scope must close before the tree is attached below, or the hooks would still be
    // held at the moment attaching should run them.
    Hold hold;
    tree = buildFromTemplatePath(path, 0);
  }
  if (!tree) return nullptr;
  // Attaching the finished tree runs its creation hooks.
  if (parent) return parent->addChild(std::move(tree));
  return Engine::instance().addRoot(std::move(tree));
}

// The caller owns the tree. Nothing attaches it here, so it is woken explicitly, after the hold
// has ended.
std::unique_ptr<Node> Template::instantiateDetached(std::string_view path) {
  std::unique_ptr<Node> tree;
  {
    Hold hold;
    tree = buildFromTemplatePath(path, 0);
  }
  if (tree) tree->wake();
  return tree;
}

// The text is parsed on each call and not cached; the name only appears in log messages. Nodes
// inside may still refer to cached templates by path.
std::unique_ptr<Node> Template::instantiateText(std::string_view json, std::string_view nameForErrors) {
  rapidjson::Document doc;
  doc.Parse(json.data(), json.size());
  if (doc.HasParseError() || !doc.IsObject()) {
    log::error("template " + std::string(nameForErrors) + " is not a JSON object");
    return nullptr;
  }
  std::unique_ptr<Node> tree;
  {
    Hold hold;
    tree = build(doc, nameForErrors, 0);
  }
  // Component settings are read during build; the document may go now.
  if (tree) tree->wake();
  return tree;
}

// Loads, parses and caches the template, and logs an error the first time it fails. Templates that
// it refers to are not checked.
bool Template::exists(std::string_view path) { return parsedTemplate(path) != nullptr; }

// Also forgets failed lookups, so those files are tried again. Any TemplateProps still pointing
// into a cached document is invalid afterwards.
void Template::clearCache() { cache().clear(); }

}  // namespace qy
