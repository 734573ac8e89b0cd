// The voice SDK's updater "yy_Updater.exe" in the working directory, run when the SDK cannot be bound.
#pragma once

namespace Veldra {

// Starts the updater (elevated from Windows Vista on) and waits, without limit, for it to end. False when it
// could not be started; the process handle is waited on only when the system gave one, and closed after.
bool RunPipUpdater();

}  // namespace Veldra
