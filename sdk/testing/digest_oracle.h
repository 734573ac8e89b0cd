// What a service server computes as the digest of a request payload, written apart from the SDK's own
// code: MD5, then triple DES in CBC mode with PKCS#5 padding under the key text's first 24 bytes
// (zero-padded) and the shared initialisation vector, all through OpenSSL.
#pragma once

#include <string>

namespace sdk_testing {

std::string ExpectedDigest(const std::string& payload, const std::string& key_text);

}  // namespace sdk_testing
