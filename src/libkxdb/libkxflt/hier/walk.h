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

/// Gives up the level at `depth` on the record at the file's cursor, as invalid. True if the level
/// may keep what it has converted: at the top of a file, that is whole.
bool bailOut(const WvFile* file, const ConvContext& context, int depth);

/// Whether a level is nested, through all files, more deeply than the loader will follow.
bool isTooDeep(const WvFile* file, int depth);

}  // namespace flt
