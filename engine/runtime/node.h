#pragma once
#include <memory>
#include <utility>
#include <vector>

// Everything the compiler builds (expression and instruction nodes, function objects, definitions)
// lives until the Analyser that built it goes; nothing is released one node at a time.
class Node {
public:
  Node() = default;
  Node(const Node&) = delete;
  Node& operator=(const Node&) = delete;
  virtual ~Node() = default;
};

class NodePool {
public:
  template <class T, class... Args>
  T* make(Args&&... args) {
    auto node = std::make_unique<T>(std::forward<Args>(args)...);
    T* raw = node.get();
    nodes_.push_back(std::move(node));
    return raw;
  }
  std::size_t size() const { return nodes_.size(); }

private:
  std::vector<std::unique_ptr<Node>> nodes_;
};
