// Writes a behaviour palette. In a .flt file it goes behind the last pop, since its beads are
// looked up by name as it is read, and the file needs revision 1510 or later.
//
//     BehaviorPalette palette;
//     const auto angle = palette.formula("x1 * 90");
//     palette.arc(palette.internalDriver(0, 1, 0.25f), angle, 0);
//     palette.arc(angle, palette.bead("turret"), linkField::yaw);
//     palette.records();
//
// Each node, arc and name is an entry of one key table, so a palette holds 4,093 of them at most.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "support/bytes.h"
#include "support/keyTableWriter.h"

namespace support {

/// The fields of a bead that an arc can carry. Behind each field of a degree of freedom come its
/// minimum, maximum and increment. The fields of a formula are 0 to 7, for x1 to x8.
namespace linkField {
constexpr int z = 0x602;
constexpr int y = 0x606;
constexpr int x = 0x60A;
constexpr int pitch = 0x60E;
constexpr int roll = 0x612;
constexpr int yaw = 0x616;
constexpr int switchValue = 0x802;
}  // namespace linkField

class BehaviorPalette {
public:
    /// Names a node or an arc, here and in the file.
    using Key = std::uint64_t;

    BehaviorPalette();

    /// Nodes enter the chain, and arcs their two lists, in the order of these calls. As arguments
    /// of one call, two of them would come in the order that the compiler chose, so give one of
    /// them a statement of its own.
    Key bead(const std::string& name);
    Key formula(const std::string& text);
    Key internalDriver(float minimum, float maximum, float step);
    Key fileDriver(const std::string& fileName);
    Key variableDriver(const std::string& name);
    /// `kind` is 1 to 8, for + - * / == != > <.
    Key oldOperator(int kind, float operand);
    Key node(std::uint32_t type, const std::optional<std::string>& name);
    Key arc(Key source, Key target, int targetField, int sourceField = 0);

    BehaviorPalette& markDeleted(Key object);

    /// The stored bytes of a node or an arc, for those who want to damage them.
    BigEndianBytes& bytesOf(Key object) { return objects_.at(object - 1).bytes; }

    KeyTableWriter table() const;
    std::string records() const { return table().records(); }

private:
    struct ArcList {
        Key last = 0;
        int count = 0;
    };
    struct Object {
        BigEndianBytes bytes;
        std::int32_t entryType;
        std::optional<std::string> name;
        ArcList outgoing;
        ArcList incoming;
    };

    Key newObject(std::size_t size, std::int32_t entryType, std::uint32_t type);
    void append(Key arc, Key node, bool outgoing);

    std::vector<Object> objects_;
    Key lastNode_;
};

}  // namespace support
