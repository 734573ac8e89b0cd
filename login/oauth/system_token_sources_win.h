// The system's sources for request-token requests: BCryptGenRandom and the wall clock.
#pragma once

#include "login/oauth/token_request_sources.h"

namespace Veldra {

// Process-wide; stateless.
TokenRequestSources& SystemTokenRequestSources();

}  // namespace Veldra
