// The record walk. A file is a flat run of records in which pushes and pops give the nesting; the
// walk takes one level at a time and hands each record to its converter.
#pragma once

class kxGroup;
struct WvFile;

namespace flt {

/// What a level inherits from the bead above it.
struct ConvContext {
    char* adapter;    ///< the record that drapes the faces here, or null
    kxGroup* parent;  ///< gets the nodes of the level
};

/// Converts from the file's cursor up to the pop that closes the level, or to the end of the image.
/// `depth` counts the pushes that are open in this file. False means that the file is broken.
bool convTree(WvFile* file, const ConvContext& context, int depth);

/// How many levels the loader follows, through all files: each push opens one, and so does each
/// reference, for the top level of the file that it names.
constexpr int maxNesting = 1000;

/// Whether a level is nested, through all files, more deeply than the loader will follow.
bool isTooDeep(const WvFile* file, int depth);

/// Says why the walk of a file gives up at its cursor, where its own records nest `depth` levels
/// deep, or more: beyond the limit the file is at fault wherever it is named from, and within it
/// the references that lead there are. A root file that gives up a nested level fails; a
/// referenced one is kept as far as it got.
void reportTooDeep(const WvFile* file, int depth);

/// Says that the file that a reference names is left out, as its top level would be too deep.
void reportTooDeep(const char* referenced);

}  // namespace flt
