// MerRecordArray: an owned array of records and its count, sized once, whose checked access throws the
// array's range error. The base of GoodArray and MagicDataArray.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "mercenary/records/range_error.h"

// `kArrayName` names the array in the range error's text ("<name>越界:<index>").
template <class Record, const char* kArrayName>
class MerRecordArray {
 public:
  MerRecordArray() = default;
  MerRecordArray(const MerRecordArray&) = delete;
  MerRecordArray& operator=(const MerRecordArray&) = delete;
  MerRecordArray(MerRecordArray&&) = default;
  MerRecordArray& operator=(MerRecordArray&&) = default;

  // Replaces the records by `count` empty ones (none for a count below 1).
  void Resize(int32_t count) {
    count_ = count > 0 ? count : 0;
    records_.reset(count_ ? new Record[static_cast<size_t>(count_)] : nullptr);
  }
  int32_t GetCount() const { return count_; }

  // Throws std::out_of_range with the text "<name>越界:<index>" for an index outside 0..count-1.
  Record& GetAt(int32_t index) {
    if (index < 0 || index >= count_) ThrowRecordRangeError(kArrayName, index);
    return records_[static_cast<size_t>(index)];
  }
  const Record& GetAt(int32_t index) const {
    if (index < 0 || index >= count_) ThrowRecordRangeError(kArrayName, index);
    return records_[static_cast<size_t>(index)];
  }

 protected:
  ~MerRecordArray() = default;
  // Unchecked access for the derived searches, which stay inside 0..count-1.
  Record& At(int32_t index) { return records_[static_cast<size_t>(index)]; }
  const Record& At(int32_t index) const { return records_[static_cast<size_t>(index)]; }

 private:
  std::unique_ptr<Record[]> records_;
  int32_t count_ = 0;
};
