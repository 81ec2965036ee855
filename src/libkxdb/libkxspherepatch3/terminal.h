// Commands on standard input, with which an operator tunes the settings of a running view.
#pragma once

class kxGroup;

namespace spherepatch {

/// Carries out one command, if a whole line is waiting; it never waits for one. `root` is that of
/// the loaded scene whose patches the shrink commands rescale.
void ttyInput(kxGroup* root);

}  // namespace spherepatch
