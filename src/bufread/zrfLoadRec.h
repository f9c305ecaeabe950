#pragma once

#include <cstdint>

class zrfIdx;
class zrfObj;

// Read cursor of one channel in a buffered multi-read: which part of which
// chunk it reads next. A cursor passes first through the values in the
// file (the twin's indexes, chunk by chunk; one value per step in
// interleaved chunks), then through the channel's pending values.
class zrfLoadRec {
 public:
  static constexpr uint64_t npos = 0xFFFFFFFFFFFFFFFFull;

  explicit zrfLoadRec(zrfObj& channel);
  virtual ~zrfLoadRec();
  zrfLoadRec(const zrfLoadRec&) = delete;
  zrfLoadRec& operator=(const zrfLoadRec&) = delete;

  // Places the cursor on value `first` of the channel for a run of at most
  // `count` values; Done() then tells whether there is anything to read.
  // Starting in interleaved pending values fails with ZRF_ERR_READ_FAILED.
  void Start(uint64_t first, uint64_t count);
  // Where the values go; `number` is the position of `destination` in the
  // caller's array.
  void Bind(uint8_t* destination, uint64_t number);
  // Moves to the next part of the run.
  void Step();

  bool Done() const { return done_; }
  bool InPending() const { return pending_; }
  // File position and bytes of the current part; npos and 0 in the pending
  // part.
  uint64_t Position() const;
  uint64_t Size() const;
  uint64_t End() const;
  // Bytes of the current part in the pending part.
  uint64_t PendingBytes() const;

  // Hands the current part over: bytes read from the file at Position()
  // (Size() of them, byte-reversed when the file is big-endian), or the
  // pending values.
  void DeliverFromFile(const uint8_t* bytes, bool bigEndian);
  void DeliverPending();

  zrfObj& Channel() const { return channel_; }
  uint8_t* FirstDestination() const { return start_; }
  uint64_t Number() const { return number_; }
  uint64_t Delivered() const { return delivered_; }

 private:
  const zrfIdx& Idx() const;
  bool Interleaved() const;
  uint64_t ValuesPerChunk() const;
  // Moves to value `head` of chunk `chunk` of index `index` and takes as
  // many values from there as the run still needs (one when interleaved).
  void Take(uint64_t index, uint64_t chunk, uint64_t head);
  void EnterPending(uint64_t start, uint64_t count);

  zrfObj& channel_;
  uint8_t* start_ = nullptr;
  uint8_t* destination_ = nullptr;
  uint64_t number_ = 0;
  uint64_t index_ = 0;
  uint64_t chunk_ = 0;
  uint64_t head_ = 0;
  uint64_t tail_ = 0;
  uint64_t remaining_ = 0;
  bool done_ = true;
  bool pending_ = false;
  uint64_t delivered_ = 0;
};
