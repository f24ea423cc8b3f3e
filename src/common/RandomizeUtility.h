#pragma once
// List shuffling on the engine's random generator.

#include <utility>
#include <vector>

#include "platform/Random.h"

namespace dt {

class RandomizeUtility {
 public:
  // Fisher-Yates from the end: k in [0, n), n down by one, swap k and n. Lists of 0 or 1
  // elements draw nothing.
  template <class T>
  static void Shuffle(std::vector<T>& list) {
    int n = static_cast<int>(list.size());
    while (n > 1) {
      int k = Random::Range(0, n);
      --n;
      std::swap(list[k], list[n]);
    }
  }
  template <class Sequence>
  static auto CreateShuffledList(const Sequence& source) {
    std::vector<typename Sequence::value_type> copy(source.begin(), source.end());
    Shuffle(copy);
    return copy;
  }
};

}  // namespace dt
