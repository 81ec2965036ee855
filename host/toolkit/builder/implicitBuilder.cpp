/*
 * Collects geometry under a current set of state values and turns it into a scene graph on
 * request. State changes go through stateToChange, which first copies a state that something else
 * still holds. kxdAddBldrGeom files primitives in one bin per state; kxdBuild turns the bins into
 * geosets, gathers them in one geode per set of added modes and wraps those geodes in groups that
 * carry the draw callbacks. The calls share one process-wide object and nothing here locks it, so
 * they must not overlap.
 */
#include "kx/implicitBuilder.h"

#include <cassert>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "builder/builderState.h"
#include "kx/geode.h"

namespace {

using kx::BuilderState;

// A state never changes once it is shared, so its address tells it from others.
using SharedState = std::shared_ptr<BuilderState>;

// Tokens lie above every selector of a kxGeoState.
constexpr int firstToken = KxStateAll + 1;

struct AddedMode {
    std::string name;
    std::size_t dataSize;
    kxNodeTravFunc beforeDraw = nullptr;
    kxNodeTravFunc afterDraw = nullptr;
};

// The geometry that was added under one state.
struct Bin {
    SharedState state;
    std::unique_ptr<kxdGeoBuilder, decltype(&kxdDelGeoBldr)> builder{kxdNewGeoBldr(),
                                                                     kxdDelGeoBldr};
};

struct ImplicitBuilder {
    kxMaterial materialTemplate;
    kxTexture textureTemplate;
    const SharedState defaultState = std::make_shared<BuilderState>();
    SharedState current = defaultState;
    std::map<std::string, SharedState, std::less<>> saved;
    std::vector<AddedMode> addedModes;
    std::vector<Bin> bins;
    // Positions in `bins`. A key stays unique because its bin holds the state alive, so the two
    // containers have to be emptied together.
    std::map<const BuilderState*, std::size_t> binIndexes;
    std::array<kxdNameCompare, 3> nameCompares{};
    int texgenInForce = KxTexgenExtOff;
};

// Never destroyed, as the arena that its names lie in may go first.
ImplicitBuilder& implicit() {
    static ImplicitBuilder& builder = *new ImplicitBuilder;
    return builder;
}

// The default state has a reference of its own, so the first change after a reset makes a copy and
// leaves the default untouched. A bin holds one too: the first change after adding geometry starts
// a new state, and with it a new bin.
BuilderState& stateToChange() {
    SharedState& current = implicit().current;
    if (current.use_count() > 1) current = std::make_shared<BuilderState>(*current);
    return *current;
}

// Copies the settings, so later edits to the object, such as a template that is used again, do not
// reach the state.
template <class Object>
auto settingsOf(const kxObject* attribute) {
    const Object* const object = kx::cast<Object>(attribute);
    assert(object || !attribute);
    return object ? std::optional(object->settings) : std::nullopt;
}

AddedMode& addedMode(int token) {
    assert(token >= firstToken && token - firstToken < std::ssize(implicit().addedModes));
    return implicit().addedModes[token - firstToken];
}

kxNode* underAddedMode(kxNode* node, const AddedMode& mode, int value) {
    // The value fills the first sizeof(int) bytes of the block, which is why kxdAddState insists
    // on at least that size.
    void* const data = kxCalloc(1, mode.dataSize, kxGetSharedArena());
    std::memcpy(data, &value, sizeof value);

    auto* const group = new kxGroup;
    group->setName(mode.name);
    group->setUserData(getNamedUserDataSlot(mode.name.c_str()), data);  // the node's hold on it
    group->setTravData(KxTraversalDraw, data);
    group->setTravFuncs(KxTraversalDraw, mode.beforeDraw, mode.afterDraw);
    group->addChild(node);
    return group;
}

// Callbacks belong to nodes, so states that differ in their added modes cannot share a geode.
std::map<BuilderState::AddedModes, kxGeode*> buildGeodes() {
    std::map<BuilderState::AddedModes, kxGeode*> geodes;
    for (const Bin& bin : implicit().bins) {
        const kxList& geoSets = *kxdBuildGSets(bin.builder.get());
        // Tested before newGeoState, which would otherwise make an object that nothing refers to.
        if (geoSets.getNum() == 0) continue;

        kxGeode*& geode = geodes[bin.state->addedModes];
        if (!geode) geode = new kxGeode;
        kxGeoState* const state = kx::newGeoState(*bin.state);
        for (void* element : geoSets) {
            auto* const geoSet = static_cast<kxGeoSet*>(element);
            geoSet->setGState(state);
            geode->addGSet(geoSet);
        }
    }
    return geodes;
}

}  // namespace

void kxdResetBldrGeometry() {
    implicit().bins = std::vector<Bin>();
    implicit().binIndexes.clear();
}

void kxdResetBldrState() {
    implicit().current = implicit().defaultState;
}

// The templates are members of the builder, so the caller must not delete them. What is written to
// them stays until it is overwritten.
kxObject* kxdGetTemplateObject(const kxType* type) {
    if (type == kxMaterial::getClassType()) return &implicit().materialTemplate;
    if (type == kxTexture::getClassType()) return &implicit().textureTemplate;
    return nullptr;
}

void kxdBldrStateMode(int mode, int value) {
    BuilderState& state = stateToChange();
    if (mode < firstToken) {
        state.modes[mode] = value;
    } else if (value != 0) {
        // Erasing on 0 makes a mode that was switched off equal to one that was not set, so both
        // cases share a geode.
        state.addedModes[mode] = value;
    } else {
        state.addedModes.erase(mode);
    }
}

void kxdBldrStateAttr(int which, const kxObject* attribute) {
    assert(which == KxStateAttrMaterial || which == KxStateAttrTexture);
    BuilderState& state = stateToChange();
    // Marked even when the attribute is null. The state then has no value for it and the build
    // clears its inherit bit, so it is neither set nor inherited.
    state.attributesSet |= which;
    if (which == KxStateAttrMaterial) state.material = settingsOf<kxMaterial>(attribute);
    if (which == KxStateAttrTexture) state.texture = settingsOf<kxTexture>(attribute);
}

void kxdSaveBldrState(const char* name) {
    // Shares the state instead of copying it. The extra reference makes the next change work on a
    // copy, so the saved values stay as they are.
    implicit().saved[name] = implicit().current;
}

void kxdLoadBldrState(const char* name) {
    ImplicitBuilder& builder = implicit();
    const auto found = builder.saved.find(name);
    // Loading brings back the saved address as well as the values, so geometry added now joins the
    // bin that this state already has.
    builder.current = found == builder.saved.end() ? builder.defaultState : found->second;
}

void kxdAddBldrGeom(kxdBldrGeom* geoms, int count) {
    ImplicitBuilder& builder = implicit();
    // The size is read before the push, so it is the index of the bin about to be added. Adding
    // under states A, B and A again gives indexes 0, 1 and 0.
    const auto [index, isNew] =
        builder.binIndexes.try_emplace(builder.current.get(), builder.bins.size());
    if (isNew) builder.bins.push_back({builder.current});
    kxdAddGeom(builder.bins[index->second].builder.get(), geoms, count);
}

kxNode* kxdBuild() {
    std::vector<kxNode*> nodes;
    for (const auto& [modes, geode] : buildGeodes()) {
        kxNode* node = geode;
        // Goes through the tokens in ascending order, so the group of the highest token ends up
        // outermost.
        for (const auto& [token, value] : modes)
            node = underAddedMode(node, addedMode(token), value);
        nodes.push_back(node);
    }
    // The geosets are in their geodes by now, so the bins can go. The current and the saved states
    // are kept for the next build.
    kxdResetBldrGeometry();
    if (nodes.empty()) return nullptr;
    // A lone geode needs no root, but a lone group with callbacks still gets one above it.
    if (nodes.size() == 1 && kx::cast<kxGeode>(nodes[0])) return nodes[0];

    auto* const root = new kxGroup;
    for (kxNode* node : nodes) root->addChild(node);
    return root;
}

// A known name keeps its token and takes the new size for later builds. Entries are not removed,
// so a token stays valid as an index: the third name registered gets firstToken + 2.
int kxdAddState(const char* name, std::size_t dataSize) {
    assert(dataSize >= sizeof(int));
    std::vector<AddedMode>& modes = implicit().addedModes;
    auto mode = std::find_if(modes.begin(), modes.end(),
                             [&](const AddedMode& known) { return known.name == name; });
    if (mode == modes.end()) mode = modes.insert(mode, {name, dataSize});
    mode->dataSize = dataSize;
    return firstToken + static_cast<int>(mode - modes.begin());
}

// A build passes the callbacks on to its groups, so a change here affects later builds, not groups
// that exist already.
void kxdStateCallback(int token, KxStateCallback which, kxNodeTravFunc callback) {
    AddedMode& mode = addedMode(token);
    (which == KxStateBeforeDraw ? mode.beforeDraw : mode.afterDraw) = callback;
}

int kxdPreDrawTexgenExt(kxTraverser*, void* data) {
    // `data` is the block from underAddedMode, with the mode's value at its front.
    std::memcpy(&implicit().texgenInForce, data, sizeof(int));
    return 0;
}

int kxdPostDrawTexgenExt(kxTraverser*, void*) {
    implicit().texgenInForce = KxTexgenExtOff;
    return 0;
}

int kxdGetTexgenExt() {
    return implicit().texgenInForce;
}

void kxdBldrAttr(KxBldrAttr which, kxdNameCompare compare) {
    // `at` throws std::out_of_range for an index beyond the three slots.
    implicit().nameCompares.at(which) = compare;
}

kxdNameCompare kxdGetBldrAttr(KxBldrAttr which) {
    return implicit().nameCompares.at(which);
}
