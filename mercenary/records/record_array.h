// MerRecordArray: an owned array of records and its count, sized once, whose checked access throws the
// array's range error. The base of GoodArray and MagicDataArray.
// The host reads these arrays through the attribute view (ICharacter::GetBag and its neighbours), so the
// layout is fixed: a pointer to the first record, then the int32 count; nothing else, no virtual table
// (8 bytes on the 32-bit target; mercenary/host/mer_host.h pins it).
#pragma once

#include <cstddef>
#include <cstdint>

#include "mercenary/records/range_error.h"

// `kArrayName` names the array in the range error's text ("<name>越界:<index>").
template <class Record, const char* kArrayName>
class MerRecordArray {
 public:
  MerRecordArray() = default;
  MerRecordArray(const MerRecordArray&) = delete;
  MerRecordArray& operator=(const MerRecordArray&) = delete;
  // A move takes the records; the array moved from is left empty.
  MerRecordArray(MerRecordArray&& other) noexcept : records_(other.records_), count_(other.count_) {
    other.records_ = nullptr;
    other.count_ = 0;
  }
  MerRecordArray& operator=(MerRecordArray&& other) noexcept {
    if (this != &other) {
      delete[] records_;
      records_ = other.records_;
      count_ = other.count_;
      other.records_ = nullptr;
      other.count_ = 0;
    }
    return *this;
  }

  // Replaces the records by `count` empty ones (none for a count below 1).
  void Resize(int32_t count) {
    Record* records = count > 0 ? new Record[static_cast<size_t>(count)] : nullptr;
    delete[] records_;
    records_ = records;
    count_ = count > 0 ? count : 0;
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
  ~MerRecordArray() { delete[] records_; }
  // Unchecked access for the derived searches, which stay inside 0..count-1.
  Record& At(int32_t index) { return records_[static_cast<size_t>(index)]; }
  const Record& At(int32_t index) const { return records_[static_cast<size_t>(index)]; }

 private:
  Record* records_ = nullptr;  // count_ records, owned
  int32_t count_ = 0;
};
