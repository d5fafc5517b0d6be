#!/usr/bin/env python3
"""A second, independent SipHash written from the paper, to check the C++ one against.

Checks itself first against the published SipHash-2-4 vectors (key 00..0f), then prints
SipHash-1-3 with both keys zero for the messages 00, 00 01, ... of length 0 to 64, one line
each: "<length> <hash as 16 hex digits>".
"""
import sys

MASK = (1 << 64) - 1


def rotl(x, b):
    return ((x << b) | (x >> (64 - b))) & MASK


def sipround(v):
    v0, v1, v2, v3 = v
    v0 = (v0 + v1) & MASK; v1 = rotl(v1, 13); v1 ^= v0; v0 = rotl(v0, 32)
    v2 = (v2 + v3) & MASK; v3 = rotl(v3, 16); v3 ^= v2
    v0 = (v0 + v3) & MASK; v3 = rotl(v3, 21); v3 ^= v0
    v2 = (v2 + v1) & MASK; v1 = rotl(v1, 17); v1 ^= v2; v2 = rotl(v2, 32)
    return [v0, v1, v2, v3]


def siphash(key, msg, c, d):
    k0 = int.from_bytes(key[:8], "little")
    k1 = int.from_bytes(key[8:], "little")
    v = [k0 ^ 0x736F6D6570736575, k1 ^ 0x646F72616E646F6D,
         k0 ^ 0x6C7967656E657261, k1 ^ 0x7465646279746573]
    tail = len(msg) % 8
    blocks = [msg[i:i + 8] for i in range(0, len(msg) - tail, 8)]
    blocks.append(msg[len(msg) - tail:] + bytes(7 - tail) + bytes([len(msg) & 0xFF]))
    for block in blocks:
        m = int.from_bytes(block, "little")
        v[3] ^= m
        for _ in range(c):
            v = sipround(v)
        v[0] ^= m
    v[2] ^= 0xFF
    for _ in range(d):
        v = sipround(v)
    return v[0] ^ v[1] ^ v[2] ^ v[3]


# From the SipHash paper and its reference code: key 00..0f, message 00..(n-1).
PAPER_24 = {0: 0x726FDB47DD0E0E31, 1: 0x74F839C593DC67FD, 15: 0xA129CA6149BE45E5,
            63: 0x958A324CEB064572}

key = bytes(range(16))
for n, want in PAPER_24.items():
    got = siphash(key, bytes(range(n)), 2, 4)
    if got != want:
        sys.exit(f"SipHash-2-4 of {n} bytes: {got:016x}, paper says {want:016x}")

for n in range(65):
    print(n, f"{siphash(bytes(16), bytes(range(n)), 1, 3):016x}")
