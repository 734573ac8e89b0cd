// The acceptance check for codec blobs from the game server: a blob is code the plug-in will run, so it
// runs only when its SHA-256 digest is listed in the plug-in's settings (see mer_config.h for the file and
// section). No file, no section or no valid line: every server blob is refused.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

using MerDigest = std::array<uint8_t, 32>;

MerDigest MerSha256(const uint8_t* data, size_t size);

// The digests of a settings section as the platform's section reader returns it: lines separated by NUL,
// ending with an empty line (or the end of `size`). A line is "name=digest" or the digest alone; the
// digest is 64 hexadecimal digits, either case, blanks around it ignored. Other lines are skipped.
std::vector<MerDigest> MerParseTrustedDigests(const char* section, size_t size);

bool MerIsTrustedBlob(const uint8_t* blob, size_t size, const std::vector<MerDigest>& trusted);
