// The fields of the bead records that both the converters and the callback records read.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>

#include "libkxflt/common/record.h"

namespace flt {

namespace header {
constexpr Field<std::int32_t> formatRevision{12};
constexpr Field<std::int32_t> editRevision{16};
constexpr TextField dateTime{20, 32};
constexpr Field<std::int16_t> unitMultiplier{60};  ///< negative: a divisor
constexpr Field<std::uint8_t> coordinateUnits{62};
constexpr Field<std::uint8_t> textureWhite{63};
constexpr Field<std::int32_t> flags{64};
constexpr Field<std::array<std::int32_t, 13>> words{68};
constexpr Field<std::int32_t> projection{92};
constexpr Field<std::int16_t> vertexStorage{126};
constexpr Field<std::int32_t> databaseOrigin{128};
constexpr Field<std::array<double, 4>> extent{132};
constexpr Field<std::array<double, 4>> oldExtent{136};
constexpr Field<std::array<double, 8>> degrees{188};
constexpr Field<std::array<double, 8>> oldDegrees{192};  ///< only in `oldDegreesRevision`
constexpr int oldDegreesRevision = 14;
}  // namespace header

namespace group {
constexpr Field<std::int16_t> relativePriority{12};
constexpr Field<std::int32_t> flags{16};
constexpr Field<std::int16_t> specialEffect1{20};
constexpr Field<std::int16_t> specialEffect2{22};
constexpr Field<std::int16_t> significance{24};
constexpr Field<std::uint8_t> layerCode{26};

constexpr std::int32_t forwardAnimation = 0x40000000;
constexpr std::int32_t swingAnimation = 0x20000000;
}  // namespace group

namespace object {
constexpr Field<std::int32_t> flags{12};
constexpr Field<std::int16_t> relativePriority{16};
constexpr Field<std::uint16_t> transparency{18};
constexpr Field<std::int16_t> specialEffect1{20};
constexpr Field<std::int16_t> specialEffect2{22};
constexpr Field<std::int16_t> significance{24};

constexpr std::int32_t flatShaded = 0x08000000;
}  // namespace object

/// The two level-of-detail records differ in the type of their lengths.
template <class Length>
struct LodLayout {
    Field<Length> switchIn, switchOut;
    Field<std::int16_t> specialEffect1, specialEffect2;
    Field<std::int32_t> flags;
    Field<std::array<Length, 3>> center;
};

namespace lod {
constexpr LodLayout<std::int32_t> oldLayout{{12}, {16}, {20}, {22}, {24}, {28}};
constexpr LodLayout<double> layout{{16}, {24}, {32}, {34}, {36}, {40}};
constexpr Field<double> transitionRange{64};
}  // namespace lod

namespace switchBead {
constexpr Field<std::int32_t> currentMask{16};
constexpr Field<std::int32_t> maskCount{20};
constexpr Field<std::int32_t> wordsPerMask{24};
constexpr Field<std::uint32_t> maskWords{28};
}  // namespace switchBead

/// The masks of a switch record: as many of them as it reaches into, so that a mask that it holds
/// in part keeps the bits that it holds. None if one mask would be longer than the record.
class SwitchMasks {
public:
    explicit SwitchMasks(Record record) : record_(record) {
        const auto first = switchBead::maskWords.offset;
        const auto held = std::max(record.size(), first) - first;
        const auto room = static_cast<int>((held + wordSize - 1) / wordSize);
        const int words = record.get(switchBead::wordsPerMask);
        if (words < 1 || words > room) return;
        wordsPerMask_ = words;
        count_ = std::clamp(record.get(switchBead::maskCount), 0, (room + words - 1) / words);
    }

    int count() const { return count_; }
    int wordsPerMask() const { return wordsPerMask_; }

    /// No mask selects a child from this index on.
    int reach() const { return wordsPerMask_ * wordBits; }

    /// Counted through all masks.
    std::uint32_t word(int index) const { return record_.get(switchBead::maskWords.at(index)); }

    bool selects(int mask, int child) const {
        return word(mask * wordsPerMask_ + child / wordBits) >> (child % wordBits) & 1;
    }

private:
    static constexpr int wordSize = 4;
    static constexpr int wordBits = 32;

    Record record_;
    int count_ = 0;
    int wordsPerMask_ = 0;
};

}  // namespace flt
