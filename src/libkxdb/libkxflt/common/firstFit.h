// Finds the first element of a list that fits a request, without searching the list for each one.
//
// The loader's lists only grow while a file loads. So a first fit stays the first fit, and what did
// not fit a request once will not fit it later.
#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <cassert>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <unordered_map>
#include <vector>

namespace flt {

/// What a search gives when nothing fits.
constexpr int noFit = -1;

constexpr std::uint64_t mixHash(std::uint64_t hash, std::uint64_t word) {
    hash = (hash ^ word) * 0x9e3779b97f4a7c15;
    return hash ^ (hash >> 32);
}

/// `T` must have no padding.
template <class T>
std::uint64_t hashBytes(const T& value) {
    std::array<std::uint64_t, (sizeof value + 7) / 8> words{};
    std::memcpy(words.data(), &value, sizeof value);
    std::uint64_t hash = 1;
#pragma GCC unroll 8
    for (const std::uint64_t word : words) hash = mixHash(hash, word);
    return hash;
}

/// The same for numbers that are equal, as the two zeros are.
inline std::uint32_t bitsOf(float value) {
    return value == 0 ? 0 : std::bit_cast<std::uint32_t>(value);
}

/// Whether a stored value will do for the one wanted. Nothing is near a value that is not finite.
inline bool isNear(float stored, float wanted, float tolerance) {
    return std::abs(stored - wanted) <= tolerance;
}

/// A digest of the values that an element must have in common with a request to fit it. Where a
/// value may be either of two there is a hash for each, and the two sides must share one hash.
class Signature {
public:
    /// How the numbers are compared, and for a comparison by `isNear`, which side this is.
    enum class Match { exact, nearStored, nearWanted };

    explicit Signature(Match match = Match::exact) : match_(match) { hashes_[0] = 1; }
    Signature(const Signature&) = delete;

    /// An empty one, for an element that this request is to be compared with.
    Signature counterpart() const {
        return Signature(match_ == Match::exact ? Match::exact : Match::nearStored);
    }

    void add(std::uint64_t word) {
        for (std::size_t i = 0; i < count_; ++i) hashes_[i] = mixHash(hashes_[i], word);
    }

    void addEither(std::uint64_t one, std::uint64_t other) {
        if (one == other) return add(one);
        if (2 * count_ > hashes_.size()) return agreeWithAll();
        for (std::size_t i = 0; i < count_; ++i) {
            hashes_[count_ + i] = mixHash(hashes_[i], other);
            hashes_[i] = mixHash(hashes_[i], one);
        }
        count_ *= 2;
    }

    /// Where nearness will do, a stored number adds the cell of a coarse grid that it lies in, and
    /// a wanted one either of the cells that its tolerance reaches.
    void addNumber(float value, float tolerance) {
        if (std::isnan(value)) return agreeWithNone();
        if (match_ == Match::exact) return add(bitsOf(value));
        if (std::isinf(value)) return agreeWithNone();

        const double grain = 16.0 * tolerance;
        const double reach = match_ == Match::nearWanted ? 1.01 * tolerance : 0;  // isNear rounds
        const auto cell = [&](double x) {
            return std::bit_cast<std::uint64_t>(std::floor(x / grain + 0.5));
        };
        addEither(cell(value - reach), cell(value + reach));
    }

    void agreeWithAll() { agreesWithAll_ = true; }
    void agreeWithNone() { count_ = 0; }
    bool agreesWithAll() const { return agreesWithAll_; }

    const std::uint64_t* begin() const { return hashes_.data(); }
    const std::uint64_t* end() const { return hashes_.data() + count_; }

private:
    std::array<std::uint64_t, 128> hashes_;
    std::size_t count_ = 1;
    Match match_;
    bool agreesWithAll_ = false;
};

/// The positions of one list, by the signatures of its elements.
class FitIndex {
public:
    /// The first position from `from` and below `count` for which `fits(position)` holds. It asks
    /// only about elements whose signature, as `sign(position, signature)` fills it in, agrees with
    /// `wanted`.
    template <class Sign, class Fits>
    int find(const Signature& wanted, int from, int count, Sign sign, Fits fits) {
        if (wanted.agreesWithAll()) {
            for (int position = from; position < count; ++position) {
                if (fits(position)) return position;
            }
            return noFit;
        }
        for (; indexed_ < count; ++indexed_) {
            Signature signature = wanted.counterpart();
            sign(indexed_, signature);
            assert(!signature.agreesWithAll());
            for (const std::uint64_t hash : signature) chains_[hash].push_back(indexed_);
        }

        int first = count;
        for (const std::uint64_t hash : wanted) {
            const auto chain = chains_.find(hash);
            if (chain == chains_.end()) continue;
            auto next = std::ranges::lower_bound(chain->second, from);
            for (; next != chain->second.end() && *next < first; ++next) {
                if (fits(*next)) first = *next;
            }
        }
        return first < count ? first : noFit;
    }

    /// The first position below `count` whose `keyAt(position)` equals `key`.
    template <class Key, class KeyAt>
    int findKey(const Key& key, int count, KeyAt keyAt) {
        if (latest_ != noFit && keyAt(latest_) == key) return latest_;
        const auto sign = [&](int position, Signature& signature) {
            signature.add(std::hash<Key>()(keyAt(position)));
        };
        Signature wanted;
        wanted.add(std::hash<Key>()(key));
        latest_ =
            find(wanted, 0, count, sign, [&](int position) { return keyAt(position) == key; });
        return latest_;
    }

private:
    std::unordered_map<std::uint64_t, std::vector<int>> chains_;
    int indexed_ = 0;
    int latest_ = noFit;  ///< what `findKey` gave last, since requests come in runs
};

/// Remembers how far the search of one list has come for each request. Requests are told apart by
/// their bytes, so `Request` must have no padding.
template <class Request>
class FirstFits {
public:
    FirstFits() = default;
    FirstFits(FirstFits&&) = default;
    FirstFits& operator=(FirstFits&&) = default;

    /// The first fit in a list of `count` elements. `search(from)` finds it, or gives `noFit`, when
    /// it is not known yet; nothing before `from` fits. With `recheck`, a known fit is trusted only
    /// as the place to start from.
    template <class Search>
    int find(const Request& request, int count, bool recheck, Search search) {
        if (!latest_ || !ByBytes()(latest_->first, request)) {
            latest_ = &*progress_.try_emplace(request).first;
        }
        Progress& progress = latest_->second;
        if (progress.fit == noFit || recheck) {
            progress.fit = search(progress.searched);
            progress.searched = progress.fit == noFit ? count : progress.fit;
        }
        return progress.fit;
    }

private:
    struct Progress {
        int fit = noFit;
        int searched = 0;
    };

    struct ByBytes {
        std::size_t operator()(const Request& request) const { return hashBytes(request); }
        bool operator()(const Request& a, const Request& b) const {
            return std::memcmp(&a, &b, sizeof a) == 0;
        }
    };

    std::unordered_map<Request, Progress, ByBytes, ByBytes> progress_;
    std::pair<const Request, Progress>* latest_ = nullptr;  ///< requests come in runs
};

}  // namespace flt
