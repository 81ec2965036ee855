// Finds the first element of a list that fits a request, without searching the list for each one.
//
// The loader's lists only grow while a file loads. So a first fit stays the first fit, and what did
// not fit a request once will not fit it later.
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace flt {

/// What a search gives when nothing fits.
constexpr int noFit = -1;

constexpr std::uint64_t mixHash(std::uint64_t hash, std::uint64_t word) {
    hash = (hash ^ word) * 0x9e3779b97f4a7c15;
    return hash ^ (hash >> 32);
}

/// A digest of the values that an element must have in common with a request to fit it. Where a
/// value may be either of two there is a hash for each, and the two sides must share one hash.
class Signature {
public:
    Signature() { hashes_[0] = 1; }

    Signature& add(std::uint64_t word) {
        for (std::size_t i = 0; i < count_; ++i) hashes_[i] = mixHash(hashes_[i], word);
        return *this;
    }

    Signature& addEither(std::uint64_t one, std::uint64_t other) {
        if (one == other) return add(one);
        if (2 * count_ > hashes_.size()) return makeWild();
        for (std::size_t i = 0; i < count_; ++i) {
            hashes_[count_ + i] = mixHash(hashes_[i], other);
            hashes_[i] = mixHash(hashes_[i], one);
        }
        count_ *= 2;
        return *this;
    }

    /// Adds the cell, `grain` wide, that `value` lies in. A request that takes values up to
    /// `tolerance` away, which must be well below half the grain, may reach into the next cell too.
    Signature& addNear(double value, double grain, double tolerance = 0) {
        const auto cell = [&](double x) { return std::hash<double>()(std::round(x / grain)); };
        const double reach = 1.01 * tolerance;  // the test itself rounds
        return addEither(cell(value - reach), cell(value + reach));
    }

    /// A wild signature says nothing, and so agrees with every other.
    Signature& makeWild() {
        count_ = 0;
        return *this;
    }
    bool isWild() const { return count_ == 0; }

    const std::uint64_t* begin() const { return hashes_.data(); }
    const std::uint64_t* end() const { return hashes_.data() + count_; }

private:
    std::array<std::uint64_t, 128> hashes_;
    std::size_t count_ = 1;
};

/// The positions of one list, by the signatures of its elements.
class FitIndex {
public:
    /// The first position from `from` and below `count` for which `fits(position)` holds. It asks
    /// only about elements whose `signatureAt(position)` agrees with `wanted`.
    template <class SignatureAt, class Fits>
    int find(const Signature& wanted, int from, int count, SignatureAt signatureAt, Fits fits) {
        if (wanted.isWild()) {
            for (int position = from; position < count; ++position) {
                if (fits(position)) return position;
            }
            return noFit;
        }
        for (; indexed_ < count; ++indexed_) insert(signatureAt(indexed_), indexed_);

        int first = count;
        const auto search = [&](const std::vector<int>& chain) {
            auto next = std::lower_bound(chain.begin(), chain.end(), from);
            for (; next != chain.end() && *next < first; ++next) {
                if (fits(*next)) first = *next;
            }
        };
        for (const std::uint64_t hash : wanted) {
            if (const auto chain = chains_.find(hash); chain != chains_.end())
                search(chain->second);
        }
        search(wild_);
        return first < count ? first : noFit;
    }

private:
    void insert(const Signature& signature, int position) {
        if (signature.isWild()) wild_.push_back(position);
        for (const std::uint64_t hash : signature) chains_[hash].push_back(position);
    }

    std::unordered_map<std::uint64_t, std::vector<int>> chains_;
    std::vector<int> wild_;
    int indexed_ = 0;
};

/// Remembers how far the search of one list has come for each request. Requests are told apart by
/// their bytes, so `Request` must have no padding.
template <class Request>
class FirstFits {
public:
    /// The first fit in a list of `count` elements. `search(from)` finds it, or gives `noFit`, when
    /// it is not known yet; nothing before `from` fits.
    template <class Search>
    int find(const Request& request, int count, Search search) {
        Progress& progress = progress_[request];
        if (progress.fit == noFit) {
            progress.fit = search(progress.searched);
            progress.searched = count;
        }
        return progress.fit;
    }

private:
    struct Progress {
        int fit = noFit;
        int searched = 0;
    };

    struct ByBytes {
        std::size_t operator()(const Request& request) const {
            std::array<std::uint64_t, (sizeof request + 7) / 8> words{};
            std::memcpy(words.data(), &request, sizeof request);
            std::uint64_t hash = 1;
            for (const std::uint64_t word : words) hash = mixHash(hash, word);
            return hash;
        }
        bool operator()(const Request& a, const Request& b) const {
            return std::memcmp(&a, &b, sizeof a) == 0;
        }
    };

    std::unordered_map<Request, Progress, ByBytes, ByBytes> progress_;
};

}  // namespace flt
