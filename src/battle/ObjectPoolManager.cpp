/*
 * Lends out scene objects by template path and takes them back, each path with its own first-in
 * first-out queue. take() fills an empty queue with a batch before it pops, and giveBack()
 * switches the object off, parks it under the pool's node and queues it. An object must come back
 * under the path it was taken with, or a later take gets the wrong template.
 */
#include "battle/ObjectPoolManager.h"

#include "core/Logger.h"
#include "engine/Template.h"

namespace qy {

void ObjectPoolManager::Queue::push(Node* n) {
  if (count == ring.size()) {
    // Full: unroll into a larger ring with the oldest first.
    std::vector<Node*> grown;
    grown.reserve(ring.empty() ? kBatch : ring.size() * 2);
    for (size_t i = 0; i < count; ++i) grown.push_back(ring[(head + i) % ring.size()]);
    // Makes the whole allocation usable as slots, since positions wrap at ring.size(). A full ring
    // of 10 with head 3 is copied from slots 3 to 9 and then 0 to 2, and the new object lands in
    // slot 10.
    grown.resize(grown.capacity());
    ring.swap(grown);
    head = 0;
  }
  ring[(head + count) % ring.size()] = n;
  ++count;
}

Node* ObjectPoolManager::Queue::pop() {
  if (count == 0) return nullptr;
  Node* n = ring[head];
  head = (head + 1) % ring.size();
  --count;
  return n;
}

void ObjectPoolManager::Init() { Logger::Log("ObjectPoolManager init"); }

ObjectPoolManager::Queue& ObjectPoolManager::queue(std::string_view path) {
  auto it = poolDict.find(path);
  if (it == poolDict.end()) it = poolDict.emplace(std::string(path), Queue{}).first;
  return it->second;
}

Node* ObjectPoolManager::take(std::string_view path) {
  Queue& q = queue(path);
  // Filling looks the path up again, but q stays valid, as a std::map does not move its elements.
  if (q.count == 0) preFill(path, kBatch);
  Node* n = q.pop();
  if (n) n->setActive(true);
  return n;
}

void ObjectPoolManager::giveBack(std::string_view path, Node* object) {
  if (!object) return;
  Queue& q = queue(path);
  object->setActive(false);
  if (node() && object->parent() != node()) object->setParent(node());
  q.push(object);
}

void ObjectPoolManager::preFill(std::string_view path, int count) {
  Queue& q = queue(path);
  if (!Template::exists(path)) return;
  for (int i = 0; i < count; ++i) {
    Node* n = Template::instantiate(path, node());
    if (!n) return;
    n->setActive(false);
    ++q.made;
    q.push(n);
  }
}

int ObjectPoolManager::waiting(std::string_view path) const {
  auto it = poolDict.find(path);
  return it == poolDict.end() ? 0 : static_cast<int>(it->second.count);
}

int ObjectPoolManager::made(std::string_view path) const {
  auto it = poolDict.find(path);
  return it == poolDict.end() ? 0 : it->second.made;
}

}  // namespace qy
