// The one way Win32 code of this project includes <windows.h>: lean, without the min/max macros, and with
// Winsock 2 ahead of it so the two never clash.
#pragma once

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif

#include <winsock2.h>
#include <windows.h>
