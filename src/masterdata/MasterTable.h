#pragma once
// The two containers of the registry.
//
// MasterTable<R, K>: the records of one file in a vector, in file order, with a map from key to
// index. A repeated key is refused (the file is broken). Iteration is file order.
//
// GroupMap<K, V>: a keyed map that enumerates in insertion order; assigning to a key that is
// already there replaces the value in its old place. The grouped indexes (talents by group,
// floor and place; lottery prizes by group and pool; ...) are nested GroupMaps of record
// pointers, built once a file's vector is complete.
#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace qy {

template <class R, class K = int32_t>
class MasterTable {
 public:
  using const_iterator = typename std::vector<R>::const_iterator;

  // The record with that key, or null.
  const R* get(const K& key) const {
    auto it = index_.find(key);
    return it == index_.end() ? nullptr : &records_[it->second];
  }
  bool contains(const K& key) const { return index_.count(key) != 0; }
  const std::vector<R>& records() const { return records_; }
  std::size_t size() const { return records_.size(); }
  bool empty() const { return records_.empty(); }
  const_iterator begin() const { return records_.begin(); }
  const_iterator end() const { return records_.end(); }

  // Loading only. False (and nothing added) when the key is taken.
  bool add(const K& key, R&& record) {
    if (!index_.emplace(key, records_.size()).second) return false;
    records_.push_back(std::move(record));
    return true;
  }
  void reserve(std::size_t n) {
    records_.reserve(n);
    index_.reserve(n);
  }
  void clear() {
    records_.clear();
    index_.clear();
  }

 private:
  std::vector<R> records_;
  std::unordered_map<K, std::size_t> index_;
};

template <class K, class V>
class GroupMap {
 public:
  using value_type = std::pair<K, V>;
  using const_iterator = typename std::vector<value_type>::const_iterator;

  // The value under the key, or null.
  const V* find(const K& key) const {
    auto it = index_.find(key);
    return it == index_.end() ? nullptr : &items_[it->second].second;
  }
  bool contains(const K& key) const { return index_.count(key) != 0; }
  std::size_t size() const { return items_.size(); }
  bool empty() const { return items_.empty(); }
  const_iterator begin() const { return items_.begin(); }
  const_iterator end() const { return items_.end(); }

  // Loading only: the value under the key, created in last place on first use.
  V& operator[](const K& key) {
    auto [it, fresh] = index_.emplace(key, items_.size());
    if (fresh) items_.emplace_back(key, V{});
    return items_[it->second].second;
  }
  void clear() {
    items_.clear();
    index_.clear();
  }

 private:
  std::vector<value_type> items_;
  std::unordered_map<K, std::size_t> index_;
};

class JsonFieldReader;

// Loading: reads one element of a file into its table or list, through the record's table of
// fields. A fault of the element is left in the reader and nothing is filed; otherwise the
// record is filed (a table under its id) and the answer is why the table refuses it (a repeated
// id), or "". The first call on an empty table makes room for the file's `count` records. Each
// record's own file compiles these beside its fields (masterdata/MstFields.h), so that reading
// and filing every kind of record is not compiled again in the registry.
template <class R>
std::string readInto(MasterTable<R>& table, JsonFieldReader& in, std::size_t count);
template <class R>
std::string readInto(std::vector<R>& list, JsonFieldReader& in, std::size_t count);

}  // namespace qy
