// Mutates a .flt file record by record. Changed bytes alone nearly always break the chain of
// lengths, and the loader reads no further than that.

#include <algorithm>
#include <limits>
#include <random>

#include "fuzz/target.h"
#include "libkxflt/common/opcodes.h"
#include "support/bytes.h"

namespace {

using namespace flt;
using Records = std::vector<std::string>;

// The opcode and the length, 16 bits each. The length counts the head as well.
constexpr std::size_t headSize = 4;

/// The last one takes whatever does not parse.
Records splitRecords(std::string_view file) {
    Records records;
    while (file.size() >= headSize) {
        std::size_t length = readBigEndian<std::uint16_t>(&file[2]);
        // A length that cannot be right makes the rest of the file one record. Without the lower
        // bound, a zero would split off empty records without end.
        if (length < headSize || length > file.size()) length = file.size();
        records.emplace_back(file.substr(0, length));
        file.remove_prefix(length);
    }
    // Each record has at least four bytes here, so its opcode and length can be read and written
    // unchecked. A file of less than four bytes gives no records at all.
    return records;
}

int opcodeOf(const std::string& record) {
    return readBigEndian<std::int16_t>(record.data());
}

// The stock that insertRun() draws foreign records from. It is made at the first call and then
// kept, as building the seeds for each mutation would be slow.
const Records& recordsOfSeeds() {
    static const Records records = [] {
        std::string all;
        for (const std::string& seed : fuzz::seeds()) all += seed;
        return splitRecords(all);
    }();
    return records;
}

// One random change at one random record. It holds references only, so the records and the
// generator must outlive it.
class Mutation {
public:
    Mutation(Records& records, std::minstd_rand& random) : records_(records), random_(random) {}

    void apply() {
        // There must be at least one record, as below(0) would divide by zero. The mutator sees to
        // that.
        const auto record = records_.begin() + below(records_.size());
        // The cases that return leave the length field alone. Those that break may have changed
        // the size or the field, and go on to the line behind the switch. 10, 11 and 12 fall to
        // the default.
        switch (below(13)) {
            // Copied first, because a vector must not insert a range of its own elements.
            case 0: return insertRun(Records(records_), record);
            case 1: return insertRun(recordsOfSeeds(), record);
            case 2:
            case 3: records_.erase(record, endOfRun(record, records_.end())); return;
            case 4: return std::swap(*record, records_[below(records_.size())]);
            case 5: return writeBigEndian<std::int16_t>(record->data(), below(128));
            // Gives 4 to 4099 bytes, so the head stays and the length fits its 16 bits. A record
            // of 20 bytes gets 4 to 43, and added bytes are zeros.
            case 6: record->resize(headSize + below(2 * record->size()) % 4096); break;
            case 7: putOneOf<std::int16_t>(*record, {-1, 0, 1, 2, 3, 4, 0x7fff, -0x8000}); break;
            case 8: putOneOf<std::int32_t>(*record, {-1, 0, 1, 2, 3, 5, 11, 1420, 1510}); break;
            case 9: below(2) ? putOddNumber<float>(*record) : putOddNumber<double>(*record); break;
            default:
                // With the record's own size as the limit it cannot grow. The returned size is
                // ignored, so it does not shrink either.
                LLVMFuzzerMutate(reinterpret_cast<std::uint8_t*>(record->data()), record->size(),
                                 record->size());
        }
        writeBigEndian<std::uint16_t>(record->data() + 2, record->size());
    }

private:
    std::size_t below(std::size_t limit) { return random_() % limit; }

    /// Half of all runs are one record long.
    template <class Iterator>
    Iterator endOfRun(Iterator first, Iterator last) {
        // A run is cut short at `last`. It has at least one record as long as `first` is not
        // already `last`.
        return first + std::min<std::ptrdiff_t>(below(2) ? 1 : 1 + below(16), last - first);
    }

    void insertRun(const Records& source, Records::iterator place) {
        const auto first = source.begin() + below(source.size());
        records_.insert(place, first, endOfRun(first, source.end()));
    }

    template <class T>
    void putOneOf(std::string& record, std::initializer_list<T> values) {
        // Rounds down to a multiple of the field's size, counted from the start of the record. In
        // 20 bytes, a double aimed at 13 goes to 8, while one aimed at 18 goes to 16, does not fit
        // and is dropped. The head is left alone too.
        const std::size_t offset = below(record.size()) / sizeof(T) * sizeof(T);
        if (offset < headSize || offset + sizeof(T) > record.size()) return;
        writeBigEndian<T>(&record[offset], values.begin()[below(values.size())]);
    }

    template <class T>
    void putOddNumber(std::string& record) {
        using Limits = std::numeric_limits<T>;
        // For these types min() is the smallest normal number above zero, and lowest() is the most
        // negative one.
        putOneOf<T>(record, {0, 1, -1, 0.5, 64, Limits::max(), Limits::lowest(), Limits::min(),
                             Limits::infinity(), Limits::quiet_NaN()});
    }

    Records& records_;
    std::minstd_rand& random_;
};

// A palette holds, at offset 4, its own size plus that of the vertices right behind it. Going
// backwards, that sum is ready when the palette is reached: an 8-byte palette before two 40-byte
// vertices gets 88.
void mendVertexPalettes(Records& records) {
    std::size_t behind = 0;
    for (auto record = records.rbegin(); record != records.rend(); ++record) {
        const int opcode = opcodeOf(*record);
        if (opcode == op::vertexPalette && record->size() >= 8) {
            writeBigEndian<std::int32_t>(&(*record)[4], record->size() + behind);
        }
        const bool isVertex = op::within(opcode, op::paletteVertex, op::paletteVertexUv);
        // Any other record ends the row of vertices, so the sum starts again from zero.
        behind = isVertex ? behind + record->size() : 0;
    }
}

/// Thousands of copies reach no code that a few do not, and take a thousand times as long.
void keepCopiesFew(Records& records) {
    // The first nine such records stay, whichever of the four kinds they are, and later ones go.
    // The lambda holds the count by reference, so copies of it inside the algorithm share it.
    int left = 9;
    std::erase_if(records, [&](const std::string& record) {
        const int opcode = opcodeOf(record);
        const bool multiplies = opcode == op::replicate || opcode == op::instanceReference ||
                                opcode == op::externalReference || opcode == op::switchBead;
        return multiplies && left-- <= 0;
    });
    for (std::string& record : records) {
        if (opcodeOf(record) != op::replicate || record.size() < 6) continue;
        // The remainder keeps its sign, so the result lies between -2 and 2: 500 becomes 2, and
        // -32768 becomes -2.
        writeBigEndian<std::int16_t>(&record[4], readBigEndian<std::int16_t>(&record[4]) % 3);
    }
}

}  // namespace

extern "C" std::size_t LLVMFuzzerCustomMutator(std::uint8_t* bytes, std::size_t size,
                                               std::size_t room, unsigned seed) {
    std::minstd_rand random(seed);
    Records records = splitRecords({reinterpret_cast<const char*>(bytes), size});
    // One time in 32 the plain bytes are mutated, which can also break the chain of lengths.
    if (records.empty() || random() % 32 == 0) return LLVMFuzzerMutate(bytes, size, room);

    Mutation(records, random).apply();
    // One time in 16 the palettes keep a total that may no longer match, so that the loader meets
    // those as well.
    if (random() % 16 != 0) mendVertexPalettes(records);
    // Comes after the mutation, which may have inserted more copies or raised a count.
    keepCopiesFew(records);

    std::string file;
    for (const std::string& record : records) file += record;
    // What does not fit in the room is cut off, perhaps in the middle of a record. The result is
    // the number of bytes copied.
    return file.copy(reinterpret_cast<char*>(bytes), room);
}
