// Symbols are hidden unless their declaration carries one of these marks.
#pragma once

/// Exports a class: `class KX_CLASS Name { ... };`
#define KX_CLASS __attribute__((visibility("default")))

/// Exports a function or a variable, with C linkage.
#define KX_API extern "C" KX_CLASS
