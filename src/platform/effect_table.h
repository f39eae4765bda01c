// The effect buffers an audio backend holds, by the handles the game gets
// for them. Both backends keep theirs in one of these so that handles
// behave alike: they count up from 1 and are never handed out twice, so a
// handle kept after its buffer was destroyed (or the device closed) finds
// nothing instead of a newer buffer; 0 and unknown handles find nothing
// either. What a backend keeps for a buffer is its own `Entry`.
#pragma once

#include <algorithm>
#include <cstddef>
#include <map>
#include <utility>
#include <vector>

namespace platform {

template <typename Entry>
class EffectTable {
 public:
  // Keeps the entry; returns its handle, above 0.
  int Add(Entry entry) {
    const int handle = next_++;
    entries_.emplace(handle, std::move(entry));
    return handle;
  }

  // The entry of a handle; null for 0, unknown and removed handles.
  Entry* Find(int handle) {
    const auto found = entries_.find(handle);
    return found == entries_.end() ? nullptr : &found->second;
  }
  const Entry* Find(int handle) const {
    const auto found = entries_.find(handle);
    return found == entries_.end() ? nullptr : &found->second;
  }

  // Takes a handle's entry out of the table and hands it to `removed` for
  // the backend to free; false, and nothing changes, for a handle that
  // finds nothing.
  bool Remove(int handle, Entry* removed = nullptr) {
    const auto found = entries_.find(handle);
    if (found == entries_.end()) return false;
    if (removed) *removed = std::move(found->second);
    entries_.erase(found);
    return true;
  }

  // Takes every entry out, oldest first, for the backend to free. Handles
  // go on counting from where they were.
  std::vector<Entry> TakeAll() {
    std::vector<Entry> all;
    all.reserve(entries_.size());
    for (auto& entry : entries_) all.push_back(std::move(entry.second));
    entries_.clear();
    return all;
  }

  // Forgets every entry, for entries that hold nothing to free.
  void Clear() { entries_.clear(); }

  // The lowest number from `first` up that no entry holds, `slotOf`
  // telling which number an entry holds (the SDL backend's mixer channels).
  template <typename SlotOf>
  int FreeSlot(int first, SlotOf slotOf) const {
    std::vector<int> used;
    used.reserve(entries_.size());
    for (const auto& entry : entries_) used.push_back(slotOf(entry.second));
    std::sort(used.begin(), used.end());
    int slot = first;
    for (int taken : used) {
      if (taken == slot) ++slot;
      else if (taken > slot) break;
    }
    return slot;
  }

  bool Empty() const { return entries_.empty(); }
  size_t Size() const { return entries_.size(); }

 private:
  std::map<int, Entry> entries_;
  int next_ = 1;
};

}  // namespace platform
