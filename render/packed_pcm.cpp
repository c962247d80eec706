/*
 * Packs 16-bit samples into blocks that decode on their own and reads them back one at a time.
 * PcmPacker collects samples in pending_, and EndBlock turns them into bits, choosing between Rice
 * codes and plain samples by size; Finish closes the last, shorter block and hands the clip over.
 * The Reader begins at the clip's start block and relies on the writer's bit order and escape
 * rule, so the two sides must change together.
 */
#include "render/packed_pcm.h"

#include <algorithm>

namespace render {

namespace {

constexpr size_t kBlock = 4096;
// A distance whose Rice code would start with this many zeros is written as these zeros and
// then its 18 bits as they are, so that no code is longer than 42 bits.
constexpr int kEscape = 24;
constexpr int kRawBits = 18;  // a distance from the line is within 3 * 32768, 18 bits zigzagged

// Folds the sign into the lowest bit so that small distances of either sign get small numbers: 0,
// -1, 1, -2 become 0, 1, 2, 3.
uint32_t ZigZag(int32_t v) {
  return (static_cast<uint32_t>(v) << 1) ^ static_cast<uint32_t>(v >> 31);
}
int32_t UnZigZag(uint32_t u) {
  return static_cast<int32_t>(u >> 1) ^ -static_cast<int32_t>(u & 1);
}

// The bits a block's distances take with Rice parameter k.
size_t RiceBits(const std::vector<uint32_t>& u, int k) {
  size_t bits = 0;
  for (uint32_t v : u) {
    const uint32_t q = v >> k;
    bits += q < kEscape ? q + 1 + static_cast<size_t>(k) : kEscape + kRawBits;
  }
  return bits;
}

class BitWriter {
 public:
  explicit BitWriter(std::vector<uint8_t>& out) : out_(out) {}
  void Put(uint32_t value, int count) {
    for (int i = count - 1; i >= 0; --i) {
      acc_ = static_cast<uint8_t>(acc_ << 1 | ((value >> i) & 1));
      if (++used_ == 8) Flush();
    }
  }
  void Zeros(int count) {
    for (int i = 0; i < count; ++i) Put(0, 1);
  }
  void End() {
    if (used_ > 0) {
      acc_ = static_cast<uint8_t>(acc_ << (8 - used_));
      Flush();
    }
  }

 private:
  void Flush() {
    out_.push_back(acc_);
    acc_ = 0;
    used_ = 0;
  }
  std::vector<uint8_t>& out_;
  uint8_t acc_ = 0;
  int used_ = 0;
};

}  // namespace

PackedPcm::PackedPcm(const std::vector<int16_t>& samples) {
  PcmPacker packer;
  for (int16_t s : samples) packer.Append(s);
  *this = packer.Finish();
}

size_t PackedPcm::Bytes() const {
  size_t bytes = blocks_.capacity() * sizeof(Block);
  for (const Block& b : blocks_) bytes += b.bits.capacity();
  return bytes;
}

std::vector<int16_t> PackedPcm::Unpack() const {
  std::vector<int16_t> out(samples_);
  Reader r(*this);
  for (int16_t& s : out) s = r.Next();
  return out;
}

void PcmPacker::Append(int16_t sample) {
  pending_.push_back(sample);
  if (pending_.size() == kBlock) EndBlock();
}

void PcmPacker::StartHere() {
  EndBlock();
  // Playing can begin only at a block's edge, so the open block is closed first and the next one
  // becomes the start.
  out_.start_ = out_.blocks_.size();
}

void PcmPacker::EndBlock() {
  if (pending_.empty()) return;
  PackedPcm::Block b;
  b.count = static_cast<uint16_t>(pending_.size());
  for (size_t i = 0; i < 2 && i < pending_.size(); ++i) b.first[i] = pending_[i];
  std::vector<uint32_t> u;
  for (size_t i = 2; i < pending_.size(); ++i) {
    const int32_t line = 2 * int32_t{pending_[i - 1]} - int32_t{pending_[i - 2]};
    u.push_back(ZigZag(int32_t{pending_[i]} - line));
  }
  // The best parameter lies near the logarithm of the mean distance; its neighbours are tried.
  uint64_t sum = 0;
  for (uint32_t v : u) sum += v;
  // Finds the largest k, up to 16, with 2^k at most the mean, without dividing: 10 distances
  // summing to 200 give 4, as 160 <= 200 < 320.
  int guess = 0;
  while (!u.empty() && (uint64_t{1} << (guess + 1)) * u.size() <= sum && guess < 16) ++guess;
  int best = guess;
  size_t bestBits = RiceBits(u, guess);
  for (int k : {guess - 1, guess + 1}) {
    if (k < 0 || k > 17) continue;
    const size_t bits = RiceBits(u, k);
    if (bits < bestBits) best = k, bestBits = bits;
  }
  BitWriter w(b.bits);
  // With two samples or fewer u is empty and both sides are 0, so the block is marked verbatim and
  // holds no bits.
  if (bestBits >= 16 * u.size()) {
    b.verbatim = true;
    for (size_t i = 2; i < pending_.size(); ++i) w.Put(static_cast<uint16_t>(pending_[i]), 16);
  } else {
    b.k = static_cast<uint8_t>(best);
    for (uint32_t v : u) {
      const uint32_t q = v >> best;
      if (q < kEscape) {
        w.Zeros(static_cast<int>(q));
        w.Put(1, 1);
        w.Put(v & ((1u << best) - 1), best);
      } else {
        w.Zeros(kEscape);
        w.Put(v, kRawBits);
      }
    }
  }
  w.End();
  b.bits.shrink_to_fit();
  out_.samples_ += pending_.size();
  out_.blocks_.push_back(std::move(b));
  pending_.clear();
}

PackedPcm PcmPacker::Finish() {
  EndBlock();
  // With nothing appended after StartHere, start_ is one past the last block; the clip then starts
  // at block 0.
  if (out_.start_ >= out_.blocks_.size()) out_.start_ = 0;
  out_.blocks_.shrink_to_fit();
  pending_ = {};
  PackedPcm done = std::move(out_);
  out_ = PackedPcm();
  return done;
}

// Keeps a pointer, so the clip must outlive the reader and stay where it is.
PackedPcm::Reader::Reader(const PackedPcm& pcm) : pcm_(&pcm) {
  if (!pcm.blocks_.empty()) Open(pcm.start_);
}

void PackedPcm::Reader::Open(size_t block) {
  block_ = block;
  const Block& b = pcm_->blocks_[block];
  at_ = 0;
  count_ = b.count;
  p_ = b.bits.data();
  end_ = p_ + b.bits.size();
  bits_ = 0;
  held_ = 0;
}

int16_t PackedPcm::Reader::Next() {
  if (!pcm_ || pcm_->blocks_.empty()) return 0;
  if (at_ == count_) Open(block_ + 1 < pcm_->blocks_.size() ? block_ + 1 : 0);
  const Block& b = pcm_->blocks_[block_];
  int32_t v;
  if (at_ < 2) {
    v = b.first[at_];
  } else {
    // Past the block's last byte come zeros; no code reads beyond its own bits.
    while (held_ <= 56) {
      // Tops up to at least 57 bits, more than the longest code, so the takes below need no refill
      // between them.
      bits_ |= uint64_t{p_ < end_ ? *p_++ : uint8_t{0}} << (56 - held_);
      held_ += 8;
    }
    auto take = [&](int n) {
      // A shift by 64 is undefined, so n of 0 is answered apart.
      const uint32_t r = n ? static_cast<uint32_t>(bits_ >> (64 - n)) : 0;
      bits_ <<= n;
      held_ -= n;
      return r;
    };
    if (b.verbatim) {
      v = static_cast<int16_t>(take(16));
    } else {
      // __builtin_clzll is undefined for 0, hence the test.
      int zeros = bits_ ? __builtin_clzll(bits_) : 64;
      uint32_t u;
      if (zeros >= kEscape) {
        take(kEscape);
        u = take(kRawBits);
      } else {
        take(zeros + 1);
        // With k 3, the bits 001 100 hold two zeros and the remainder 4: 2 << 3 | 4 = 20.
        u = static_cast<uint32_t>(zeros) << b.k | take(b.k);
      }
      v = 2 * last_ - beforeLast_ + UnZigZag(u);
    }
  }
  beforeLast_ = last_;
  last_ = v;
  ++at_;
  return static_cast<int16_t>(v);
}

}  // namespace render
