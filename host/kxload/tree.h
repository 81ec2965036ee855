// A scene as text, on standard output.
#pragma once

#include "kx/node.h"

namespace kxload {

/// One line for each node on each path: its class, its name, and the values that matter for it.
void printTree(kxNode& root);

void printSummary(kxNode& root);

}  // namespace kxload
