// The small-object allocator: fixed-size pools of blocks carved out of chunks, for the many tiny objects
// of the library (functor implementations, reference counts). Requests above the largest small size go
// to the heap.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace runtime_core {
namespace design_patten {
namespace memory_allocation {

// Where the allocator takes chunk storage and large blocks. Never throws; null when refused.
struct ISmallObjectHeap {
  virtual void* Allocate(size_t size) = 0;
  virtual void Free(void* p) = 0;

 protected:
  ~ISmallObjectHeap() = default;
};
// The process heap (malloc and free).
ISmallObjectHeap& DefaultSmallObjectHeap();

// One chunk of equal blocks. The free blocks form a list through their first byte, which holds the index of
// the next free block.
struct Chunk {
  unsigned char* pData = nullptr;
  uint8_t firstAvailableBlock = 0;
  uint8_t blocksAvailable = 0;

  bool Init(ISmallObjectHeap& heap, size_t blockSize, uint8_t blocks);
  void Release(ISmallObjectHeap& heap);
  void* Allocate(size_t blockSize);
  void Deallocate(void* p, size_t blockSize);
  bool HasBlock(const void* p, size_t chunkLength) const;
  bool IsFilled() const { return blocksAvailable == 0; }
  bool IsEmpty(uint8_t blocks) const { return blocksAvailable == blocks; }
};

// The pool of one block size. Chunks are remembered by index, so growing the chunk vector leaves nothing
// dangling. At most one entirely free chunk is kept in reserve.
class FixedAllocator {
 public:
  FixedAllocator() = default;
  FixedAllocator(const FixedAllocator&) = delete;
  FixedAllocator& operator=(const FixedAllocator&) = delete;
  ~FixedAllocator();

  void Initialize(size_t blockSize, size_t pageSize, ISmallObjectHeap* heap);
  // Null when no chunk has room and the heap refuses a new one.
  void* Allocate();
  // False (and nothing changes) when p is not a block of this pool.
  bool Deallocate(void* p);
  // Gives the reserve chunk back to the heap; true when there was one.
  bool TrimEmptyChunk();
  // Shrinks the chunk vector to its size; true when that freed room.
  bool TrimChunkList();

  size_t BlockSize() const { return m_blockSize; }
  uint8_t BlocksPerChunk() const { return m_numBlocks; }

 private:
  static constexpr size_t kNone = static_cast<size_t>(-1);
  bool MakeNewChunk();
  size_t FindChunk(const void* p) const;

  ISmallObjectHeap* m_pHeap = nullptr;
  size_t m_blockSize = 0;
  uint8_t m_numBlocks = 0;
  std::vector<Chunk> m_chunks;
  size_t m_allocChunk = kNone;    // last used to allocate
  size_t m_deallocChunk = kNone;  // last used to release
  size_t m_emptyChunk = kNone;    // the reserve
};

// Pools for every block size alignment, 2 * alignment, ... up to maxObjectSize.
// Threads: none; callers serialise (SmallValueObject's class lock does).
class SmallObjAllocator {
 public:
  SmallObjAllocator(size_t pageSize, size_t maxObjectSize, size_t objectAlignSize, ISmallObjectHeap* heap = nullptr);
  SmallObjAllocator(const SmallObjAllocator&) = delete;
  SmallObjAllocator& operator=(const SmallObjAllocator&) = delete;
  ~SmallObjAllocator();  // every chunk goes back to the heap

  // A block of at least `size` bytes (0 counts as 1). When memory runs out the allocator trims every pool
  // once and retries; then it throws std::bad_alloc ("could not allocate small object", or "bad allocation"
  // above maxObjectSize) when bThrow is set, else returns null.
  void* Allocate(size_t size, bool bThrow);
  // `size` must be the size the block was allocated with. Null does nothing.
  void Deallocate(void* p, size_t size);
  bool TrimExcessMemory();

  size_t GetMaxObjectSize() const { return m_maxSmallObjectSize; }
  size_t GetAlignment() const { return m_objectAlignSize; }

 private:
  ISmallObjectHeap* m_pHeap;
  size_t m_maxSmallObjectSize;
  size_t m_objectAlignSize;
  size_t m_poolCount;
  std::unique_ptr<FixedAllocator[]> m_pPool;
};

}  // namespace memory_allocation
}  // namespace design_patten
}  // namespace runtime_core
