// The kinds of record that the loader tells apart.
#pragma once

namespace flt::op {

enum Opcode : int {
    none = 0,  ///< the zero head that ends an image
    header = 1,
    group = 2,
    oldLod = 3,
    object = 4,
    face = 5,
    vertexAbsolute = 7,
    vertexShaded = 8,
    vertexNormal = 9,
    push = 10,
    pop = 11,
    oldDof = 13,
    dof = 14,
    pushSubface = 19,
    popSubface = 20,
    pushExtension = 21,
    popExtension = 22,
    comment = 31,
    colorPalette = 32,
    longId = 33,
    oldTranslate = 40,
    oldRotateAboutPoint = 41,
    rotateAboutEdge = 42,
    scale = 43,
    translate = 44,
    scaleXyz = 45,
    rotateAboutPoint = 46,
    rotateScaleToPoint = 47,
    put = 48,
    matrix = 49,
    vector = 50,
    boundingBox = 51,
    replicate = 60,
    instanceReference = 61,
    instanceDefinition = 62,
    externalReference = 63,
    texturePalette = 64,
    oldEyepoints = 65,
    materialTable = 66,
    vertexPalette = 67,
    paletteVertex = 68,
    paletteVertexNormal = 69,
    paletteVertexNormalUv = 70,
    paletteVertexUv = 71,
    vertexList = 72,
    lod = 73,
    doubleBoundingBox = 74,
    doubleRotateAboutEdge = 76,
    doubleScale = 77,
    doubleTranslate = 78,
    doubleScaleXyz = 79,
    doubleRotateAboutPoint = 80,
    doubleRotateScaleToPoint = 81,
    doublePut = 82,
    eyepoints = 83,
    road = 87,
    roadZone = 88,
    morphVertexList = 89,
    behaviorPalette = 90,
    sound = 91,
    roadPath = 92,
    soundPalette = 93,
    generalMatrix = 94,
    text = 95,
    switchBead = 96,
    clipRegion = 98,
    lightSource = 101,
    lightPalette = 102,
    delaunay = 103,
    delaunayData = 104,
    boundingSphere = 105,
    boundingCylinder = 106,
    boundingHull = 107,
    boundingCenter = 108,
    boundingOrientation = 109,
    oldBoundingHistogram = 110,
    lightPoint = 111,
    texMapPalette = 112,
    material = 113,
    cat = 115,
    catData = 116,
    boundingHistogram = 119,
    pushAttribute = 122,
    popAttribute = 123,
    lightPointData = 124,
    adapter = 125,
};

constexpr bool within(int opcode, Opcode first, Opcode last) {
    return opcode >= first && opcode <= last;
}

/// The steps that a modeller took to arrive at a bead's matrix. The loader needs only the matrix.
constexpr bool isTransformStep(int opcode) {
    return within(opcode, oldTranslate, put) || within(opcode, doubleRotateAboutEdge, doublePut) ||
           opcode == generalMatrix;
}

/// The bounding volumes of a bead. The toolkit works out its own.
constexpr bool isBound(int opcode) {
    return within(opcode, boundingSphere, oldBoundingHistogram) || opcode == boundingBox ||
           opcode == doubleBoundingBox || opcode == boundingHistogram;
}

/// Says more about the bead before it, and is never converted by itself.
constexpr bool isAncillary(int opcode) {
    return opcode == comment || opcode == longId || opcode == matrix || opcode == replicate ||
           isTransformStep(opcode) || isBound(opcode) || within(opcode, delaunay, delaunayData) ||
           opcode == lightPointData;
}

}  // namespace flt::op
