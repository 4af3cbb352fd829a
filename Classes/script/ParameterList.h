// The parameters of a block: key/value pairs in one vector, sorted by key
// (byte-wise), with the part of the std::map interface that tag code uses.
// Blocks have a handful of parameters, so a linear scan beats a tree.
#pragma once

#include <algorithm>
#include <cstddef>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace orvanta {

// A parameter as the parser sees it: views of its key and value.
using ParameterView = std::pair<std::string_view, std::string_view>;

class CParameterList {
public:
  using key_type = std::string;
  using mapped_type = std::string;
  using value_type = std::pair<std::string, std::string>;
  using iterator = std::vector<value_type>::iterator;
  using const_iterator = std::vector<value_type>::const_iterator;
  using size_type = std::size_t;

  CParameterList() = default;
  // Later duplicates of a key are dropped, as std::map's constructor does.
  CParameterList(std::initializer_list<value_type> items) {
    for (const value_type& item : items) emplace(item.first, item.second);
  }
  template <class It>
  CParameterList(It first, It last) {
    for (; first != last; ++first) emplace(first->first, first->second);
  }

  iterator begin() { return m_items.begin(); }
  iterator end() { return m_items.end(); }
  const_iterator begin() const { return m_items.begin(); }
  const_iterator end() const { return m_items.end(); }
  size_type size() const { return m_items.size(); }
  bool empty() const { return m_items.empty(); }
  void clear() { m_items.clear(); }

  iterator find(std::string_view key) {
    iterator it = LowerBound(key);
    return it != end() && it->first == key ? it : end();
  }
  const_iterator find(std::string_view key) const {
    return const_cast<CParameterList*>(this)->find(key);
  }
  size_type count(std::string_view key) const { return find(key) != end() ? 1 : 0; }
  std::string& at(std::string_view key) {
    iterator it = find(key);
    if (it == end()) throw std::out_of_range("CParameterList::at");
    return it->second;
  }
  const std::string& at(std::string_view key) const {
    return const_cast<CParameterList*>(this)->at(key);
  }
  std::string& operator[](std::string_view key) {
    iterator it = LowerBound(key);
    if (it == end() || it->first != key) it = m_items.emplace(it, std::string(key), std::string());
    return it->second;
  }
  // Inserts when the key is absent; never replaces.
  template <class K, class V>
  std::pair<iterator, bool> emplace(K&& key, V&& value) {
    std::string_view k(key);
    iterator it = LowerBound(k);
    if (it != end() && it->first == k) return {it, false};
    return {m_items.emplace(it, std::forward<K>(key), std::forward<V>(value)), true};
  }
  size_type erase(std::string_view key) {
    iterator it = find(key);
    if (it == end()) return 0;
    m_items.erase(it);
    return 1;
  }

  // For code that fills the list in key order, reusing the strings held:
  // resize, then write every pair through At.
  void Resize(size_type n) { m_items.resize(n); }
  value_type& At(size_type i) { return m_items[i]; }

  bool operator==(const CParameterList& o) const { return m_items == o.m_items; }

private:
  iterator LowerBound(std::string_view key) {
    return std::lower_bound(m_items.begin(), m_items.end(), key,
                            [](const value_type& item, std::string_view k) {
                              return item.first < k;
                            });
  }
  std::vector<value_type> m_items;
};

} // namespace orvanta
