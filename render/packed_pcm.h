// 16-bit clips kept losslessly packed for as long as they can play: every sample comes back as
// it went in. The music's 32 s loop is 2.7 MiB of samples; packed it takes about half, and
// unpacking as it plays costs the mixer a few nanoseconds a sample.
//
// Blocks of up to 4096 samples, each on its own: its first two samples as they are, then every
// sample's distance from the straight line through the two before it, Rice-coded with the
// block's best parameter (or the samples as they are where that would be larger).
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace render {

class PackedPcm {
 public:
  PackedPcm() = default;
  explicit PackedPcm(const std::vector<int16_t>& samples);

  // Plays the clip from its first sample; after its last, the first comes again.
  class Reader {
   public:
    Reader() = default;
    explicit Reader(const PackedPcm& pcm);
    int16_t Next();

   private:
    void Open(size_t block);
    const PackedPcm* pcm_ = nullptr;
    size_t block_ = 0;
    int at_ = 0, count_ = 0;
    int32_t last_ = 0, beforeLast_ = 0;
    const uint8_t* p_ = nullptr;
    const uint8_t* end_ = nullptr;
    uint64_t bits_ = 0;  // the next bits, the first in the top bit
    int held_ = 0;       // how many of them are valid
  };

  size_t size() const { return samples_; }
  bool empty() const { return samples_ == 0; }
  // What it holds on the heap, in bytes.
  size_t Bytes() const;
  std::vector<int16_t> Unpack() const;

 private:
  friend class PcmPacker;
  struct Block {
    uint16_t count = 0;
    uint8_t k = 0;          // the Rice parameter
    bool verbatim = false;  // the samples as they are, 16 bits each
    int16_t first[2] = {};
    std::vector<uint8_t> bits;
  };
  std::vector<Block> blocks_;
  size_t start_ = 0;  // the block the clip starts with
  size_t samples_ = 0;
};

// Packs samples one at a time, so that the whole clip is never held unpacked.
class PcmPacker {
 public:
  void Append(int16_t sample);
  // The samples appended from here on are the clip's first: it plays from them to the end of
  // what is appended, then on from the first sample appended. For a loop made with its end
  // before its start.
  void StartHere();
  PackedPcm Finish();

 private:
  void EndBlock();
  std::vector<int16_t> pending_;
  PackedPcm out_;
};

}  // namespace render
