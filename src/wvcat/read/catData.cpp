// CAT data lists faces by name, each with the places in that list of its children.
#include <optional>

#include "wvcat/levels.h"
#include "wvcat/read/context.h"
#include "wvformats/fltkeytable.h"

namespace cat {
namespace {

namespace op = flt::op;

namespace faceValue {
constexpr int type = 0;
constexpr flt::Field<std::int32_t> firstWord{0};
constexpr flt::Field<std::array<std::int32_t, 4>> children{4};
/// One more than a face can have, so that a name that is too long matches none.
constexpr flt::TextField name{24, maxNameLength + 1};
}  // namespace faceValue

/// A tri code is (level + 1) times this, plus the triangle: never 0, which a dictionary cannot
/// hold.
constexpr std::uintptr_t triCodesPerLevel = 1 << 24;

struct TriPlace {
    int level;
    TIN_Id tri;
};

int keysToRead(const FLTKEY_KeyTable* table, int revision) {
    constexpr int oldLimit = 65536;
    const bool unlimited = revision == 1541 || revision >= 1551;
    return unlimited ? FLTKEY_NumKeys(table) : std::min(FLTKEY_NumKeys(table), oldLimit);
}

int defineName(const CatIOContext& ctx, std::string_view name) {
    char text[faceValue::name.size + 1];
    text[name.copy(text, faceValue::name.size)] = '\0';
    return WVSTRTBL_DefineString(ctx.names, text);
}

/// The triangle that an entry of the list names, if there is such an entry and such a face.
std::optional<TriPlace> triListedAt(const CatIOContext& ctx, std::uint32_t position) {
    if (position >= ctx.triInfos.size()) return std::nullopt;
    const void* value = WVDICT_ValueForKey(ctx.triCodes, ctx.triInfos[position].name);
    if (!value) return std::nullopt;
    const auto code = reinterpret_cast<std::uintptr_t>(value);
    return TriPlace{static_cast<int>(code / triCodesPerLevel) - 1,
                    static_cast<TIN_Id>(code % triCodesPerLevel)};
}

/// Only a link that both ends can keep is made, so that the triangles form trees.
void linkChild(const CatIOContext& ctx, TriPlace parent, int slot, TriPlace child) {
    if (child.level != parent.level + 1) return;
    TIN_Id& down = TIN_GetTri((*ctx.tins)[parent.level], parent.tri)->child[slot];
    TIN_Id& up = TIN_GetTri((*ctx.tins)[child.level], child.tri)->parent;
    if (down != nil || up != nil) return;
    down = child.tri;
    up = parent.tri;
}

}  // namespace

void ParseCatData(CatIOContext& ctx) {
    const int found = FLTSTR_SkipUntil(ctx.stream, op::catData, op::push, op::pop, op::none);
    if (found != op::catData) return;
    FLTKEY_KeyTable* table = FLTKEY_ReadKeyTable(ctx.stream, op::catData);
    if (!table) return;

    const int count = keysToRead(table, FLTSTR_Version(ctx.stream));
    for (int key = 0; key < count; ++key) {
        const flt::Fields value = wv::valueForKey(table, key, faceValue::type);
        if (!value.data()) continue;
        ctx.triInfos.append({defineName(ctx, value.text(faceValue::name)),
                             value.get(faceValue::firstWord), value.get(faceValue::children)});
    }
    FLTKEY_FreeKeyTable(table);
}

void nameTri(CatIOContext& ctx, std::string_view name, TIN_Id tri) {
    if (ctx.triInfos.isEmpty() || name.empty() || tri >= triCodesPerLevel) return;
    const int key = defineName(ctx, name);
    if (WVDICT_ValueForKey(ctx.triCodes, key)) return;
    const std::uintptr_t code = (ctx.level + 1) * triCodesPerLevel + tri;
    WVDICT_Define(ctx.triCodes, key, reinterpret_cast<void*>(code));
}

void RelinkCatTrisViaBeadIds(CatIOContext& ctx) {
    for (std::uint32_t position = 0; position < ctx.triInfos.size(); ++position) {
        const std::optional<TriPlace> parent = triListedAt(ctx, position);
        if (!parent) continue;
        const auto& children = ctx.triInfos[position].children;
        for (int slot = 0; slot < std::ssize(children); ++slot) {
            if (const auto child = triListedAt(ctx, children[slot])) {
                linkChild(ctx, *parent, slot, *child);
            }
        }
    }
}

}  // namespace cat
