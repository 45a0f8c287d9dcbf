#pragma once
// Internal to engine/physics: a flat bounding-volume tree over the colliders,
// for ray and overlap queries. Siblings sit side by side and the nodes in one
// array, so a walk touches few cache lines; it is rebuilt when colliders come
// or go and refitted when they move. Each node keeps the layer bits of what is
// under it, and the top of the tree splits by layer before it splits by space,
// so a query whose mask leaves a layer out never enters that layer's boxes.

#include <algorithm>
#include <bit>
#include <cstdint>
#include <span>
#include <vector>

#include "engine/core/math.h"

namespace engine::physics_detail {

struct TreeBox {
  Vec3 min{0};
  Vec3 max{0};
  uint32_t layerBit = ~0u;  // the collider's layer as a mask bit
};

class QueryTree {
 public:
  // Leaf i holds boxes[i].
  void Build(std::span<const TreeBox> boxes) {
    nodes_.clear();
    layers_.clear();
    order_.resize(boxes.size());
    for (uint32_t i = 0; i < order_.size(); ++i) order_[i] = i;
    if (boxes.empty()) return;
    nodes_.reserve(boxes.size() * 2);
    layers_.reserve(boxes.size() * 2);
    nodes_.push_back({});
    layers_.push_back(0);
    Split(0, 0, static_cast<uint32_t>(boxes.size()), boxes);
  }

  // New boxes for the same leaves.
  void Refit(std::span<const TreeBox> boxes) {
    // Children always come after their parent, so a backward pass sees them first.
    for (size_t i = nodes_.size(); i-- > 0;) {
      Node& n = nodes_[i];
      if (n.count > 0) {
        TreeBox b = boxes[order_[n.first]];
        for (uint32_t k = 1; k < n.count; ++k) Grow(b, boxes[order_[n.first + k]]);
        n.min = b.min;
        n.max = b.max;
        layers_[i] = b.layerBit;
      } else {
        const Node& l = nodes_[n.first];
        const Node& r = nodes_[n.first + 1];
        n.min = glm::min(l.min, r.min);
        n.max = glm::max(l.max, r.max);
        layers_[i] = layers_[n.first] | layers_[n.first + 1];
      }
    }
  }

  // Visits leaves on layers in `mask` that the ray may hit, nearer boxes first; `leaf(i)`
  // may shorten `length`.
  template <class F>
  void Ray(Vec3 from, Vec3 dir, float& length, uint32_t mask, F&& leaf) const {
    if (nodes_.empty() || !(layers_[0] & mask)) return;
    Vec3 inv;
    for (int i = 0; i < 3; ++i) inv[i] = dir[i] == 0 ? 1e30f : 1 / dir[i];
    struct Entry {
      uint32_t node;
      float t;
    };
    Entry stack[64];
    int top = 0;
    float e = Enter(nodes_[0], from, inv, length);
    if (e >= 0) stack[top++] = {0, e};
    while (top > 0) {
      Entry cur = stack[--top];
      if (cur.t > length) continue;
      const Node& n = nodes_[cur.node];
      if (n.count > 0) {
        for (uint32_t k = 0; k < n.count; ++k) leaf(order_[n.first + k]);
        continue;
      }
      uint32_t c0 = n.first, c1 = n.first + 1;
      float e0 = layers_[c0] & mask ? Enter(nodes_[c0], from, inv, length) : -1.0f;
      float e1 = layers_[c1] & mask ? Enter(nodes_[c1], from, inv, length) : -1.0f;
      if (e0 >= 0 && e1 >= 0 && e1 < e0) {
        std::swap(e0, e1);
        std::swap(c0, c1);
      }
      if (top > 61) top = 61;  // median splits keep the depth far below this
      if (e1 >= 0) stack[top++] = {c1, e1};
      if (e0 >= 0) stack[top++] = {c0, e0};
    }
  }

  // Visits leaves on layers in `mask` whose box touches `box`; stops when `leaf(i)`
  // returns false.
  template <class F>
  void Overlap(const TreeBox& box, uint32_t mask, F&& leaf) const {
    if (nodes_.empty()) return;
    uint32_t stack[64];
    int top = 0;
    stack[top++] = 0;
    while (top > 0) {
      const uint32_t index = stack[--top];
      if (!(layers_[index] & mask)) continue;
      const Node& n = nodes_[index];
      if (n.min.x > box.max.x || n.max.x < box.min.x || n.min.y > box.max.y || n.max.y < box.min.y ||
          n.min.z > box.max.z || n.max.z < box.min.z)
        continue;
      if (n.count > 0) {
        for (uint32_t k = 0; k < n.count; ++k)
          if (!leaf(order_[n.first + k])) return;
        continue;
      }
      if (top > 61) top = 61;
      stack[top++] = n.first + 1;
      stack[top++] = n.first;
    }
  }

  size_t NodeCount() const { return nodes_.size(); }
  uint32_t LayersOf(size_t node) const { return layers_[node]; }

 private:
  struct Node {
    Vec3 min{0};
    uint32_t first = 0;  // leaf: first entry in order_; inner: first of the two children
    Vec3 max{0};
    uint32_t count = 0;  // leaf: number of entries; inner: 0
  };

  static void Grow(TreeBox& b, const TreeBox& o) {
    b.min = glm::min(b.min, o.min);
    b.max = glm::max(b.max, o.max);
    b.layerBit |= o.layerBit;
  }

  static float Enter(const Node& n, Vec3 from, Vec3 inv, float length) {
    float x1 = (n.min.x - from.x) * inv.x, x2 = (n.max.x - from.x) * inv.x;
    float y1 = (n.min.y - from.y) * inv.y, y2 = (n.max.y - from.y) * inv.y;
    float z1 = (n.min.z - from.z) * inv.z, z2 = (n.max.z - from.z) * inv.z;
    float tn = std::max(std::max(std::min(x1, x2), std::min(y1, y2)), std::max(std::min(z1, z2), 0.0f));
    float tf = std::min(std::min(std::max(x1, x2), std::max(y1, y2)), std::min(std::max(z1, z2), length));
    return tn <= tf ? tn : -1.0f;
  }

  void Split(uint32_t index, uint32_t begin, uint32_t end, std::span<const TreeBox> boxes) {
    TreeBox b = boxes[order_[begin]];
    Vec3 cmin = (b.min + b.max) * 0.5f, cmax = cmin;
    for (uint32_t i = begin + 1; i < end; ++i) {
      const TreeBox& o = boxes[order_[i]];
      Grow(b, o);
      Vec3 c = (o.min + o.max) * 0.5f;
      cmin = glm::min(cmin, c);
      cmax = glm::max(cmax, c);
    }
    nodes_[index].min = b.min;
    nodes_[index].max = b.max;
    layers_[index] = b.layerBit;
    if (end - begin <= 2) {
      nodes_[index].first = begin;
      nodes_[index].count = end - begin;
      return;
    }
    uint32_t mid;
    if (std::popcount(b.layerBit) > 1) {
      // The lowest layer here on one side, the others on the other: a mask that leaves a
      // layer out then skips its whole subtree.
      const uint32_t lowest = b.layerBit & (~b.layerBit + 1);
      mid = uint32_t(std::partition(order_.begin() + begin, order_.begin() + end,
                                    [&](uint32_t a) { return (boxes[a].layerBit & lowest) != 0; }) -
                     order_.begin());
    } else {
      Vec3 extent = cmax - cmin;
      int axis = extent.x > extent.y ? (extent.x > extent.z ? 0 : 2) : (extent.y > extent.z ? 1 : 2);
      mid = (begin + end) / 2;
      std::nth_element(order_.begin() + begin, order_.begin() + mid, order_.begin() + end, [&](uint32_t a, uint32_t c) {
        return boxes[a].min[axis] + boxes[a].max[axis] < boxes[c].min[axis] + boxes[c].max[axis];
      });
    }
    uint32_t children = static_cast<uint32_t>(nodes_.size());
    nodes_.resize(nodes_.size() + 2);
    layers_.resize(nodes_.size());
    nodes_[index].first = children;
    nodes_[index].count = 0;
    Split(children, begin, mid, boxes);
    Split(children + 1, mid, end, boxes);
  }

  std::vector<Node> nodes_;
  std::vector<uint32_t> layers_;  // beside the nodes: a masked walk reads them before the boxes
  std::vector<uint32_t> order_;
};

}  // namespace engine::physics_detail
