// Hangs any number of the loader's objects on one node, in an auto list in its private slot.
#pragma once

#include "kx/node.h"

/// `object` is toolkit memory; the node holds a reference to it from now on.
KX_API void fltNodeUserData(kxNode* node, void* object);

/// The first object on the node that is of `type`, or null.
KX_API void* fltGetNodeUserData(const kxNode* node, kxType* type);
