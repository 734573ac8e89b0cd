// The small-object allocator's pools and chunks.
#include "runtime/core/design_patten/memory_allocation/small_object_allocator.h"

#include <cstdlib>
#include <utility>

#include "runtime/core/exception/std_exceptions.h"

namespace runtime_core {
namespace design_patten {
namespace memory_allocation {
namespace {

class MallocHeap : public ISmallObjectHeap {
 public:
  void* Allocate(size_t size) override { return std::malloc(size); }
  void Free(void* p) override { std::free(p); }
};

}  // namespace

// The heap is a function-local static, built on first use, so an allocator constructed during
// static initialisation of another unit finds it ready.
ISmallObjectHeap& DefaultSmallObjectHeap() {
  static MallocHeap heap;
  return heap;
}

bool Chunk::Init(ISmallObjectHeap& heap, size_t blockSize, uint8_t blocks) {
  pData = static_cast<unsigned char*>(heap.Allocate(blockSize * blocks));
  if (pData == nullptr) return false;
  firstAvailableBlock = 0;
  blocksAvailable = blocks;
  unsigned char* p = pData;
  // Links the free list: block 0 holds 1, block 1 holds 2, and so on. The last block holds
  // `blocks`, an index that is never followed because blocksAvailable reaches 0 first.
  for (uint8_t i = 0; i != blocks; p += blockSize) *p = ++i;
  return true;
}

void Chunk::Release(ISmallObjectHeap& heap) {
  heap.Free(pData);
  pData = nullptr;
}

void* Chunk::Allocate(size_t blockSize) {
  if (IsFilled()) return nullptr;
  unsigned char* result = pData + firstAvailableBlock * blockSize;
  // The next index must be read before the caller gets the block, since the caller may overwrite
  // that first byte.
  firstAvailableBlock = *result;
  --blocksAvailable;
  return result;
}

// Pushes the block on the front of the free list, so it is the next one handed out. p must be the
// start of a block of this chunk: with 16-byte blocks, pData + 48 becomes index 3.
void Chunk::Deallocate(void* p, size_t blockSize) {
  unsigned char* block = static_cast<unsigned char*>(p);
  *block = firstAvailableBlock;
  firstAvailableBlock = static_cast<uint8_t>((block - pData) / blockSize);
  ++blocksAvailable;
}

// Compares addresses as integers, because ordering pointers into different allocations is
// unspecified. It tests the range only, not that p is the start of a block.
bool Chunk::HasBlock(const void* p, size_t chunkLength) const {
  const uintptr_t address = reinterpret_cast<uintptr_t>(p);
  const uintptr_t start = reinterpret_cast<uintptr_t>(pData);
  return start <= address && address < start + chunkLength;
}

// Releases the chunks whether or not blocks are still in use, so no block may be touched after its
// pool is gone.
FixedAllocator::~FixedAllocator() {
  for (Chunk& chunk : m_chunks) chunk.Release(*m_pHeap);
}

void FixedAllocator::Initialize(size_t blockSize, size_t pageSize, ISmallObjectHeap* heap) {
  m_pHeap = heap;
  m_blockSize = blockSize;
  size_t blocks = pageSize / blockSize;
  // Indexes and counts are kept in one byte, hence the limit of 255. With a 4096-byte page, 8-byte
  // blocks would give 512 and are cut to 255; 1024-byte blocks give 4 and are raised to 8, a chunk
  // of 8192 bytes.
  if (blocks > 255) blocks = 255;
  if (blocks < 8) blocks = 8;
  m_numBlocks = static_cast<uint8_t>(blocks);
}

bool FixedAllocator::MakeNewChunk() {
  try {
    // Room is reserved before the heap is asked for storage, so the later push_back cannot throw
    // and lose the new chunk. Capacity grows 4, 8, 16 and so on.
    if (m_chunks.size() == m_chunks.capacity()) m_chunks.reserve(m_chunks.empty() ? 4 : m_chunks.capacity() * 2);
  } catch (...) {
    return false;
  }
  Chunk chunk;
  if (!chunk.Init(*m_pHeap, m_blockSize, m_numBlocks)) return false;
  m_chunks.push_back(chunk);  // room was reserved above
  m_allocChunk = m_chunks.size() - 1;
  m_deallocChunk = 0;
  return true;
}

// Tries the chunk last used, then the reserve, then the first chunk with room, and only then a new
// chunk.
void* FixedAllocator::Allocate() {
  if (m_allocChunk == kNone || m_chunks[m_allocChunk].IsFilled()) {
    if (m_emptyChunk != kNone) {
      m_allocChunk = m_emptyChunk;
      m_emptyChunk = kNone;
    } else {
      size_t i = 0;
      while (i < m_chunks.size() && m_chunks[i].IsFilled()) ++i;
      if (i == m_chunks.size()) {
        if (!MakeNewChunk()) return nullptr;
      } else {
        m_allocChunk = i;
      }
    }
  } else if (m_allocChunk == m_emptyChunk) {
    m_emptyChunk = kNone;  // the reserve is about to hold a block
  }
  return m_chunks[m_allocChunk].Allocate(m_blockSize);
}

// Searches outward from the chunk last used to release, one lower and one higher in turn.
size_t FixedAllocator::FindChunk(const void* p) const {
  if (m_chunks.empty() || m_deallocChunk == kNone) return kNone;
  const size_t chunkLength = m_numBlocks * m_blockSize;
  size_t lo = m_deallocChunk;
  // With four chunks and a start at 1 the order is 1, 2, 0, 3. The two done flags keep lo from
  // wrapping below 0 and hi from passing the end.
  size_t hi = m_deallocChunk + 1;
  bool loDone = false;
  bool hiDone = hi == m_chunks.size();
  while (!loDone || !hiDone) {
    if (!loDone) {
      if (m_chunks[lo].HasBlock(p, chunkLength)) return lo;
      if (lo == 0) {
        loDone = true;
      } else {
        --lo;
      }
    }
    if (!hiDone) {
      if (m_chunks[hi].HasBlock(p, chunkLength)) return hi;
      if (++hi == m_chunks.size()) hiDone = true;
    }
  }
  return kNone;
}

bool FixedAllocator::Deallocate(void* p) {
  const size_t found = FindChunk(p);
  if (found == kNone) return false;
  m_deallocChunk = found;
  m_chunks[found].Deallocate(p, m_blockSize);
  if (!m_chunks[found].IsEmpty(m_numBlocks)) return true;

  // Two entirely free chunks: give one back, the last of the vector (swapping the reserve there first).
  if (m_emptyChunk != kNone) {
    const size_t last = m_chunks.size() - 1;
    // The chunk just emptied is itself the last and will be released, so the old reserve takes
    // over its role.
    if (last == m_deallocChunk) {
      m_deallocChunk = m_emptyChunk;
    } else if (last != m_emptyChunk) {
      std::swap(m_chunks[m_emptyChunk], m_chunks[last]);
    }
    m_chunks[last].Release(*m_pHeap);
    m_chunks.pop_back();
    // The test against `last` must come first: that index is past the end after pop_back and must
    // not reach m_chunks[].
    if (m_allocChunk == last || m_chunks[m_allocChunk].IsFilled()) m_allocChunk = m_deallocChunk;
  }
  // Either the chunk just emptied or the surviving old reserve. Example: reserve 1, chunk 2 just
  // emptied, last 3: chunks 1 and 3 swap, index 3 is released and 2 becomes the reserve.
  m_emptyChunk = m_deallocChunk;
  return true;
}

bool FixedAllocator::TrimEmptyChunk() {
  if (m_emptyChunk == kNone) return false;
  const size_t last = m_chunks.size() - 1;
  if (last != m_emptyChunk) std::swap(m_chunks[m_emptyChunk], m_chunks[last]);
  m_chunks[last].Release(*m_pHeap);
  m_chunks.pop_back();
  if (m_chunks.empty()) {
    m_allocChunk = kNone;
    m_deallocChunk = kNone;
  } else {
    // The chunk that sat last now lives where the reserve was; an index of the released chunk restarts.
    for (size_t* index : {&m_allocChunk, &m_deallocChunk}) {
      // With three chunks, reserve 0 and m_allocChunk 2, the chunk at 2 has moved to 0, so
      // m_allocChunk becomes 0. If the reserve was itself last, nothing moved and the index
      // becomes kNone for the lines below.
      if (*index == last) *index = last != m_emptyChunk ? m_emptyChunk : kNone;
    }
    if (m_deallocChunk == kNone) m_deallocChunk = 0;
    if (m_allocChunk == kNone) m_allocChunk = m_chunks.size() - 1;
  }
  m_emptyChunk = kNone;
  return true;
}

bool FixedAllocator::TrimChunkList() {
  if (m_chunks.size() == m_chunks.capacity()) return false;
  try {
    // Shrinking may need a new, smaller array, so it can throw when memory is short; the vector
    // then stays as it was.
    m_chunks.shrink_to_fit();
  } catch (...) {
    return false;
  }
  return true;
}

SmallObjAllocator::SmallObjAllocator(size_t pageSize, size_t maxObjectSize, size_t objectAlignSize,
                                     ISmallObjectHeap* heap)
    : m_pHeap(heap ? heap : &DefaultSmallObjectHeap()),
      m_maxSmallObjectSize(maxObjectSize),
      m_objectAlignSize(objectAlignSize),
      m_poolCount((maxObjectSize + objectAlignSize - 1) / objectAlignSize),
      m_pPool(new FixedAllocator[m_poolCount]) {
  // Pool i serves blocks of (i + 1) * alignment. With a maximum of 60 and an alignment of 8 there
  // are 8 pools, the last of 64 bytes.
  for (size_t i = 0; i < m_poolCount; ++i) m_pPool[i].Initialize((i + 1) * objectAlignSize, pageSize, m_pHeap);
}

SmallObjAllocator::~SmallObjAllocator() = default;

void* SmallObjAllocator::Allocate(size_t size, bool bThrow) {
  if (size > m_maxSmallObjectSize) {
    void* p = m_pHeap->Allocate(size);
    if (p == nullptr && bThrow) throw ns_exception::BadAlloc("bad allocation");
    return p;
  }
  // Without this, size 0 would give pool index 0 - 1, which wraps to a huge value.
  if (size == 0) size = 1;
  // Rounds up to the alignment: with 8, sizes 1 to 8 use pool 0 and size 9 uses pool 1. Deallocate
  // repeats this sum, so it needs the same size to reach the same pool.
  FixedAllocator& pool = m_pPool[(size + m_objectAlignSize - 1) / m_objectAlignSize - 1];
  void* place = pool.Allocate();
  if (place == nullptr && TrimExcessMemory()) place = pool.Allocate();
  if (place == nullptr && bThrow) throw ns_exception::BadAlloc("could not allocate small object");
  return place;
}

void SmallObjAllocator::Deallocate(void* p, size_t size) {
  if (p == nullptr) return;
  if (size > m_maxSmallObjectSize) {
    m_pHeap->Free(p);
    return;
  }
  if (size == 0) size = 1;
  m_pPool[(size + m_objectAlignSize - 1) / m_objectAlignSize - 1].Deallocate(p);
}

bool SmallObjAllocator::TrimExcessMemory() {
  bool found = false;
  // The call stands left of `||` so that it runs for every pool even after one has reported
  // success.
  for (size_t i = 0; i < m_poolCount; ++i) found = m_pPool[i].TrimEmptyChunk() || found;
  // Runs after the chunks are gone, because removing them is what leaves spare capacity in the
  // vectors.
  for (size_t i = 0; i < m_poolCount; ++i) found = m_pPool[i].TrimChunkList() || found;
  return found;
}

}  // namespace memory_allocation
}  // namespace design_patten
}  // namespace runtime_core
