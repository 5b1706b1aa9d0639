#pragma once
// A keyed map that enumerates in insertion order. The player record's maps follow the order
// in which entries were added (and the save writes them in that order), so a sorted map would
// change what the player sees after a reload. References to values stay valid until the entry
// itself is erased.
#include <cstddef>
#include <initializer_list>
#include <list>
#include <unordered_map>
#include <utility>

namespace qy {

template <class K, class V>
class OrderedMap {
 public:
  using value_type = std::pair<const K, V>;
  using List = std::list<value_type>;
  using iterator = typename List::iterator;
  using const_iterator = typename List::const_iterator;

  OrderedMap() = default;
  OrderedMap(std::initializer_list<std::pair<K, V>> init) {
    for (auto& [k, v] : init) insert_or_assign(k, v);
  }
  OrderedMap(const OrderedMap& o) : items_(o.items_) { reindex(); }
  OrderedMap(OrderedMap&& o) noexcept = default;
  OrderedMap& operator=(const OrderedMap& o) {
    if (this != &o) {
      items_ = o.items_;
      reindex();
    }
    return *this;
  }
  OrderedMap& operator=(OrderedMap&& o) noexcept = default;

  iterator begin() { return items_.begin(); }
  iterator end() { return items_.end(); }
  const_iterator begin() const { return items_.begin(); }
  const_iterator end() const { return items_.end(); }

  std::size_t size() const { return items_.size(); }
  bool empty() const { return items_.empty(); }
  void clear() {
    items_.clear();
    index_.clear();
  }

  bool contains(const K& k) const { return index_.count(k) != 0; }
  iterator find(const K& k) {
    auto it = index_.find(k);
    return it == index_.end() ? items_.end() : it->second;
  }
  const_iterator find(const K& k) const {
    auto it = index_.find(k);
    return it == index_.end() ? items_.end() : const_iterator(it->second);
  }
  // The value under k, or null when absent.
  V* get(const K& k) {
    auto it = index_.find(k);
    return it == index_.end() ? nullptr : &it->second->second;
  }
  const V* get(const K& k) const {
    auto it = index_.find(k);
    return it == index_.end() ? nullptr : &it->second->second;
  }

  // Inserts a default value at the end when absent.
  V& operator[](const K& k) {
    if (V* v = get(k)) return *v;
    return emplaceBack(k, V{})->second;
  }
  // Adds (k, v) at the end; does nothing when k is present. Returns the entry and whether it
  // was added.
  std::pair<iterator, bool> emplace(const K& k, V v) {
    auto it = find(k);
    if (it != items_.end()) return {it, false};
    return {emplaceBack(k, std::move(v)), true};
  }
  // Replaces the value of a present key in place (its position is kept), else adds at the end.
  V& insert_or_assign(const K& k, V v) {
    if (V* cur = get(k)) {
      *cur = std::move(v);
      return *cur;
    }
    return emplaceBack(k, std::move(v))->second;
  }
  bool erase(const K& k) {
    auto it = index_.find(k);
    if (it == index_.end()) return false;
    items_.erase(it->second);
    index_.erase(it);
    return true;
  }

 private:
  iterator emplaceBack(const K& k, V v) {
    items_.emplace_back(k, std::move(v));
    auto it = std::prev(items_.end());
    index_.emplace(k, it);
    return it;
  }
  void reindex() {
    index_.clear();
    for (auto it = items_.begin(); it != items_.end(); ++it) index_.emplace(it->first, it);
  }

  List items_;
  std::unordered_map<K, iterator> index_;
};

}  // namespace qy
