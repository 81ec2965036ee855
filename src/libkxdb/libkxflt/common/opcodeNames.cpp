/*
 * Translates opcodes into names through one table in which the position is the opcode. Both
 * lookups share the range test and differ only in their answer to a number outside the table:
 * GetOpcodeName returns a sentence that says so, while opcodeName falls back to entry 0. The
 * strings are constants, so callers never free them.
 */
#include "libkxflt/common/opcodeNames.h"

namespace {

// The opcode is signed, so the lower bound matters as well: -1 would read in front of the table.
// The upper bound is the declared array size. If that grows without new names, the added entries
// are null pointers that still pass this test.
bool isNamed(int opcode) {
    return opcode >= 0 && opcode < flt::namedOpcodes;
}

}  // namespace

// clang-format off
const char* const fltOpcodeNames[flt::namedOpcodes] = {
    /*   0 */ "undefined", "header", "group", "lod", "object",
    /*   5 */ "poly", "vertex", "vert_abs", "vert_shad", "vert_norm",
    /*  10 */ "push", "pop", "translate_v3", "dof", "ddof",
    /*  15 */ "undefined", "instance_ref_v3", "instance_def_v3", "undefined", "push_sf",
    /*  20 */ "pop_sf", "push_ext", "pop_ext", "undefined", "undefined",
    /*  25 */ "undefined", "undefined", "undefined", "undefined", "undefined",
    /*  30 */ "undefined", "comment", "color_table", "long_id", "undefined",
    /*  35 */ "undefined", "undefined", "undefined", "undefined", "undefined",
    /*  40 */ "translate_v4", "rotate_point_v5", "rotate_edge", "scale", "translate",
    /*  45 */ "scale_xyz", "rotate_point", "rs_to_point", "put", "matrix",
    /*  50 */ "vector", "bbox", "undefined", "undefined", "undefined",
    /*  55 */ "bsp", "undefined", "undefined", "undefined", "undefined",
    /*  60 */ "replicate", "instance_ref", "instance_def", "external_ref", "texture_ref",
    /*  65 */ "eyepoints", "material_table", "dvert_table", "dvert_abs", "dvert_norm",
    /*  70 */ "dvert_norm_tex", "dvert_tex", "dvert_list", "dlod", "dbbox",
    /*  75 */ "undefined", "drotate_edge", "dscale", "dtranslate", "dscale_zyx",
    /*  80 */ "drotate_point", "drs_to_point", "dput", "deyepoints", "mesh",
    /*  85 */ "mesh_swap", "mesh_vertex", "road", "road_zone", "morph_vertices",
    /*  90 */ "behavior_palette", "sound", "road_path", "sound_table", "general_matrix",
    /*  95 */ "text", "switch", "line_style", "clip_plane", "undefined",
    /* 100 */ "extension", "light_source", "light_palette", "Delaunay", "Delaunay_data",
    /* 105 */ "bounding_sphere", "bounding_cyl", "bounding_hull", "center", "orient",
    /* 110 */ "bound_hist_v14", "lightpoint", "texmap_palette", "material", "cname_palette",
    /* 115 */ "cat", "cat_data", "attr_grid", "attr_helper", "bounding_hist",
    /* 120 */ "attr_surface", "attr_torsion", "push_attr", "pop_attr", "lightpoint_data",
    /* 125 */ "attr_adapter",
};
// clang-format on

const char* GetOpcodeName(int opcode) {
    // 125 gives "attr_adapter" and 126 the fallback text. A gap inside the table, such as 15,
    // passes the test and gives "undefined".
    return isNamed(opcode) ? fltOpcodeNames[opcode] : "Bad opcode number for name";
}

const char* flt::opcodeName(int opcode) {
    // The index is replaced, not the result, so 126 and -1 both read entry 0.
    return fltOpcodeNames[isNamed(opcode) ? opcode : 0];
}
