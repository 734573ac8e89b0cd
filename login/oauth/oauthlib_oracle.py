#!/usr/bin/env python3
"""Signs request-token addresses with oauthlib, for the signature test.

Reads pairs of lines from standard input: a request address (with its signature) and the consumer secret.
For each pair prints three lines: oauthlib's signature base string, oauthlib's HMAC-SHA1 signature, and the
signature the address carries (decoded).
"""
import sys
from urllib.parse import urlsplit

from oauthlib.oauth1.rfc5849 import signature


def main() -> int:
    lines = sys.stdin.read().split("\n")
    for i in range(0, len(lines) - 1, 2):
        address, secret = lines[i], lines[i + 1]
        query = urlsplit(address).query
        params = signature.collect_parameters(uri_query=query, exclude_oauth_signature=True)
        base = signature.signature_base_string(
            "GET", signature.base_string_uri(address), signature.normalize_parameters(params))
        sent = [v for k, v in signature.collect_parameters(uri_query=query, exclude_oauth_signature=False)
                if k == "oauth_signature"]
        print(base)
        print(signature.sign_hmac_sha1(base, secret, None))
        print(sent[0] if sent else "")
    return 0


if __name__ == "__main__":
    sys.exit(main())
