// The one process-wide instance of the plug-in's state.
#include "mercenary/host/mer_process.h"

MerProcess& Mer() {
  static MerProcess process;
  return process;
}
