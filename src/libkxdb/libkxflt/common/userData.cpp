/*
 * Keeps one auto list per node in the private user data slot. The first object added to a node
 * makes the list, later ones join it, and a lookup searches it by type.
 */
#include "libkxflt/common/userData.h"

#include "kx/notify.h"
#include "libkxflt/common/kxuAutoList.h"
#include "libkxflt/common/settings.h"

namespace {

// Reads the slot number anew each time. Lists stay reachable because a slot, once set, cannot
// move.
kxuAutoList* listOf(const kxNode* node) {
    return static_cast<kxuAutoList*>(kxGetUserDataSlot(node, flt::settings.PrivateUserDataSlot));
}

}  // namespace

void fltNodeUserData(kxNode* node, void* object) {
    if (kxuAutoList* list = listOf(node)) return kxuAdd(list, object);

    kxuAutoList* list = kxuNewAutoList(1, kxGetSharedArena());
    // Without a list the node stays as it was and the object is not attached.
    if (!list) return;
    kxUserDataSlot(node, flt::settings.PrivateUserDataSlot, list);
    kxuAdd(list, object);
    kxNotify(KxNotifyDebug, KxNotifyPrint, "  fltNodeUserData(%s) new user data autolist[%s]",
             kxGetNodeName(node), kxGetTypeName(object));
}

void* fltGetNodeUserData(const kxNode* node, kxType* type) {
    if (const kxuAutoList* list = listOf(node)) return kxuGet(list, kxuSearchForType(list, type));
    kxNotify(KxNotifyDebug, KxNotifyPrint, "  fltGetNodeUserData(%s) has no user data",
             kxGetNodeName(node));
    return nullptr;
}
