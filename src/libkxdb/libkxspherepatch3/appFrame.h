// The application process's work on a sphere in each frame.
#pragma once

class kxTraverser;

namespace spherepatch {

/// The root's application pre-callback. For the first channel of a frame it moves the transform to
/// the eye and rebuilds the rings of every node from what that eye can see. A node whose work ends
/// in a fatal error draws nothing in that frame. Returns 0.
int dcsParentPreApp(kxTraverser* trav, void* data);

}  // namespace spherepatch
