#pragma once
// One pool of scene objects per template path, so that the steady stream of short-lived
// battle objects (monsters, projectiles, skills, damage numbers, death effects) reuses scene
// objects instead of building and destroying them. A take of an empty queue makes 10 more;
// the pool never shrinks. Objects given back wait, inactive, under the pool's own node, which
// survives scene loads, so nothing pooled is destroyed with a scene.
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "core/Singleton.h"

namespace qy {

class ObjectPoolManager : public MonoSingleton<ObjectPoolManager> {
 public:
  static constexpr int kBatch = 10;

  void Init() override;
  // An active scene object of the template, or null when the template cannot be loaded.
  // The caller parents and places it.
  Node* take(std::string_view path);
  // Deactivates the object and queues it for the next take of the same path.
  void giveBack(std::string_view path, Node* object);
  // Makes `count` inactive objects of the template (none when it is missing).
  void preFill(std::string_view path, int count);

  // Objects waiting in the queue of a path, and all objects ever made for it.
  int waiting(std::string_view path) const;
  int made(std::string_view path) const;

 private:
  // A first-in first-out ring over a vector, so that cycling objects allocates nothing.
  struct Queue {
    std::vector<Node*> ring;
    size_t head = 0;
    size_t count = 0;
    int made = 0;
    void push(Node* n);
    Node* pop();
  };
  Queue& queue(std::string_view path);
  std::map<std::string, Queue, std::less<>> poolDict;
};

}  // namespace qy
