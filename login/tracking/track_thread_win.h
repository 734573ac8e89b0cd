// IVeldra::Track's worker: one thread per request, which nothing waits for.
#pragma once

#include <string>

namespace Veldra {

// Copies the three texts and starts a thread that sends the tracking request (SendTrackBeacon with the
// system's adapters) and ends. The thread holds a reference to this library while it runs and drops it as it
// exits, so a host that frees the library meanwhile does not pull the code from under it. Always true.
bool StartTrackThread(const std::string& account, const std::string& game_id, const std::string& address);

}  // namespace Veldra
