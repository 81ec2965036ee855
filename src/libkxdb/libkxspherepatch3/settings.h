// The plug-in's settings. They come from the environment, and some can be changed at the terminal.
#pragma once

namespace spherepatch {

struct Settings {
    int debug = 0;
    int noPrecisionHack = 0;  ///< the cull leaves the clip centre where it is
    int noTranslate = 0;      ///< the transform stays at the centre of the sphere
    int ttyInput = 0;         ///< commands are read from standard input
    int maxSegsLon = 72;      ///< grid segments around the whole sphere
    int maxSegsLat = 36;
    int minSegsLon = 30;  ///< grid segments across the visible disk
    int minSegsLat = 30;
    float ringRatio = 2;  ///< between the radii of neighbouring rings
    int nRings = -1;      ///< negative: chosen every frame
    double radius = 1;
    double patchShrink = 1;   ///< scales each patch about its own centre
    double globalShrink = 1;  ///< scales all patches about longitude 0, latitude 0
    float tradeoff = 1;       ///< for `kxuCalcVirtualClipTexParams`
    float colorRings = 0;     ///< the saturation of the colours that tell the rings apart
};

/// Those of the application process. The cull gets what it needs of them with each frame's data.
extern Settings settings;

/// Sets every setting to its variable's value: the default if that is unset, and 1 if it is empty.
void readSettings();

/// A setting that would divide by zero or size an array wrongly is a fatal error.
void checkSettings();

}  // namespace spherepatch
