// Notices: how the toolkit and its plug-ins speak to the user.
#pragma once

#include "base/export.h"

/// Lower is more severe.
enum KxNotifyLevel : int {
    KxNotifyFatal = 1,
    KxNotifyWarning = 2,
    KxNotifyNotice = 3,
    KxNotifyInfo = 4,
    KxNotifyDebug = 5,
};

enum KxNotifyClass : int {
    KxNotifyMore = -1,  ///< continues the notice before it
    KxNotifyUsage = 1,
    KxNotifyResource = 2,
    KxNotifySystem = 3,
    KxNotifyCheck = 4,
    KxNotifyPrint = 5,
    KxNotifyInternal = 6,
};

/// Hands the text to the handler, unless `level` is above the level in force. A null format gives
/// an empty text. A fatal notice returns like any other.
KX_API void kxNotify(int level, int notifyClass, const char* format, ...)
    __attribute__((format(printf, 3, 4)));

/// The level in force is KxNotifyNotice at first.
KX_API void kxNotifyLevel(int level);
KX_API int kxGetNotifyLevel();

using kxNotifyFunc = void (*)(int level, int notifyClass, const char* text, void* data);

/// Null puts back the default handler, which writes to standard error.
KX_API void kxNotifyHandler(kxNotifyFunc handler, void* data);
