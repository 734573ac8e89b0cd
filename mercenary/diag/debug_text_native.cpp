// Native builds have no debugger output channel: the texts are dropped.
void MerPlatformDebugText(const char*) {}
