// The plug-in's texts for the debugger output ("元神分身设置了新的加解密算法\n" and its kin). On the Windows
// target they go to OutputDebugString; elsewhere nowhere. Tests can take them instead.
#pragma once

void MerDebugText(const char* text);
// Null goes back to the platform's output.
void SetMerDebugTextSink(void (*sink)(const char* text));
