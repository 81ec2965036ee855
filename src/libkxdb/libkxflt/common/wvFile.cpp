/*
 * Defines the globals that tell the loader where it is.
 */
#include "libkxflt/common/wvFile.h"

WvFile* CurWvFile = nullptr;
WvFile* RootWvFile = nullptr;
int FlatFlag = 0;
