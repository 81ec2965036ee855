// The steps of a load, from the file's name to the scene.
#pragma once

class kxNode;

namespace flt {

/// One whole load: reads a file and those that it refers to, and returns the tidied scene or null.
kxNode* loadDatabase(const char* path);

}  // namespace flt
