// The root of the queue pools: producers push items, worker threads hand them to a consumer. Declared here
// with its do-nothing base, which the locked queue of the containers (QueueEx) derives from; the pools
// themselves build on it.
#pragma once

#include <cstdint>
#include <string>

namespace runtime_std {
namespace queue_pool {

// The consumer a pool hands its items back to.
template <class Item>
class ICallQueuePoolInitiative {
 public:
  virtual int32_t PushOperate(const Item& item) = 0;
  virtual int32_t PopOperate(const Item& item) = 0;
  virtual int32_t GetSleep() = 0;  // milliseconds to sleep before each wait
  virtual int32_t GetMaxElemCount() = 0;

 protected:
  ~ICallQueuePoolInitiative() = default;
};

// What a pool is started with.
template <class Item>
struct CQueuePoolStartRecord {
  int32_t bEnable = 0;  // 0: do not start
  int32_t iMaxElement = 0;
  int32_t iWorkerCount = 0;
  uint8_t bPushWait = 0;
  int32_t iOptimizeSync = 0;
  int32_t bMessageWait = 0;
  int32_t iQueueCount = 0;
  int32_t bFIFO = 0;
  std::string strTypeID;  // the pool kind's factory identifier
  ICallQueuePoolInitiative<Item>* pConsumer = nullptr;
};

// Owned by whoever created it through the factory, and deleted through this face.
template <class Item, uint32_t dwMaxCount, class SM, class WaitPolicy, class Allocator>
class IQueuePoolInitiative {
 public:
  typedef Item ItemType;
  typedef CQueuePoolStartRecord<Item> StartRecordType;

  virtual void push(const Item& item) = 0;
  virtual int SetMaxElement(int iValue) = 0;
  virtual int SetOptimizeSync(int iValue) = 0;
  virtual int SetPushWait(int iValue) = 0;
  virtual int SetQueueCount(int iValue) = 0;
  virtual int SetFIFO(int iValue) = 0;
  virtual int Start(const StartRecordType& record) = 0;
  virtual ~IQueuePoolInitiative() {}
  virtual int CanPop() = 0;
  virtual void clear() = 0;
};

// The do-nothing pool and the settings every pool keeps. Each setting is one 32-bit word, replaced whole.
template <class Item, uint32_t dwMaxCount, class SM, class WaitPolicy, class Allocator>
class CQueuePoolInitiativeBase : public IQueuePoolInitiative<Item, dwMaxCount, SM, WaitPolicy, Allocator> {
 public:
  typedef typename IQueuePoolInitiative<Item, dwMaxCount, SM, WaitPolicy, Allocator>::StartRecordType
      StartRecordType;

  void push(const Item&) override {}
  int SetMaxElement(int iValue) override {
    m_iMaxElement = iValue;
    return 1;
  }
  int SetOptimizeSync(int iValue) override {
    m_iOptimizeSync = iValue;
    return 1;
  }
  int SetPushWait(int iValue) override {
    m_iPushWait = iValue;
    return 1;
  }
  int SetQueueCount(int) override { return 1; }
  int SetFIFO(int iValue) override {
    m_iFIFO = iValue;
    return 1;
  }
  int Start(const StartRecordType&) override { return 1; }
  int CanPop() override { return 1; }
  void clear() override {}

 protected:
  volatile int32_t m_iMaxElement = 0;    // the queue length at which a push counts as full
  volatile int32_t m_iOptimizeSync = 0;  // 1: a worker takes the whole queue at once
  volatile int32_t m_iPushWait = 0;      // 1: a push into a full queue waits; 0: it drops the oldest
  volatile int32_t m_iFIFO = 0;
};

}  // namespace queue_pool
}  // namespace runtime_std
